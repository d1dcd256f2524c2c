#pragma once
// The Event Editor's list: the events of one track, one row each, in song order, as far as the
// filter shows their kind. A tied note is one row at its first piece, with its whole length;
// its continuation pieces have no row of their own. Rows are copies of the events' values,
// taken afresh whenever the list is drawn: nothing here keeps an address into a measure.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "song/Selection.h"

namespace velmora {

// The kinds of event the list shows, in the order of the filter, the palette and the bitmaps.
inline constexpr int kEventTypeNote = 3;
inline constexpr int kEventTypeProgram = 4;
inline constexpr int kEventTypePitchBend = 5;
inline constexpr int kEventTypeController = 6;
inline constexpr int kEventTypeChannelPressure = 7;
inline constexpr int kEventTypeKeyPressure = 8;
inline constexpr int kFirstEventType = kEventTypeNote;
inline constexpr int kEventTypeCount = 6;

// The type (3-8) of a channel status 0x90-0xEF; 0 for any other byte.
int EventTypeOf(std::uint8_t status);
// The status kind of a type (0x90 for a note ...), 0 for a number outside 3-8.
std::uint8_t StatusOfType(int type);

struct EventFilter {
    std::array<bool, kEventTypeCount> Shown{true, true, true, true, true, true};
    bool Shows(int type) const;
    bool operator==(const EventFilter&) const = default;
};

// A click on the filter's check box of a type: it turns the type on or off; with `only` (the
// dialog opened with Ctrl) the boxes act as radio buttons and the type becomes the only one shown.
void PressFilterBox(EventFilter& filter, int type, bool only);

// Whether the event at these bytes has a row: a live channel event of a shown type, and for a
// note not a continued piece.
bool IsListed(const EventFilter& filter, const std::uint8_t* event);

struct EventRow {
    int Measure = 0;
    int Time = 0;
    int Type = 0;
    std::uint8_t Status = 0;
    std::uint8_t Data1 = 0;  // a note's pitch
    std::uint8_t Data2 = 0;  // a note's on velocity
    std::uint8_t OffVelocity = 0;
    int Length = 0;  // a note's whole length over all its pieces, in clocks
    int ClocksPerBeat = 240;
    int ClocksPerMeasure = 960;
    int Index = 0;  // among the listed events of the track, from 0
};

// The number of listed events of a track.
int CountListed(int track, const EventFilter& filter);
// The index of the first listed event at or after (measure, clock); the count when none is.
int ListedIndexAt(int track, const EventFilter& filter, int measure, int clock);
// Up to `count` rows from listed event `first` on (a negative count: all to the track's end).
std::vector<EventRow> ListRows(int track, const EventFilter& filter, int first, int count);

// The texts of a row's columns as the window shows them: the position ("0001:01:000"), the
// channel from 1, and the data in parts (a note: pitch, on velocity, off velocity, length as
// measures, beats and clocks from 0).
struct EventRowTexts {
    std::string Position;
    std::string Channel;
    std::vector<std::string> Data;
};
EventRowTexts RowTexts(const EventRow& row);
// The one-word name of a type as velmora-cli writes and reads it ("note", "program",
// "pitch-bend", "controller", "channel-pressure", "key-pressure").
const char* TypeWord(int type);
// The row as one line: position, type word, channel and data, separated by single spaces.
std::string RowLine(const EventRow& row);

// The row selection as the song's selection: from the first row's position to the last one's
// on the track, owned by the Event Editor, listed events only. Rows need not be in order.
void SelectRows(int track, const EventFilter& filter, const EventRow& first, const EventRow& last);
// Select All of the Event Editor: the track from measure 0 to the last clock of its last
// measure, every pitch. False (nothing selected) when the song has no measures.
bool SelectAllEvents(int track, const EventFilter& filter);

}  // namespace velmora
