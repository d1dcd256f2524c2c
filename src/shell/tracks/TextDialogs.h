#pragma once
// ENTERTEXT ("Enter Text") and ENTERMARKERTEXT: a label and one text field with its length
// limit (31 for track names, 95 for marker texts). The marker dialog's "Add MCI Event" button
// (shown for a new marker when the MCI command editor is there) opens that editor for the
// marker's position and closes the text dialog without a text.
#include <functional>
#include <optional>
#include <string>

namespace velmora {

std::optional<std::string> AskText(const std::string& label, const std::string& text, int limit);

struct MarkerTextRequest {
    std::string Text;
    bool Existing = false;              // editing a marker: no "Add MCI Event"
    std::function<void()> AddMciEvent;  // empty: the button is not shown
};
std::optional<std::string> AskMarkerText(const MarkerTextRequest& request);

}  // namespace velmora
