/*
 * Holds a profile in memory as sections with their entries, in the order they were first seen.
 * Read checks the size and hands the bytes to Parse, which fills sections_; Get and Set search it
 * through FindSection, and Text writes it out in the same order. Parse drops comments, blank lines
 * and lines outside a section, so reading a file and writing it back loses them.
 */
#include "platform/ProfileFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace velmora {

namespace {

// Only A to Z are folded, whatever the locale; names that differ in the case of an accented letter
// stay different.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// Stripping the carriage return here is what lets Parse split at line feeds alone and still read
// CRLF files.
std::string_view Trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Length of the UTF-8 character starting at s[i], or 0 when the bytes there are not one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    // char may be signed, and bytes from 0x80 up would then compare as negative.
    const auto byte = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    if (byte < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 lie beyond the last
    // Unicode character.
    if (byte >= 0xC2 && byte <= 0xDF)
        n = 2;
    else if (byte >= 0xE0 && byte <= 0xEF)
        n = 3;
    else if (byte >= 0xF0 && byte <= 0xF4)
        n = 4;
    else
        return 0;
    // The text ends in the middle of the character.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    }
    return n;
}

bool IsUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = Utf8Length(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Keys cannot hold "=" (it would end the key) and section names cannot hold "]".
std::string CleanName(std::string_view text, char forbidden) {
    // Trimming comes last because removing a character can expose blanks at the ends: " a=b = "
    // without "=" becomes "ab".
    std::string out = ProfileText(text);
    out.erase(std::remove(out.begin(), out.end(), forbidden), out.end());
    return std::string(Trim(out));
}

}  // namespace

std::string ProfileText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\r' && c != '\n' && c != '\0') out.push_back(c);
    }
    // Finds the first character that is neither a bracket nor a blank. Text made only of those
    // becomes empty.
    const std::size_t first = out.find_first_not_of("[ \t");
    if (first == std::string::npos) return {};
    // Leading blanks go only when a bracket stands among them: "  [ [a" becomes "a", but "  a"
    // keeps its blanks.
    if (out.find('[') < first) out.erase(0, first);
    return out;
}

std::string CutUtf8(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        // An invalid byte counts as one character, so the loop moves on.
        const std::size_t n = std::max<std::size_t>(1, Utf8Length(text, end));
        // With maxBytes 2, "a" followed by a two-byte character is cut to "a", since 1 + 2 exceeds
        // the limit.
        if (end + n > maxBytes) break;
        end += n;
    }
    return std::string(text.substr(0, end));
}

std::string Utf8FromLatin1OrUtf8(std::string_view bytes) {
    // The decision is for the whole text: one invalid sequence makes all of it Latin-1.
    if (IsUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            // A Latin-1 byte is its own code point, which from 0x80 up takes two bytes in UTF-8:
            // 0xE9 becomes 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

ProfileFile ProfileFile::Read(const std::string& path, bool* found) {
    if (found) *found = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string bytes;
    char chunk[4096];
    // The last, short chunk makes read fail but still leaves its bytes, which gcount reports.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Checked while reading, so a huge file is given up soon after it passes the limit.
        if (bytes.size() > kProfileFileLimit) return {};
    }
    if (in.bad()) return {};
    if (found) *found = true;
    return Parse(bytes);
}

ProfileFile ProfileFile::Parse(std::string_view text) {
    std::string bytes(text);
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    const std::string utf8 = Utf8FromLatin1OrUtf8(bytes);
    ProfileFile profile;
    // Points into sections_, whose elements may move when it grows. It grows only at a header,
    // where this pointer is set anew.
    Section* current = nullptr;
    std::string_view rest = utf8;
    // A byte order mark would otherwise hide the "[" of a header on the first line.
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = Trim(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos) {
                current = nullptr;  // a broken header: its lines belong to no section
                continue;
            }
            const std::string name(Trim(line.substr(1, close - 1)));
            // A section that appears twice is continued, so its entries end up together under the
            // first spelling.
            current = profile.FindSection(name);
            if (!current) current = &profile.sections_.emplace_back(Section{name, {}});
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!current || equals == std::string_view::npos) continue;
        const std::string key(Trim(line.substr(0, equals)));
        // Only the first "=" separates: "a=b=c" gives the key "a" and the value "b=c". An empty
        // value is kept.
        const std::string value(Trim(line.substr(equals + 1)));
        if (key.empty()) continue;
        const auto same = [&](const Entry& e) { return SameName(e.Key, key); };
        auto it = std::find_if(current->Entries.begin(), current->Entries.end(), same);
        // The first of two equal keys counts, as a reader that stops at the first match sees it.
        if (it == current->Entries.end()) current->Entries.push_back({key, value});
    }
    return profile;
}

ProfileFile::Section* ProfileFile::FindSection(std::string_view name) {
    for (Section& s : sections_) {
        if (SameName(s.Name, name)) return &s;
    }
    return nullptr;
}

const ProfileFile::Section* ProfileFile::FindSection(std::string_view name) const {
    // The cast is sound because the other overload changes nothing; the result is const again.
    return const_cast<ProfileFile*>(this)->FindSection(name);
}

bool ProfileFile::HasSection(std::string_view section) const {
    return FindSection(section) != nullptr;
}

std::optional<std::string> ProfileFile::Get(std::string_view section, std::string_view key) const {
    const Section* s = FindSection(section);
    if (!s) return std::nullopt;
    for (const Entry& e : s->Entries) {
        if (SameName(e.Key, key)) return e.Value;
    }
    return std::nullopt;
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string name = CleanName(section, ']');
    const std::string cleanKey = CleanName(key, '=');
    // Nothing is stored or reported when cleaning leaves a name empty.
    if (name.empty() || cleanKey.empty()) return;
    Section* s = FindSection(name);
    if (!s) s = &sections_.emplace_back(Section{name, {}});
    // Trimmed as Parse does it, so Get returns the same value before and after a save.
    const std::string cleanValue(Trim(ProfileText(value)));
    for (Entry& e : s->Entries) {
        // An existing key keeps its place and spelling; only the value changes.
        if (SameName(e.Key, cleanKey)) {
            e.Value = cleanValue;
            return;
        }
    }
    s->Entries.push_back({cleanKey, cleanValue});
}

std::string ProfileFile::Text() const {
    std::ostringstream out;
    bool first = true;
    for (const Section& s : sections_) {
        if (!first) out << "\n";
        first = false;
        out << "[" << s.Name << "]\n";
        for (const Entry& e : s.Entries) out << e.Key << "=" << e.Value << "\n";
    }
    return out.str();
}

FileError ProfileFile::Write(const std::string& path) const {
    const std::string text = Text();
    return WriteFileAtomically(path, text.data(), text.size());
}

}  // namespace velmora
