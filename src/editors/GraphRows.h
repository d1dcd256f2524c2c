#pragma once
// What the graph window shows of each data kind: its events, the value of an event, and the rows
// of its value axis. Rows are one pixel each, counted upward from the graph's bottom, and both
// ends of each range have a row: pitch bend rows 0-256 (64 apart, the top row 16383, the middle
// row 8192, no bend, the zero line), rows 0-127 for the seven-bit kinds, and tempo rows 0-290
// for tempos 10-300.
#include <cstdint>

namespace velmora {

enum class GraphKind {
    PitchBend = 0,
    ChannelPressure = 1,
    KeyPressure = 2,
    Modulation = 3,
    Controllers = 4,
    ProgramChange = 5,
    TempoMap = 6,
};
inline constexpr int kGraphKindCount = 7;
inline constexpr int kModulationController = 1;

GraphKind GraphKindOf(int number);  // 0-6, others held to it

// The rows of the value axis, and the row the bars stand on.
int GraphRowCount(GraphKind kind);
int GraphZeroRow(GraphKind kind);
// The value a row writes and the row a value is drawn on (each held to its range).
int RowValue(GraphKind kind, int row);
int ValueRow(GraphKind kind, int value);

// The status kind of the events shown (0xE0 ... 0xC0; 0 for the tempo map).
std::uint8_t GraphStatusKind(GraphKind kind);
// Whether a track event belongs to the graph: its status kind on any channel, and for the
// controllers (modulation included) only the number's, for key pressure only the key's. Live
// events only; with plainOnly, Flag 0 only (the selection's test).
bool GraphHasEvent(GraphKind kind, int number, const std::uint8_t* event, bool plainOnly);
// The value of one of the graph's events: the bend's 14 bits, the second data byte of key
// pressure and controllers, the first of the others.
int GraphEventValue(GraphKind kind, const std::uint8_t* event);

// The event the pencil writes at a time for a value: kind and channel (0-15) in its status,
// the number (controller or key) and the value in its data bytes, Flag 0.
struct GraphEventBytes {
    std::uint8_t Status = 0;
    std::uint8_t Data1 = 0;
    std::uint8_t Data2 = 0;
};
GraphEventBytes GraphEventFor(GraphKind kind, int channel, int number, int value);

}  // namespace velmora
