#pragma once
// The song as its readers see it, as bytes: the 65 records of the track table without their
// list heads, then every list's measures, conductor measures whole and track measures with
// their live events only and the marks of a pending change cleared. Two songs with equal images
// play, show and save alike, so a change that was undone can be checked against the song
// before it.
#include <cstdint>
#include <vector>

namespace velmora {

std::vector<std::uint8_t> LiveSongImage();

struct MeasureBlock;
// A track measure's data as a saved song holds it: the live events with their marks cleared,
// then the terminator. Events a pending change took out stay behind.
void AppendLiveEvents(std::vector<std::uint8_t>& out, const MeasureBlock* block);

}  // namespace velmora
