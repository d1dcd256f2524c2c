/*
 * Gathers heap, system and record buffer figures into one snapshot and turns it into the lines of
 * the Memory window. The text functions work only on the snapshot they are given, so lines made
 * from the same one agree with each other. The idle check stands apart: it remembers the last free
 * amount and asks for a redraw when that changes.
 */
#include "song/MemoryFigures.h"

#include <cstdio>
#include <iterator>
#include <utility>

#include "song/Heap.h"
#include "song/MemoryEnvironment.h"
#include "song/RecordBuffer.h"

namespace velmora {
namespace {

struct FigureState {
    std::function<std::int64_t()> copyBytes;
    // -1 differs from every free amount of zero or more, so the first look then counts as a
    // change.
    std::int64_t lastFreeKilobytes = -1;
};

FigureState& Figures() {
    static FigureState state;
    return state;
}

}  // namespace

void SetCopyBytesSource(std::function<std::int64_t()> source) {
    Figures().copyBytes = std::move(source);
}

std::int64_t CopyBytes() {
    const FigureState& s = Figures();
    const std::int64_t bytes = s.copyBytes ? s.copyBytes() : 0;
    // A missing source or a negative report counts as 0, which keeps the subtraction for the score
    // size from inflating it.
    return bytes > 0 ? bytes : 0;
}

MemoryFigures CurrentMemoryFigures() {
    MemoryFigures f;
    f.freeMemory = AvailableMemory();
    const std::int64_t used = static_cast<std::int64_t>(HeapBytes()) - FreeBytes();
    f.clipboardSize = CopyBytes();
    // Clamped at 0 in case the reported copies exceed the heap bytes in use.
    f.scoreSize = used > f.clipboardSize ? used - f.clipboardSize : 0;
    const std::int64_t lockable = LockableMemory();
    f.largestBlock = lockable != -1 ? lockable : CurrentSystemMemory().LargestFreeBlock();
    f.recordBuffer = static_cast<std::int64_t>(RecordBufferSize()) + 2;
    const std::int64_t whole = f.freeMemory + used;
    // With 300 bytes free and 100 in use the share is 0.75. The test avoids dividing by zero when
    // both are 0.
    f.freeShare = whole > 0 ? static_cast<double>(f.freeMemory) / static_cast<double>(whole) : 0;
    return f;
}

namespace {

// The order must match the values in LineValue, since one line number indexes both.
constexpr int kLabels[kMemoryWindowLines] = {kTextFreeMemoryLabel, kTextScoreSizeLabel,
                                             kTextClipboardSizeLabel, kTextLargestBlockLabel,
                                             kTextRecordBufferLabel};

std::int64_t LineValue(const MemoryFigures& figures, int line) {
    const std::int64_t values[kMemoryWindowLines] = {figures.freeMemory, figures.scoreSize,
                                                     figures.clipboardSize, figures.largestBlock,
                                                     figures.recordBuffer};
    return values[line];
}

}  // namespace

constexpr double kBytesPerKilobyte = 1024.0;

std::string FittedSize(std::int64_t bytes) {
    static constexpr const char* kUnits[] = {"KB", "MB", "GB"};
    double value = static_cast<double>(bytes < 0 ? 0 : bytes) / kBytesPerKilobyte;
    std::size_t unit = 0;
    // 1,572,864 bytes are 1,536 KB and become "1.5 MB". The second condition stops at the last
    // unit, so larger values stay in GB.
    while (value >= kBytesPerKilobyte && unit + 1 < std::size(kUnits)) {
        value /= kBytesPerKilobyte;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

std::string MemoryWindowFittedLine(const MemoryFigures& figures, int line) {
    if (line < 0 || line >= kMemoryWindowLines) return {};
    return std::string(MemoryText(kLabels[line])) + FittedSize(LineValue(figures, line));
}

std::string MemoryWindowLine(const MemoryFigures& figures, int line) {
    if (line < 0 || line >= kMemoryWindowLines) return {};
    char number[32];
    std::snprintf(number, sizeof number, "%5.1f",
                  static_cast<double>(LineValue(figures, line)) / kBytesPerKilobyte);
    std::string text(MemoryText(kLabels[line]));
    text += number;
    text += MemoryText(kTextKilobyteUnit);
    text += "    ";
    return text;
}

bool MemoryHousekeeping() {
    // Empty chunks go back before the measurement, so the comparison uses the state after the
    // release.
    ReleaseEmptyChunks();
    FigureState& s = Figures();
    const std::int64_t kilobytes = AvailableMemory() / 1024;
    // Comparing whole kilobytes keeps small changes from causing redraws: 2,048 and 3,000 bytes
    // both count as 2.
    if (kilobytes == s.lastFreeKilobytes) return false;
    s.lastFreeKilobytes = kilobytes;
    RedrawMemoryWindow();
    return true;
}

}  // namespace velmora
