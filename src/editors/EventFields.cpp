/*
 * Turns a listed row into numbered fields with limits, and typed text back into checked numbers.
 * RowFields splits the row's clocks by its meter, and StartRowEdit keeps the result beside a copy
 * of the row. SetRowField then passes each finished cell through ReadCell and stores what is
 * accepted. The song is not touched here: the result is the collected values and two flags.
 */
#include "editors/EventFields.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "song/Pitch.h"
#include "song/TimeBase.h"

namespace velmora {
namespace {

// In field order, the left edge inside and the right edge outside. At x 99 and 127 there are
// one-pixel gaps where FieldAt finds no field.
constexpr std::array<CellSpan, kMaxEventFields> kCells = {{{31, 61},
                                                           {61, 79},
                                                           {79, 99},
                                                           {100, 127},
                                                           {128, 154},
                                                           {154, 180},
                                                           {180, 206},
                                                           {206, 238},
                                                           {238, 256},
                                                           {256, 280}}};

constexpr int kLastMeasure = 9999;

}  // namespace

// Has to agree with what RowFields builds: four shared fields, plus six for a note, two for a
// controller or key pressure and one for the others.
int FieldCount(int type) {
    if (type == kEventTypeNote) return 10;
    if (type == kEventTypeController || type == kEventTypeKeyPressure) return 6;
    return type >= kFirstEventType && type < kFirstEventType + kEventTypeCount ? 5 : 0;
}

std::vector<EventField> RowFields(const EventRow& row) {
    const int cpb = std::max(1, row.ClocksPerBeat);
    const int beats = std::max(1, row.ClocksPerMeasure / cpb);
    // With 240 clocks to the beat and 960 to the measure, time 500 becomes beat 3 (500 / 240 + 1),
    // clock 20.
    std::vector<EventField> f = {{1, kLastMeasure, row.Measure + 1},
                                 {1, beats, row.Time / cpb + 1},
                                 {0, cpb - 1, row.Time % cpb},
                                 {1, 16, (row.Status & 0x0F) + 1}};
    switch (row.Type) {
        case kEventTypeNote: {
            // A measure counts as at least one beat, so the divisor is never 0. At 960 and 240
            // clocks, length 1210 gives 1 measure; the remaining 250 give 1 beat and 10 clocks.
            const int cpm = std::max(cpb, row.ClocksPerMeasure);
            const int rest = row.Length % cpm;
            f.push_back({0, 127, row.Data1});
            f.push_back({1, 127, std::max<int>(1, row.Data2)});
            f.push_back({0, 127, row.OffVelocity});
            f.push_back({0, kLastMeasure, row.Length / cpm});
            f.push_back({0, beats - 1, rest / cpb});
            f.push_back({0, cpb - 1, rest % cpb});
            break;
        }
        case kEventTypeProgram:
            f.push_back({1, 128, row.Data1 + 1});
            break;
        case kEventTypePitchBend:
            // The lowest six bits are dropped: data bytes 0 and 64 make 8192, 8192 / 64 is 128,
            // and the field shows 0.
            f.push_back({-128, 127, (row.Data2 * 128 + row.Data1) / 64 - 128});
            break;
        case kEventTypeController:
        case kEventTypeKeyPressure:
            f.push_back({0, 127, row.Data1});
            f.push_back({0, 127, row.Data2});
            break;
        case kEventTypeChannelPressure:
            f.push_back({0, 127, row.Data1});
            break;
        default:
            return {};
    }
    return f;
}

CellSpan FieldCell(int field) {
    if (field < 0 || field >= kMaxEventFields) return {};
    return kCells[static_cast<std::size_t>(field)];
}

int FieldAt(int x, int count) {
    for (int f = 0; f < std::min(count, kMaxEventFields); ++f) {
        if (x >= kCells[static_cast<std::size_t>(f)].Left &&
            x < kCells[static_cast<std::size_t>(f)].Right)
            return f;
    }
    return -1;
}

bool IsPitchField(int type, int field) {
    return field == 4 && (type == kEventTypeNote || type == kEventTypeKeyPressure);
}

bool IsSignedField(int type, int field) {
    return field == 4 && type == kEventTypePitchBend;
}

bool CellTakes(int type, int field, char c) {
    if (c >= '0' && c <= '9') return true;
    if (IsPitchField(type, field))
        return (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g') || c == '#' || c == '-';
    return c == '-' && IsSignedField(type, field);
}

std::string CellText(int type, int field, int value) {
    return IsPitchField(type, field) ? FormatPitch(value) : std::to_string(value);
}

CellRead ReadCell(int type, int field, const EventField& range, std::string_view text) {
    // Longer text is cut before it is read; four characters are just enough for "-128".
    text = text.substr(0, kCellTextLimit);
    if (text.empty()) return {false, range.Value};
    std::optional<int> value;
    if (IsPitchField(type, field)) {
        value = ParsePitch(text);
    } else {
        for (char c : text)
            if (!CellTakes(type, field, c)) return {true, range.Value};
        value = ParseWholeNumber(text);
    }
    if (!value || *value < range.Low || *value > range.High) return {true, range.Value};
    return {false, *value};
}

RowEdit StartRowEdit(const EventRow& row) {
    return RowEdit{row, RowFields(row), false, false};
}

bool SetRowField(RowEdit& edit, int field, std::string_view text) {
    if (field < 0 || field >= static_cast<int>(edit.Fields.size())) return false;
    EventField& f = edit.Fields[static_cast<std::size_t>(field)];
    const CellRead read = ReadCell(edit.Row.Type, field, f, text);
    if (read.Refused) return false;
    // Compared with the last value collected, not the row's: typing a new value and then the old
    // one again leaves Changed set.
    if (read.Value != f.Value) {
        f.Value = read.Value;
        edit.Changed = true;
        if (field <= 2) edit.Moved = true;
    }
    return true;
}

}  // namespace velmora
