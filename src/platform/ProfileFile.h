#pragma once
// Initialization files: sections in brackets, key=value lines. The program reads and writes its
// device definitions in this form. Names of sections and keys match without regard to case.
// Files come from outside: a file that is not UTF-8 is read as Latin-1, NUL bytes are dropped,
// and a file above kProfileFileLimit is refused. Written values cannot start a line of their
// own: line breaks are removed, and a key or value cannot begin with "[".
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"

namespace velmora {

inline constexpr std::size_t kProfileFileLimit = 1 << 20;

class ProfileFile {
public:
    // The profile in the file; a missing, unreadable or oversized file gives an empty profile
    // and *found = false.
    [[nodiscard]] static ProfileFile Read(const std::string& path, bool* found = nullptr);
    [[nodiscard]] static ProfileFile Parse(std::string_view text);

    // The value of the key, or nothing when the section or key is missing.
    [[nodiscard]] std::optional<std::string> Get(std::string_view section,
                                                 std::string_view key) const;
    // Sets the key (adding the section and key where missing), after cleaning all three.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    [[nodiscard]] bool HasSection(std::string_view section) const;

    [[nodiscard]] std::string Text() const;  // as written, lines ended by "\n"
    // Writes the profile through an AtomicFile.
    [[nodiscard]] FileError Write(const std::string& path) const;

private:
    struct Entry {
        std::string Key;
        std::string Value;
    };
    struct Section {
        std::string Name;
        std::vector<Entry> Entries;
    };
    Section* FindSection(std::string_view name);
    [[nodiscard]] const Section* FindSection(std::string_view name) const;
    std::vector<Section> sections_;
};

// The text as the profile stores it: without CR, LF and NUL, and without a leading "[".
std::string ProfileText(std::string_view text);
// The text cut to at most maxBytes bytes, never inside a UTF-8 character.
std::string CutUtf8(std::string_view text, std::size_t maxBytes);
// The bytes as UTF-8: kept when they already are, else read as Latin-1.
std::string Utf8FromLatin1OrUtf8(std::string_view bytes);

}  // namespace velmora
