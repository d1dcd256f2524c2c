#pragma once
// The program's string table: every text shown to the user, under its number. Messages are
// built by the callers from one or more numbered texts; the table itself is plain data.
#include <span>
#include <string_view>

namespace velmora {

struct TextEntry {
    int id;
    std::string_view text;
};

// Shown in place of a text whose number is not in the table.
inline constexpr std::string_view kMissingText = "Problem loading resource string.";

// Numbers of the MIDI manufacturer names: text k names the one-byte manufacturer ID k.
inline constexpr int kFirstManufacturerText = 0;
inline constexpr int kLastManufacturerText = 81;

// Texts added after the original table take numbers from here on, so that they can never
// meet a number the program already uses.
inline constexpr int kFirstAddedText = 2000;

// The text with that number, or kMissingText when there is none.
std::string_view LoadText(int id);

bool HasText(int id);

// Copies the text with that number into buffer, cut to size - 1 characters and always
// terminated (when size is at least 1). Returns the number of characters copied, 0 when the
// number has no text (buffer then holds the empty string) or the buffer has no room.
int LoadString(int id, char* buffer, int size);

// The whole table in increasing order of number.
std::span<const TextEntry> AllTexts();

}  // namespace velmora
