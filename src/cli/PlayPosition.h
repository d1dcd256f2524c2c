#pragma once
// The --from and --to positions of the play command.
#include <optional>
#include <string>
#include <string_view>

#include "song/TimeBase.h"

namespace velmora {

// A position typed as measure:beat:clock ("0009:01:000" or "9:1:0") in the current song; nothing
// with *error when the text has not that form or the beat or clock lie outside the measure.
std::optional<SongPosition> ParsePlayPosition(std::string_view text, std::string* error);

}  // namespace velmora
