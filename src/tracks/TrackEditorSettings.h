#pragma once
// How the Track Editor shows its columns and ruler, the rules of its switches, and the Layout
// menu's settings that the Track Editor and the other editors follow. The preferences file keeps
// them: the ruler step and style are bytes 14 and 15 of the general block, the five column forms
// the 16-bit values of the Track Editor block (TrackEditorBlock), the Layout settings bytes 9,
// 11, 12 and 16 of the general block, and the exclusive switches bits 0-2 of byte 47.
#include <array>
#include <cstdint>

namespace velmora {

struct TrackEditorForms {
    bool WideTrackArea = true;     // "Tk", key T: the columns Name to Val shown
    bool WideNames = false;        // "Name", key N
    bool ProgramNames = false;     // "Prg" / "Program Name", key P
    bool ControllerNames = false;  // "Cntlr" / "Controller Name", key C
    bool ValueSlider = false;      // "Val" / "-    Controller Value    +", key V
    bool operator==(const TrackEditorForms&) const = default;
};

// The measure ruler numbers every Step-th measure; FromOne numbers 1, n + 1, 2n + 1 ... ("="),
// otherwise n, 2n, 3n ... ("-"). Measure 1 is always numbered.
struct MeasureRuler {
    int Step = 4;
    bool FromOne = false;
    bool operator==(const MeasureRuler&) const = default;
};

struct TrackSwitchRules {
    bool ExclusiveSolo = false;
    bool ExclusiveLoop = false;
    bool ExclusiveRecord = false;   // one armed track even with multi-track recording
    bool MultiTrackRecord = false;  // "Multi &Track Record" (515)
};

struct LayoutSettings {
    bool MarkersShown = true;      // "Hide &Markers" (511)
    bool DeviceNamesShown = true;  // "Hide &Devices" (512): abbreviations before program names
    bool FollowPlayback = true;    // "Follow &PlayBack" (514)
    bool GridShown = true;         // "Hide &Grid" (510): the Piano Roll's rows and beats
};

struct TrackEditorSettings {
    TrackEditorForms Forms;
    MeasureRuler Ruler;
    TrackSwitchRules Rules;
    LayoutSettings Layout;
};

TrackEditorSettings& CurrentTrackEditorSettings();

// Whether the ruler prints the number of measure (0-based).
bool RulerNumbers(const MeasureRuler& ruler, int measure);

// The Track Editor block of the preferences file: five 16-bit values, the Tk form first.
using TrackEditorBlock = std::array<std::uint16_t, 5>;
TrackEditorBlock FormsToBlock(const TrackEditorForms& forms);
TrackEditorForms FormsFromBlock(const TrackEditorBlock& block);
// Bytes 14 and 15 of the general block: the step (3-10, else 4) and the style (0 "=", else "-").
MeasureRuler RulerFromBytes(std::uint8_t step, std::uint8_t style);

}  // namespace velmora
