/*
 * Holds the one set of print settings shared by the program, brings values into range, converts
 * the header font to and from its byte record, and turns a print range into a start and a count.
 * Decoding and encoding use the same byte offsets and the same point limits, so a change to one
 * side must be made on the other. Header texts and face names are both shortened by CutUtf8.
 */
#include "notation/PrintSettings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace velmora {
namespace {

constexpr int kHeightAt = 0;  // int16, the height (points); its sign is not used
constexpr int kWeightAt = 8;  // int16
constexpr int kItalicAt = 10;
constexpr int kFaceAt = 18;
constexpr int kFaceBytes = 32;  // zero-terminated
constexpr int kLowestPoints = 4;
constexpr int kHighestPoints = 144;

int ReadInt16(std::span<const std::uint8_t, kHeaderFontRecordBytes> bytes, int at) {
    // Low byte first; the cast to int16 brings back the sign, so F4 FF reads as -12.
    return static_cast<std::int16_t>(bytes[static_cast<std::size_t>(at)] |
                                     (bytes[static_cast<std::size_t>(at) + 1] << 8));
}

void WriteInt16(std::span<std::uint8_t, kHeaderFontRecordBytes> bytes, int at, int value) {
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    bytes[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(v & 0xFF);
    bytes[static_cast<std::size_t>(at) + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The limit counts bytes. While the first byte to be dropped is a continuation byte (10xxxxxx),
// the cut moves back, so 30 ASCII letters and a two-byte character cut at 31 leave 30 bytes.
std::string CutUtf8(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

NotationPrintSettings& ProgramPrintSettings() {
    static NotationPrintSettings settings;
    return settings;
}

std::string CutHeaderText(const std::string& text) {
    return CutUtf8(text, kPrintHeaderTextLength);
}

void CheckPrintSetup(NotationPrintSettings& settings) {
    // Without this test the clamp would turn kMeasuresByContent (0) into 2.
    if (settings.MeasuresPerSystem != kMeasuresByContent)
        settings.MeasuresPerSystem = std::clamp(settings.MeasuresPerSystem, 2, 4);
    settings.KeySignatureDisplay = std::clamp(settings.KeySignatureDisplay, 0, 2);
    settings.HeaderText1 = CutHeaderText(settings.HeaderText1);
    settings.HeaderText2 = CutHeaderText(settings.HeaderText2);
}

HeaderFontRecord DecodeHeaderFont(std::span<const std::uint8_t, kHeaderFontRecordBytes> bytes) {
    HeaderFontRecord font;
    const int height = std::abs(ReadInt16(bytes, kHeightAt));
    // Zero stays zero, as the mark of the default size, instead of being raised to 4.
    font.Points = height == 0 ? 0 : std::clamp(height, kLowestPoints, kHighestPoints);
    const int weight = ReadInt16(bytes, kWeightAt);
    font.Weight = weight >= 600 ? 700 : (weight > 0 ? 400 : 0);
    font.Italic = bytes[kItalicAt] != 0;
    // Stopping at 31 bytes keeps the read inside the field when no terminator is stored.
    std::size_t length = 0;
    while (length < kFaceBytes - 1 && bytes[kFaceAt + length] != 0) ++length;
    std::string face(reinterpret_cast<const char*>(bytes.data() + kFaceAt), length);
    for (char& c : face) {
        // The cast keeps UTF-8 bytes from 0x80 up, which are negative where char is signed, from
        // counting as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    font.Face = face;
    return font;
}

void EncodeHeaderFont(const HeaderFontRecord& font,
                      std::span<std::uint8_t, kHeaderFontRecordBytes> bytes) {
    // The zeros also supply the terminator after the face name.
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    if (font.Face.empty() && font.Points == 0) return;
    WriteInt16(bytes, kHeightAt,
               font.Points == 0 ? 0 : std::clamp(font.Points, kLowestPoints, kHighestPoints));
    WriteInt16(bytes, kWeightAt, font.Weight);
    bytes[kItalicAt] = font.Italic ? 1 : 0;
    const std::string face = CutUtf8(font.Face, kFaceBytes - 1);
    std::memcpy(bytes.data() + kFaceAt, face.data(), face.size());
}

PrintedMeasures MeasuresToPrint(bool all, int from, int to, int songMeasures) {
    if (all) return PrintedMeasures{};
    // For a song of 10 measures, from 12 to 3 is held to 11 and 3, swapped, and returned as First
    // 2, Count 9.
    const int highest = std::max(0, songMeasures) + 1;
    from = std::clamp(from, 1, highest);
    to = std::clamp(to, 1, highest);
    if (from > to) std::swap(from, to);
    return PrintedMeasures{from - 1, to - from + 1};
}

}  // namespace velmora
