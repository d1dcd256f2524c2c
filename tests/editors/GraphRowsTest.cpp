// The graph window's value axis: both ends of every kind's range have a row, and the events of
// each kind are read and written with the right data bytes.
#include <gtest/gtest.h>

#include <array>

#include "editors/GraphRows.h"

namespace velmora {
namespace {

// Runs tables of cases through the functions that turn graph rows into event values and back, and
// through those that build, read and recognise event bytes. The first test goes from row to value
// and back at three points of each kind's axis. The second builds an event from a value, reads the
// value out again and asks whether the graph owns the event. The third puts ready-made events to
// that same ownership question, with and without marked events let in.
TEST(GraphRowsTest, BothEndsOfEveryRangeHaveARow) {
    // Rows count from 0 at the bottom, so the top one is rows - 1. Pitch bend has 64 values to a
    // row: row 128 gives 128 * 64 = 8192, while row 256 would give 16384 and is held to 16383. The
    // tempo map has a row for each tempo from 10 to 300, so row 110 gives 120.
    struct Case {
        GraphKind kind;
        int rows, zero, bottomValue, middleRow, middleValue, topValue;
    } cases[] = {
        {GraphKind::PitchBend, 257, 128, 0, 128, 8192, 16383},
        {GraphKind::ChannelPressure, 128, 0, 0, 64, 64, 127},
        {GraphKind::KeyPressure, 128, 0, 0, 64, 64, 127},
        {GraphKind::Modulation, 128, 0, 0, 64, 64, 127},
        {GraphKind::Controllers, 128, 0, 0, 64, 64, 127},
        {GraphKind::ProgramChange, 128, 0, 0, 64, 64, 127},
        {GraphKind::TempoMap, 291, 0, 10, 110, 120, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(GraphRowCount(c.kind), c.rows);
        EXPECT_EQ(GraphZeroRow(c.kind), c.zero);
        EXPECT_EQ(RowValue(c.kind, 0), c.bottomValue);
        EXPECT_EQ(RowValue(c.kind, c.middleRow), c.middleValue);
        EXPECT_EQ(RowValue(c.kind, c.rows - 1), c.topValue);
        EXPECT_EQ(RowValue(c.kind, c.rows + 40), c.topValue);  // held to the range
        EXPECT_EQ(RowValue(c.kind, -3), c.bottomValue);
        // Each end's value is drawn on its own row.
        EXPECT_EQ(ValueRow(c.kind, c.bottomValue), 0);
        // Rounding down would fail here for pitch bend: 16383 / 64 gives 255, but the top value
        // belongs on row 256.
        EXPECT_EQ(ValueRow(c.kind, c.topValue), c.rows - 1);
        EXPECT_EQ(ValueRow(c.kind, c.middleValue), c.middleRow);
    }
}

TEST(GraphRowsTest, EventsAreReadAndWrittenWithTheirKindsDataBytes) {
    // Pitch bend puts its low seven bits in data 1: 8192 is 64 * 128 + 0, so the bytes are 0 and
    // 64. The channel fills the low four bits of the status, as 0xA0 with channel 15 gives 0xAF.
    struct Case {
        GraphKind kind;
        int channel, number, value;
        std::array<int, 3> bytes;  // status, data 1, data 2
    } cases[] = {
        {GraphKind::PitchBend, 2, 0, 16383, {0xE2, 127, 127}},
        {GraphKind::PitchBend, 0, 0, 8192, {0xE0, 0, 64}},
        {GraphKind::ChannelPressure, 0, 0, 90, {0xD0, 90, 0}},
        {GraphKind::KeyPressure, 15, 61, 33, {0xAF, 61, 33}},
        {GraphKind::Modulation, 0, 99, 70, {0xB0, 1, 70}},  // always controller 1
        {GraphKind::Controllers, 1, 7, 100, {0xB1, 7, 100}},
        {GraphKind::ProgramChange, 9, 0, 127, {0xC9, 127, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const GraphEventBytes e = GraphEventFor(c.kind, c.channel, c.number, c.value);
        EXPECT_EQ((std::array<int, 3>{e.Status, e.Data1, e.Data2}), c.bytes);
        const std::uint8_t event[6] = {0, 0, e.Status, e.Data1, e.Data2, 0};
        // What the pencil writes reads back as the value (modulation from its second byte).
        EXPECT_EQ(GraphEventValue(c.kind, event), c.value);
        // The table's 99 shows that the number is ignored when modulation is written, so the
        // lookup is given the controller really used.
        const int number = c.kind == GraphKind::Modulation ? 1 : c.number;
        EXPECT_TRUE(GraphHasEvent(c.kind, number, event, true));
    }
}

TEST(GraphRowsTest, TheGraphsEventsAreOfItsKindNumberAndKeyOnAnyChannel) {
    struct Case {
        GraphKind kind;
        int number;
        std::array<std::uint8_t, 6> event;
        bool plain, live;
    } cases[] = {
        {GraphKind::Controllers, 7, {0, 0, 0xB3, 7, 1, 0}, true, true},
        {GraphKind::Controllers, 7, {0, 0, 0xB3, 10, 1, 0}, false, false},
        {GraphKind::Modulation, 0, {0, 0, 0xB0, 1, 1, 0}, true, true},
        {GraphKind::Modulation, 0, {0, 0, 0xB0, 2, 1, 0}, false, false},
        {GraphKind::KeyPressure, 60, {0, 0, 0xA0, 61, 1, 0}, false, false},
        {GraphKind::PitchBend, 0, {0, 0, 0xE5, 0, 64, 1}, false, true},   // marked: live, not plain
        {GraphKind::PitchBend, 0, {0, 0, 0xE5, 0, 64, 3}, false, false},  // removed
        {GraphKind::ChannelPressure, 0, {0, 0, 0xC0, 0, 0, 0}, false, false},
        {GraphKind::TempoMap, 0, {0, 0, 0xB0, 0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // True accepts only events whose last byte is 0; false also lets in a mark of 1, but not
        // 3.
        EXPECT_EQ(GraphHasEvent(c.kind, c.number, c.event.data(), true), c.plain);
        EXPECT_EQ(GraphHasEvent(c.kind, c.number, c.event.data(), false), c.live);
    }
}

}  // namespace
}  // namespace velmora
