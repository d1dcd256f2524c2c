#pragma once
// Empties the song: for a new song, before loading one and when closing one.
namespace velmora {

// With freeData every measure block and the marker array are freed; without it they are left to
// the song slot that keeps them, and only the references to them are dropped. Track records
// 0-63 return to their defaults (zero, with the device last chosen in the program change dialog
// and controller 7 for the "Val" column); the conductor keeps its record but loses its measures
// and gets the template defaults; record 65 is left as it is. Markers, measure and solo counts,
// the selection and edit state, the record-enabled count, the transport position and the
// song-loaded state are cleared, punch mode goes off, the record buffer is emptied and free
// memory chunks are released. The song is not modified afterwards.
void ClearSong(bool freeData);

}  // namespace velmora
