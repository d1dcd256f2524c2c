#pragma once
// MCI markers the player has reached, handed to the program as copies (the notification 1033 of
// the main window), so the program never reads a marker array the player might be replacing.
#include "engine/player/NoticeQueue.h"
#include "song/MarkerRecord.h"

namespace velmora {

using MarkerNotices = NoticeQueue<MarkerRecord>;

}  // namespace velmora
