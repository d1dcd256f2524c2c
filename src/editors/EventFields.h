#pragma once
// The fields of an Event Editor row edited in place: their cells across the row, their ranges
// and values, the characters a cell takes and the reading of a cell's text when its field ends.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editors/EventList.h"

namespace velmora {

inline constexpr int kMaxEventFields = 10;  // a note's; 6 for a controller or key pressure, else 5
inline constexpr int kCellTextLimit = 4;    // characters a cell holds

struct EventField {
    int Low = 0;
    int High = 0;
    int Value = 0;
};

// The row's fields: measure + 1, beat + 1, clock, channel from 1, then by type the value
// fields (a note: pitch, on and off velocity, length in measures, beats and clocks).
std::vector<EventField> RowFields(const EventRow& row);
int FieldCount(int type);

// The x span [Left, Right) of field f's cell; the field whose cell holds x among the first
// `count`, or -1.
struct CellSpan {
    int Left = 0;
    int Right = 0;
};
CellSpan FieldCell(int field);
int FieldAt(int x, int count);

// A pitch field (a note's or key pressure's field 4) is edited as a pitch name; the pitch bend
// value (field 4) may be negative.
bool IsPitchField(int type, int field);
bool IsSignedField(int type, int field);

// Whether a typed character goes into the cell (Backspace is always taken by the caller):
// digits; in a pitch field also A-G, a-g, "#" and "-"; in a signed field "-". Anything else
// beeps.
bool CellTakes(int type, int field, char c);

// The cell's text for a value: "%d", or the pitch name.
std::string CellText(int type, int field, int value);

// Reading a cell when its field ends: empty text keeps the old value; a pitch field reads a
// pitch name, the others a number; text that reads as neither, or a value outside the field's
// range, is refused (a beep, the old value stays).
struct CellRead {
    bool Refused = false;
    int Value = 0;
};
CellRead ReadCell(int type, int field, const EventField& range, std::string_view text);

// A row's fields being edited: the values collected so far, and whether any changed (a change
// of fields 0-2 moves the event).
struct RowEdit {
    EventRow Row;
    std::vector<EventField> Fields;
    bool Changed = false;
    bool Moved = false;
};
RowEdit StartRowEdit(const EventRow& row);
// Stores a value read from a cell into field f; false when it is refused or f is no field.
bool SetRowField(RowEdit& edit, int field, std::string_view text);

}  // namespace velmora
