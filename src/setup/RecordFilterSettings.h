#pragma once
// REC_FILTER, "Record Filter": which kinds of incoming data a take keeps, an optional channel,
// and quantizing of the recorded notes. The settings are the record filter block of the
// preferences; the dialog leaves that block's other bytes as they were read.
#include <string>

#include "files/PreferencesLayout.h"
#include "resources/TextIds.h"
#include "transform/FieldCheck.h"

namespace velmora {

inline constexpr int kRecFilterNotesId = 1803;
inline constexpr int kRecFilterControllersId = 1804;
inline constexpr int kRecFilterPitchBendId = 1805;
inline constexpr int kRecFilterModulationId = 1806;
inline constexpr int kRecFilterChannelPressureId = 1807;
inline constexpr int kRecFilterProgramChangeId = 1808;
inline constexpr int kRecFilterKeyPressureId = 1809;
inline constexpr int kRecFilterOnlyChannelId = 1810;
inline constexpr int kRecFilterChannelId = 1811;
inline constexpr int kRecFilterQuantizeOnId = 1812;
inline constexpr int kRecFilterNoteBarId = 1813;
inline constexpr int kRecFilterGridClocksId = 1814;
inline constexpr int kRecFilterTupletOnId = 1815;
inline constexpr int kRecFilterTupletTopId = 1816;
inline constexpr int kRecFilterTupletBottomId = 1817;
inline constexpr int kRecFilterAheadId = 1820;
inline constexpr int kRecFilterNotePictureId = 1821;

struct RecordFilterSettings {
    bool PitchBend = true;
    bool ChannelPressure = true;
    bool KeyPressure = true;
    bool ProgramChange = true;
    bool Modulation = true;
    bool Notes = true;
    bool Controllers = true;
    bool OnlyChannel = false;
    int Channel = 0;  // 0-15, shown 1-16
    bool QuantizeOn = false;
    int NoteIndex = 10;
    bool TupletOn = false;
    int TupletTop = 3;
    int TupletBottom = 2;
    int GridClocks = 60;
    int AheadPercent = 35;
    friend bool operator==(const RecordFilterSettings&, const RecordFilterSettings&) = default;
};

RecordFilterSettings RecordFilterOf(const PreferencesImage& image);
void PutRecordFilter(PreferencesImage& image, const RecordFilterSettings& s);

// The grid of a note value with the tuplet when it is ticked: (value x bottom) / top, the top
// and bottom held at 1-16 so that no typed or stored number divides by zero.
int RecordGridClocks(int noteIndex, bool tupletOn, int top, int bottom);

struct RecordFilterTexts {
    std::string Channel, GridClocks, TupletTop, TupletBottom, Ahead;
};
RecordFilterTexts RecordFilterTextsOf(const RecordFilterSettings& s);

// OK's checks: with "&Data Only on channel" the channel 1-16; with "&Quantize to" the clocks
// 1-1440 and the percentage 1-100, with the tuplet its two numbers 1-16; the grid then follows
// the note value and tuplet and must come to 1-1440 clocks. `boxes` carries the boxes and the
// note value; on success `out` is `boxes` with the fields read in.
FieldCheck CheckRecordFilter(const RecordFilterSettings& boxes, const RecordFilterTexts& texts,
                             RecordFilterSettings& out);

}  // namespace velmora
