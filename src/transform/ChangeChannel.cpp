/*
 * The 1-16 typed in the dialog becomes a 0-based channel in CheckChannelInput; RunChangeChannel
 * has the walk hand each event to SetChannel.
 */
#include "transform/ChangeChannel.h"

#include "resources/WindowKinds.h"
#include "song/MidiMessages.h"
#include "song/RedrawSink.h"
#include "song/SongState.h"
#include "song/Undo.h"

namespace velmora {

int& CurrentChannelSetting() {
    static int channel = 0;
    return channel;
}

void SetChannel(std::uint8_t* event, int channel) {
    if (!IsChannelStatus(event[2])) return;
    // Status 0x93 given channel 4 becomes 0x94.
    event[2] = ChannelStatus(StatusKind(event[2]), channel);
}

std::optional<std::size_t> RunChangeChannel(int channel, const ChangeRegion& region) {
    const Selection& s = region.Region();
    // Must precede the walk, which overwrites status bytes in place; a refusal leaves every event
    // untouched.
    if (!SnapshotForUndo(InPlaceUndoRegion(s), kUndoChangeChannel)) return std::nullopt;
    std::size_t changed = 0;
    {
        // The block's end drops the widening before the redraw.
        KeyPressureScope widen(s.P1);
        ForEachSelectedEvent(
            [&changed](std::uint8_t* e, int c) {
                SetChannel(e, c);
                ++changed;
            },
            channel, 0, 0, region);
    }
    MarkSongModified();
    RedrawKind(kEventEditor);
    return changed;
}

FieldCheck CheckChannelInput(const std::string& text, int& channel) {
    FieldCheck check;
    const std::optional<int> value = CheckedField(check, kAssignChannelId, text, 1, 16);
    // A typed 16 gives 15; a failed check leaves `channel` as it was.
    if (value) channel = *value - 1;
    return check;
}

}  // namespace velmora
