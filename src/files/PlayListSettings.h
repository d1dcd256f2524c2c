#pragma once
// What the Song Play List waits for between two songs, program-wide and not saved, and the checks
// of the dialog's three fields. The values at start-up are those below.
#include <string_view>

#include "transform/FieldCheck.h"

namespace velmora {

// Control ids of the dialog PLAY_LIST.
inline constexpr int kPlayListWaitFirst = 4601;
inline constexpr int kPlayListAnyKey = 4602;
inline constexpr int kPlayListSeconds = 4603;
inline constexpr int kPlayListNote = 4604;
inline constexpr int kPlayListController = 4605;
inline constexpr int kPlayListNoWait = 4606;
inline constexpr int kPlayListPlay = 4607;
inline constexpr int kPlayListPause = 4608;
inline constexpr int kPlayListSecondsField = 4610;
inline constexpr int kPlayListNoteField = 4611;
inline constexpr int kPlayListControllerField = 4612;
inline constexpr int kPlayListSongs = 4613;
inline constexpr int kPlayListOpenSet = 4614;
inline constexpr int kPlayListSaveSet = 4615;

// The wait event, named by its radio button's id.
enum class PlayListWait {
    AnyKey = kPlayListAnyKey,
    Seconds = kPlayListSeconds,
    Note = kPlayListNote,
    Controller = kPlayListController,
    None = kPlayListNoWait,
};

inline constexpr int kMsPerWaitSecond = 1000;
inline constexpr int kDefaultWaitNote = 96;
inline constexpr int kDefaultWaitController = 65;  // the portamento switch

struct PlayListSettings {
    PlayListWait Event = PlayListWait::AnyKey;
    int WaitMs = kMsPerWaitSecond;                // the seconds event's delay: 0-999 seconds
    int WaitNote = kDefaultWaitNote;              // key number 0-127
    int WaitController = kDefaultWaitController;  // controller number 0-127
    bool WaitBeforeFirst = false;

    [[nodiscard]] bool WaitEnabled() const { return Event != PlayListWait::None; }
    // Choosing the wait event; "No wait event" also clears "Wait before first song".
    void Choose(PlayListWait event);
    // The check box flips the setting, except with no wait event.
    void FlipWaitBeforeFirst();
};

PlayListSettings& ThePlayListSettings();

// The three fields as typed.
struct PlayListFields {
    std::string_view Seconds;
    std::string_view Note;  // a pitch name ("C7") or key number
    std::string_view Controller;
};

// The checks before a run starts: the note a pitch of 0-127 (message 182), the seconds 0-999 and
// the controller 0-127 (the highlighted-value message); the first failing field is named. On
// success the values go into settings.
FieldCheck CheckPlayListFields(const PlayListFields& fields, PlayListSettings& settings);

}  // namespace velmora
