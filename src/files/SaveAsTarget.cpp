/*
 * Settles the path and file type of a Save As from the typed name and the type chosen in the
 * dialog. A known extension in the name wins over the chosen type; otherwise the chosen type
 * supplies the extension. Both sides are reduced to a Family so that they can be compared without
 * regard to the MIDI format.
 */
#include "files/SaveAsTarget.h"

#include <algorithm>
#include <string_view>

#include "files/FileCommands.h"
#include "files/SongPaths.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"

namespace velmora {

namespace {

enum class Family { None, Native, Midi, Riff };

Family FamilyOfName(const std::string& path) {
    if (ExtensionIs(path, "vsg")) return Family::Native;
    for (const char* ext : {"mid", "midi", "kar"}) {
        if (ExtensionIs(path, ext)) return Family::Midi;
    }
    if (ExtensionIs(path, "rmi")) return Family::Riff;
    return Family::None;
}

Family FamilyOfType(SaveType type) {
    switch (type) {
        case SaveType::Midi0:
        case SaveType::Midi1:
            return Family::Midi;
        case SaveType::Riff0:
        case SaveType::Riff1:
            return Family::Riff;
        case SaveType::Native:
            break;
    }
    return Family::Native;
}

bool FormatZero(SaveType type) {
    return type == SaveType::Midi0 || type == SaveType::Riff0;
}

// Moves the chosen format 0 or 1 into the named family: Riff0 with "song.mid" gives Midi0. A
// native choice has no format and gives Midi1.
SaveType TypeOfFamily(Family family, SaveType chosen) {
    switch (family) {
        case Family::Midi:
            return FormatZero(chosen) ? SaveType::Midi0 : SaveType::Midi1;
        case Family::Riff:
            return FormatZero(chosen) ? SaveType::Riff0 : SaveType::Riff1;
        default:
            return SaveType::Native;
    }
}

}  // namespace

SaveAsTarget SaveAsTargetFor(const std::string& typedPath, SaveType chosen) {
    SaveAsTarget target;
    const Family named = FamilyOfName(typedPath);
    if (named == Family::None) {
        target.Path = WithExtension(typedPath, ExtensionOfSaveType(chosen));
        target.Type = chosen;
        return target;
    }
    target.Path = typedPath;
    // Names of the same family keep the chosen type: "song.kar" with Midi0 stays Midi0.
    target.TypeFollowsName = named != FamilyOfType(chosen);
    target.Type = target.TypeFollowsName ? TypeOfFamily(named, chosen) : chosen;
    return target;
}

std::string SaveTypeName(SaveType type) {
    // "Velmora File *.vsg|*.vsg|MIDI Type 1 *.mid|*.mid|...": the names stand at the even places.
    const std::string_view table = LoadText(kTextSaveFilters);
    int place = 0;
    std::size_t start = 0;
    while (start < table.size()) {
        const std::size_t end = std::min(table.find('|', start), table.size());
        // Relies on SaveType values counting from 0 in the table's order: value 1 is place 2,
        // "MIDI Type 1 *.mid", returned as "MIDI Type 1".
        if (place == 2 * static_cast<int>(type)) {
            std::string name(table.substr(start, end - start));
            const std::size_t pattern = name.find(" *.");
            return pattern == std::string::npos ? name : name.substr(0, pattern);
        }
        ++place;
        start = end + 1;
    }
    return {};
}

}  // namespace velmora
