/*
 * Decides whether bytes are UTF-8 and makes them so, with one shared decoder: SequenceLength
 * judges one character, IsUtf8 steps through a text with it, and CopyUtf8ToField uses the same
 * steps to find where to cut. Utf8FromFileText decides for the whole text, so one bad sequence
 * makes all of it count as Latin-1. RepairTextField chains the two, converting first and cutting
 * after.
 */
#include "files/TextEncoding.h"

#include <cstring>

namespace velmora {

namespace {

// The length of the UTF-8 sequence that starts at s[i], 0 when none does.
// NOLINTBEGIN(readability-magic-numbers): the byte ranges and bit fields of UTF-8
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n;
    std::uint32_t min;
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    std::uint32_t cp = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past the last code point: E0 80 80 decodes to
    // 0, below the 0x800 that three bytes must reach.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}
// NOLINTEND(readability-magic-numbers)

}  // namespace

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = SequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string Utf8FromFileText(std::span<const std::uint8_t> bytes) {
    std::size_t end = 0;
    while (end < bytes.size() && bytes[end] != 0) ++end;
    std::string_view raw(reinterpret_cast<const char*>(bytes.data()), end);
    if (IsUtf8(raw)) return std::string(raw);
    std::string out;
    out.reserve(raw.size() * 2);
    for (unsigned char c : raw) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            constexpr unsigned kTwoByteLead = 0xC0;  // 110xxxxx
            // Latin-1 E9 gives C3 (C0 with the top bits 3), then A9 (80 with the low bits 29).
            out.push_back(static_cast<char>(kTwoByteLead | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

void CopyUtf8ToField(char* field, std::size_t size, std::string_view text) {
    std::memset(field, 0, size);
    // Without this, size - 1 below would wrap round for a field of no bytes.
    if (size == 0) return;
    std::size_t n = 0;
    while (n < text.size()) {
        std::size_t length = SequenceLength(text, n);
        if (length == 0) length = 1;  // not UTF-8: taken byte by byte
        if (n + length > size - 1) break;
        n += length;
    }
    std::memcpy(field, text.data(), n);
}

void RepairTextField(char* field, std::size_t size) {
    const std::size_t length = strnlen(field, size);
    // A separate copy is needed because CopyUtf8ToField clears the field before it reads the text.
    const std::string text =
        Utf8FromFileText({reinterpret_cast<const std::uint8_t*>(field), length});
    CopyUtf8ToField(field, size, text);
}

}  // namespace velmora
