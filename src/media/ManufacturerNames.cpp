/*
 * Uses the ID itself as the string table's text number within the manufacturer range, and outside
 * it falls back to a general label with the number.
 */
#include "media/ManufacturerNames.h"

#include "resources/StringTable.h"
#include "resources/TextIds.h"

namespace velmora {

namespace {}

std::string ManufacturerName(int id) {
    if (id >= kFirstManufacturerText && id <= kLastManufacturerText)
        return std::string(LoadText(id));
    return std::string(LoadText(kTextHighId)) + " " + std::to_string(id);
}

}  // namespace velmora
