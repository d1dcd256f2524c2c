/*
 * Turns the preferences file into a full image of settings and back. ReadPreferences loads the
 * bytes and hands them to ReadPreferencesBytes, which lays whole blocks over the defaults, then
 * replaces refused values field by field and checks the activation order last. WritePreferences
 * stores an image as it is, without checking its fields.
 */
#include "files/PreferencesFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/AtomicFile.h"
#include "platform/ConfigFolder.h"

namespace velmora {

std::string PreferencesPath() {
    return ConfigFolder() + kPreferencesFileName;
}

PreferencesRead ReadPreferencesBytes(const std::vector<std::uint8_t>& bytes) {
    PreferencesRead read;
    read.Found = true;
    // The size is tested first so that memcmp never reads past a short file; either failure leaves
    // the whole image at its defaults.
    if (bytes.size() < sizeof kPreferencesTag ||
        std::memcmp(bytes.data(), kPreferencesTag, sizeof kPreferencesTag) != 0) {
        read.Message = bytes.size() < sizeof kPreferencesTag ? kTextPreferencesReadError
                                                             : kTextPreferencesOldVersion;
        return read;
    }
    const PreferencesImage defaults = read.Image;
    for (const PreferencesBlock& block : PreferencesBlocks()) {
        const auto end =
            static_cast<std::size_t>(block.Offset) + static_cast<std::size_t>(block.Size);
        // Blocks lie in file order, so the first one cut short ends the copying: a file of 180
        // bytes gives the tag and windows (172 bytes) but nothing of setup, which would end at
        // 188.
        if (bytes.size() < end) {
            read.Message = kTextPreferencesReadError;
            break;
        }
        std::copy(bytes.begin() + block.Offset, bytes.begin() + static_cast<std::ptrdiff_t>(end),
                  read.Image.begin() + block.Offset);
        ++read.WholeBlocks;
    }
    for (const PreferencesField& f : PreferencesFields()) {
        const std::int64_t v = FieldValue(read.Image, f);
        if (FieldAccepts(f, v)) continue;
        read.Refused.push_back({f.Name, v,
                                f.Allowed.empty() ? "outside " + std::to_string(f.Low) + " to " +
                                                        std::to_string(f.High)
                                                  : "not one of its values"});
        SetFieldValue(read.Image, f, FieldValue(defaults, f));
    }
    // The activation order must name every window kind once; otherwise it is the default.
    const PreferencesField* first = FindPreferencesField("general.ActivationOrder[1]");
    if (first != nullptr) {
        std::array<bool, 12> seen{};
        bool whole = true;
        for (int k = 1; k < 12; ++k) {
            const std::uint8_t kind = read.Image[static_cast<std::size_t>(first->Offset + k - 1)];
            // The range test comes before seen[kind], which has only 12 entries. A slot already
            // reset to its default can repeat another slot's kind, and then the whole order is
            // reset.
            whole = whole && kind >= 1 && kind <= 11 && !seen[kind];
            if (kind < 12) seen[kind] = true;
        }
        if (!whole) {
            read.Refused.push_back(
                {"general.ActivationOrder", 0, "does not name each window once"});
            std::copy_n(defaults.begin() + first->Offset, 11, read.Image.begin() + first->Offset);
        }
    }
    return read;
}

PreferencesRead ReadPreferences(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return PreferencesRead{};
    std::vector<std::uint8_t> bytes(kPreferencesBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), kPreferencesBytes);
    // A short file makes read fail, but gcount still tells how many bytes arrived.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return ReadPreferencesBytes(bytes);
}

bool WritePreferences(const std::string& path, const PreferencesImage& image) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && !MakeFolders(path.substr(0, slash + 1))) return false;
    AtomicFile file(path);
    // Commit is reached only after every byte was written.
    return file.Open() && file.Write(image.data(), image.size()) && file.Commit();
}

}  // namespace velmora
