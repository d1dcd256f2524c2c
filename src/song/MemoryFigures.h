#pragma once
// The figures of the Memory window, from the heap, the system and the record buffer.
#include <cstdint>
#include <functional>
#include <string>

namespace velmora {

struct MemoryFigures {
    std::int64_t freeMemory = 0;     // AvailableMemory
    std::int64_t scoreSize = 0;      // heap bytes in use, less the clipboard and undo copy
    std::int64_t clipboardSize = 0;  // heap bytes held by the clipboard and the undo copy
    std::int64_t largestBlock = 0;   // lockable memory, or the largest free system block
    std::int64_t recordBuffer = 0;   // RecordBufferSize + 2
    // Share of the bar below the lines: free / (free + heap bytes in use), 0 to 1.
    double freeShare = 0;
};

// The clipboard and the undo copy report the heap bytes they hold through this; 0 until set.
void SetCopyBytesSource(std::function<std::int64_t()> source);
std::int64_t CopyBytes();

MemoryFigures CurrentMemoryFigures();

// Line 0-4 of the window: label, kilobytes as "%5.1f", the unit "K" and blanks that cover a
// longer earlier value.
std::string MemoryWindowLine(const MemoryFigures& figures, int line);
// The same line as the window shows it on today's machines, where memory runs to gigabytes: the
// label and the value in KB, MB or GB with one decimal ("Free Memory = 23.0 GB").
std::string MemoryWindowFittedLine(const MemoryFigures& figures, int line);
// A byte count in the largest of KB, MB and GB that keeps it at 1.0 or more (KB below that).
std::string FittedSize(std::int64_t bytes);
inline constexpr int kMemoryWindowLines = 5;

// The idle work's look at memory every 500 ms: gives empty chunks back and redraws the Memory
// window when the free memory in whole kilobytes changed since the last look. True when it did.
bool MemoryHousekeeping();

}  // namespace velmora
