#pragma once
// The MCI command editor's composer: the state of its controls in, the command string out. The
// radio button chosen gives the verb; the file name or alias, the device type and the command's
// own options follow, each separated by one blank. The dialog MCIEDIT only moves the controls'
// states in and shows the string.
#include <string>
#include <string_view>

#include "song/PositionInput.h"

namespace velmora {

// The command radio buttons of MCIEDIT; the ids are the buttons'.
enum class MciCommandChoice {
    Open = 8001,
    Seek = 8002,
    CueOutput = 8003,
    Play = 8004,
    Close = 8005,
    Other = 8006,
    OpenNew = 8007,
    OpenFile = 8008,
    SeekRecording = 8009,
    CueInput = 8010,
    Record = 8011,
    Stop = 8012,
    Save = 8013,
    CloseRecording = 8014,
};

enum class MciSeekTo { None, Start, To, End };
enum class MciRecordMode { None, Insert, Overwrite };

struct MciControls {
    MciCommandChoice Command = MciCommandChoice::Open;
    bool FileChecked = false;  // "&Filename:" (8023) with the name in 8033
    std::string File;
    bool AliasChecked = false;  // "&Alias:" (8024) with the alias in 8044
    std::string Alias;
    bool AliasTyped = false;         // typed rather than picked from the list: it is new
    bool DeviceTypeChecked = false;  // 8056 (open) or 8057 (open new, open file)
    std::string DeviceType;          // from 8042 or 8045
    bool Shareable = false;          // 8050 or 8051
    MciSeekTo Seek = MciSeekTo::None;
    std::string SeekValue;  // 8026 or 8029, with "to"
    bool FromChecked = false;
    std::string From;  // 8027 (play) or 8031 (record)
    bool ToChecked = false;
    std::string To;  // 8028 (play) or 8030 (record)
    MciRecordMode RecordMode = MciRecordMode::None;
    bool All = false;      // "&all" of the close commands
    std::string Other;     // the command picked from "&Other Commands:" (8043)
    std::string SaveName;  // 8032
};

// The command string for the controls (its length is the caller's to check).
std::string ComposeMciCommand(const MciControls& controls);
// The device types that play no file (cdaudio, videodisc, dat, digitalvideo, vcr): with one of
// them chosen for "&open" the file name controls are disabled.
bool MciTypeHasNoFile(std::string_view type);
// Whether the open command writes "alias NAME" (and the alias is to be remembered when the
// event is added).
bool MciComposerAddsAlias(const MciControls& controls);

// Control ids of MCIEDIT that its checks name.
inline constexpr int kMciEditString = 8041;
inline constexpr int kMciEditMeasure = 8034;
inline constexpr int kMciEditBeat = 8035;
inline constexpr int kMciEditClock = 8036;

// "&Add Event": the string must hold a command of at most 95 characters (a longer one is
// refused, never cut), the time a position of the song. The first failing field and its message,
// or FailedId 0 and the position.
struct MciEventCheck {
    int FailedId = 0;
    std::string Message;
    SongPosition At;
};
MciEventCheck CheckMciEvent(std::string_view command, ConductorSource& conductor,
                            const PositionTexts& time);

}  // namespace velmora
