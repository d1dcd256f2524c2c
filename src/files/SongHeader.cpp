/*
 * Builds a new song's header by zeroing the whole record, then setting its nonzero fields.
 */
#include "files/SongHeader.h"

namespace velmora {

SongHeader NewSongHeader() {
    SongHeader h{};
    h.Tag[0] = 'R';
    h.Tag[1] = 'O';
    h.ChunkLength = sizeof(SongHeader);
    h.Version = kSongFormatVersion;
    h.Resolution = kSongResolution;
    h.Reserved46 = -1;
    return h;
}

}  // namespace velmora
