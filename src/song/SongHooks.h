#pragma once
// What the song operations need from the rest of the program: a beep, the wait cursor, the
// punch mode switch, the clearing of the selection and edit state, and the device last chosen in
// the program change dialog. Start-up and the windows install them; each left empty does
// nothing (the device defaults to 0).
#include <cstdint>
#include <functional>

namespace velmora {

struct SongHooks {
    std::function<void()> Beep;
    std::function<void(bool on)> WaitCursor;  // on at the start of a long operation, off after
    std::function<void()> PunchOff;           // switches punch mode off
    std::function<void()> ClearEditState;     // the song's selection and edit state
    std::function<std::uint8_t()> LastChosenDevice;
};

SongHooks& CurrentSongHooks();

void SongBeep();

// Shows the wait cursor for the lifetime of the object.
class WaitCursorScope {
public:
    WaitCursorScope();
    ~WaitCursorScope();
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

}  // namespace velmora
