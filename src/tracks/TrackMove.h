#pragma once
// Moving a track's row: the track at `from` goes to row `to` and the tracks in between shift by
// one towards `from`. Every track record in the range moves while its track is held against the
// engine; each row keeps its own record tag. The values last sent move with their tracks. The
// pending undo change is committed first, since it names its tracks by row.
namespace velmora {

// False (nothing changes) when either row is outside 0..63 or they are equal.
bool MoveTrack(int from, int to);

}  // namespace velmora
