/*
 * Turns typed text into a song position in two steps, first its form and then its place in the
 * current song, each with its own error text.
 */
#include "cli/PlayPosition.h"

#include "song/SharedBlocks.h"

namespace velmora {

std::optional<SongPosition> ParsePlayPosition(std::string_view text, std::string* error) {
    const std::optional<MbcTime> mbc = ParseMbc(text);
    if (!mbc) {
        if (error)
            *error = "A position is written measure:beat:clock, such as 0009:01:000 or 9:1:0: " +
                     std::string(text);
        return std::nullopt;
    }
    // The conductor belongs to the current song, so the song must be loaded first.
    SongConductor conductor(Conductor());
    const std::optional<SongPosition> p = PositionOfMbc(conductor, *mbc);
    if (!p && error) *error = "There is no such position in this song: " + std::string(text);
    return p;
}

}  // namespace velmora
