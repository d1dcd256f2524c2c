#pragma once
// The preferences file PREFER.VLM: 511 bytes, the tag "V502" and then the settings blocks one
// after another with no headers of their own. Every field the program knows has a name, a place,
// a width, a default and the values it may take; the bytes of a block the program does not know
// field by field are kept as read. docs/preferences-file.md gives the whole map.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora {

inline constexpr int kPreferencesBytes = 511;
inline constexpr char kPreferencesTag[4] = {'V', '5', '0', '2'};
inline constexpr const char* kPreferencesFileName = "PREFER.VLM";

using PreferencesImage = std::array<std::uint8_t, kPreferencesBytes>;

struct PreferencesBlock {
    const char* Name;
    int Offset;
    int Size;
};
// In file order: tag, windows, setup, timer, keyboard, record filter, general, Track Editor,
// header font.
std::span<const PreferencesBlock> PreferencesBlocks();

struct PreferencesField {
    std::string Name;
    int Offset = 0;  // in the file
    int Width = 1;   // 1, 2 or 4 bytes, little-endian
    bool Signed = false;
    std::int64_t Default = 0;
    std::int64_t Low = 0;  // the values it may take: Low to High, or one of Allowed
    std::int64_t High = 0;
    std::vector<std::int64_t> Allowed;
    bool Checked = true;  // false: any value is kept
};
const std::vector<PreferencesField>& PreferencesFields();
const PreferencesField* FindPreferencesField(const std::string& name);

std::int64_t FieldValue(const PreferencesImage& image, const PreferencesField& field);
void SetFieldValue(PreferencesImage& image, const PreferencesField& field, std::int64_t value);
bool FieldAccepts(const PreferencesField& field, std::int64_t value);
// A field by its name (0 for a name the layout does not know; setting one does nothing).
std::int64_t PreferenceValue(const PreferencesImage& image, const std::string& name);
void SetPreferenceValue(PreferencesImage& image, const std::string& name, std::int64_t value);

// The image of a program that has never saved its preferences.
PreferencesImage DefaultPreferences();

}  // namespace velmora
