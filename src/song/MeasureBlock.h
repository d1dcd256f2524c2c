#pragma once
// Measure blocks and the records stored in them. One block per measure, singly linked in
// measure order. Track measures hold events ended by the word 0xFFFF in the Time position;
// conductor measures hold one ConductorMeasure (and optional tempo changes).
#include <cstddef>
#include <cstdint>

#include "song/MidiMessages.h"
#include "song/SongRef.h"

namespace velmora {

inline constexpr std::uint16_t kEventEnd = 0xFFFF;  // terminator of a measure's events
inline constexpr int kNoteEventSize = 10;
inline constexpr int kShortEventSize = 6;
inline constexpr int kEmptyMeasureLength = 2;  // just the terminator
inline constexpr int kConductorDataLength = 16;
inline constexpr int kMaxDataLength = 65529;  // larger blocks no longer fit a 16-bit request

// Flag values of both event forms.
inline constexpr std::uint8_t kFlagPlain = 0;
inline constexpr std::uint8_t kFlagMarked = 1;
inline constexpr std::uint8_t kFlagRemoved = 3;  // 3 and 4: removed, still in the bytes
inline constexpr std::uint8_t kFlagRemovedLater = 4;

// Bits of NoteEvent::Attribute.
inline constexpr std::uint8_t kContinuesToNext = 0x01;
inline constexpr std::uint8_t kContinuedFromPrevious = 0x02;

#pragma pack(push, 1)
struct MeasureBlock {
    SongRef Next;              // next measure of the list, 0 in the last
    std::uint16_t DataLength;  // bytes of data behind this header

    std::uint8_t* Data() { return reinterpret_cast<std::uint8_t*>(this) + 6; }
    [[nodiscard]] const std::uint8_t* Data() const {
        return reinterpret_cast<const std::uint8_t*>(this) + 6;
    }
};

struct NoteEvent {  // Status kNoteOn + channel
    std::uint16_t Time;
    std::uint8_t Status;
    std::uint8_t Pitch;
    std::uint8_t OnVelocity;
    std::uint8_t OffVelocity;
    std::uint8_t Attribute;
    std::uint8_t Flag;
    std::uint16_t Duration;  // clocks of the piece inside this measure
};

struct ShortEvent {  // every other channel status, kKeyPressure to kPitchBend
    std::uint16_t Time;
    std::uint8_t Status;
    std::uint8_t Data1;
    std::uint8_t Data2;
    std::uint8_t Flag;
};

struct ConductorMeasure {
    std::uint16_t Tempo;  // quarter notes per minute at clock 0, 10-300
    std::uint16_t Reserved;
    std::uint16_t ClocksPerBeat;
    std::uint16_t ClocksPerMeasure;
    std::uint8_t MeterTop;     // 1-16
    std::uint8_t MeterBottom;  // 1, 2, 4, 8, 16, 32, 64
    float Seconds;             // real-time length of the measure
    std::uint8_t HasTempoChanges;
    std::uint8_t KeySignature;  // 0 none; 1-7 flats; 8-14 one to seven sharps
};

struct TempoChange {  // follows a ConductorMeasure when HasTempoChanges; ended by Clock 0xFFFF
    std::uint16_t Clock;
    std::uint16_t Tempo;
};
#pragma pack(pop)

// The conductor values of a song with no measures: tempo 120, 4/4 of quarter-note beats.
inline constexpr ConductorMeasure kDefaultConductorMeasure{120, 0, 240, 960, 4, 4, 2.0f, 0, 0};

static_assert(sizeof(MeasureBlock) == 6);
static_assert(sizeof(NoteEvent) == kNoteEventSize);
static_assert(offsetof(NoteEvent, Attribute) == 6);
static_assert(offsetof(NoteEvent, Flag) == 7);
static_assert(offsetof(NoteEvent, Duration) == 8);
static_assert(sizeof(ShortEvent) == kShortEventSize);
static_assert(offsetof(ShortEvent, Flag) == 5);
static_assert(sizeof(ConductorMeasure) == kConductorDataLength);
static_assert(offsetof(ConductorMeasure, Seconds) == 10);
static_assert(offsetof(ConductorMeasure, KeySignature) == 15);
static_assert(sizeof(TempoChange) == 4);

// Event access by raw address inside a measure's data.
inline bool IsNoteStatus(std::uint8_t status) {
    return StatusKind(status) == kNoteOn;
}
inline std::uint16_t EventTime(const std::uint8_t* e) {
    return static_cast<std::uint16_t>(e[0] | (e[1] << 8));
}
inline bool IsEventEnd(const std::uint8_t* e) {
    return EventTime(e) == kEventEnd;
}
inline int EventSize(const std::uint8_t* e) {
    return IsNoteStatus(e[2]) ? kNoteEventSize : kShortEventSize;
}
// The flag byte sits at a different offset in the two forms.
inline std::uint8_t& EventFlag(std::uint8_t* e) {
    return IsNoteStatus(e[2]) ? e[7] : e[5];
}
inline std::uint8_t EventFlag(const std::uint8_t* e) {
    return IsNoteStatus(e[2]) ? e[7] : e[5];
}
inline bool IsLive(const std::uint8_t* e) {
    return EventFlag(e) < kFlagRemoved;
}
// The event after e; the terminator returns itself.
inline std::uint8_t* NextEvent(std::uint8_t* e) {
    return IsEventEnd(e) ? e : e + EventSize(e);
}
inline const std::uint8_t* NextEvent(const std::uint8_t* e) {
    return IsEventEnd(e) ? e : e + EventSize(e);
}

inline ConductorMeasure* ConductorData(MeasureBlock* b) {
    return reinterpret_cast<ConductorMeasure*>(b->Data());
}
inline const ConductorMeasure* ConductorData(const MeasureBlock* b) {
    return reinterpret_cast<const ConductorMeasure*>(b->Data());
}
inline TempoChange* TempoChanges(MeasureBlock* b) {
    return reinterpret_cast<TempoChange*>(b->Data() + kConductorDataLength);
}
inline const TempoChange* TempoChanges(const MeasureBlock* b) {
    return reinterpret_cast<const TempoChange*>(b->Data() + kConductorDataLength);
}

}  // namespace velmora
