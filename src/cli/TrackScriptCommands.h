#pragma once
// The Track Editor's settings as lines of a `velmora-cli edit` script:
//   track T play|record|solo|loop|record-volume on|off
//   track T name TEXT
//   track T channel N          (0 or - for none, 1-16)
//   track T port A|B
//   track T program N          (0 or - for none, 1-128)
//   track T volume N           (- for none, 0-127)
//   track T controller N VALUE (the Val column's controller 0-127 and its value, - for none)
//   track T device SLOT
//   move-track FROM TO
// Tracks count from 1. Each setting is made as a click in the Track Editor makes it.
#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

// Nothing when the words are no track command; otherwise "" when it was carried out, or the text
// of the script error.
std::optional<std::string> RunTrackScriptCommand(const std::vector<std::string>& words,
                                                 const std::string& line);

}  // namespace velmora::cli
