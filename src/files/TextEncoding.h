#pragma once
// Texts from files (track names, marker texts) are kept as UTF-8. A text that is not valid
// UTF-8 was written in Latin-1, as older programs did, and is turned into UTF-8. A text cut to
// fit its field is cut between characters, never inside one.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

bool IsUtf8(std::string_view text);
// The text up to its first zero byte, as UTF-8.
std::string Utf8FromFileText(std::span<const std::uint8_t> bytes);
// Copies UTF-8 text into a zero-terminated field of `size` bytes, cut at a character boundary,
// the rest of the field zero.
void CopyUtf8ToField(char* field, std::size_t size, std::string_view text);
// A zero-terminated field read from a file made UTF-8 in place (cut to fit when Latin-1 grew).
void RepairTextField(char* field, std::size_t size);

}  // namespace velmora
