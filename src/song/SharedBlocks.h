#pragma once
// The blocks the program and the engine share. The engine thread and the program thread both
// touch TransportState, the record descriptor and the live values, so their fields are atomics.
// The track table lives in song memory (see GetTrackTable()); SetupBlock is stored whole in the
// preferences file and keeps its 16-byte layout. The song defines them so that it needs nothing
// from the engine; the engine reads and writes them through the same accessors.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "song/MidiMessages.h"
#include "song/TrackRecord.h"

namespace velmora {

// TransportState::Mode
inline constexpr std::uint16_t kModeStopped = 0;
inline constexpr std::uint16_t kModePlaying = 1;
inline constexpr std::uint16_t kModeRecording = 2;
inline constexpr std::uint16_t kModePunchRecording = 3;

// Bits of TransportState::SignalBits, raised by the engine, handled and cleared by the idle work.
inline constexpr std::uint8_t kSignalExternalStart = 0x01;
inline constexpr std::uint8_t kSignalSongEnd = 0x02;
inline constexpr std::uint8_t kSignalSongPosition = 0x04;
inline constexpr std::uint8_t kSignalTimeCodeStart = 0x08;

struct TransportState {
    std::atomic<std::uint16_t> Mode{0};
    std::atomic<std::uint16_t> Measure{0};  // current position, 0-based
    std::atomic<std::uint16_t> Beat{0};
    std::atomic<std::uint16_t> BeatClock{0};  // clock within the beat
    std::atomic<std::uint32_t> Smpte{0};      // packed time code of the position
    std::atomic<std::uint8_t> SyncPending{0};
    std::atomic<std::uint8_t> ThruMask{0xFF};  // 0xF0 rechannel to ThruChannel, 0xFF keep channels
    std::atomic<std::uint8_t> ThruChannel{0};
    std::atomic<std::uint8_t> ThruOn{0};
    std::atomic<std::uint16_t> PunchInMeasure{0};
    std::atomic<std::uint16_t> PunchOutMeasure{0};
    std::atomic<std::uint16_t> PunchInClock{0};
    std::atomic<std::uint16_t> PunchOutClock{0};
    std::atomic<std::uint8_t> ClickOn{0};
    std::atomic<std::uint8_t> ThruPort{0};
    std::atomic<std::uint16_t> StartMessage{
        kMidiStart};  // kMidiStart at the song's start, else kMidiContinue
    std::atomic<std::uint16_t> CountInClocks{0};
    std::atomic<std::uint16_t> SppRemainder{0};  // MIDI clocks (10 clocks each) past Spp
    std::atomic<std::uint16_t> Spp{0};           // sixteenths (60 clocks each)
    std::atomic<std::uint8_t> SignalBits{0};
    std::atomic<std::uint16_t> SongMeasureCount{0};
    std::atomic<std::uint16_t> SoloCount{0};

    void RaiseSignal(std::uint8_t bits) { SignalBits.fetch_or(bits); }
    // Returns whether any of the bits was set, clearing them; other bits are left alone.
    bool TakeSignal(std::uint8_t bits) { return (SignalBits.fetch_and(~bits) & bits) != 0; }
};

// SetupBlock::SmpteFormat
inline constexpr std::uint8_t kSmpte24 = 0;
inline constexpr std::uint8_t kSmpte25 = 1;
inline constexpr std::uint8_t kSmpte30 = 2;
inline constexpr std::uint8_t kDefaultFramesPerSecond = 30;
inline constexpr std::uint8_t kSmpte30Drop = 3;
inline constexpr std::uint8_t kNoDevice = 255;

#pragma pack(push, 1)
struct SetupBlock {
    std::uint8_t Reserved = 0;
    std::uint8_t RecordDevice = 0;  // input device index, 255 = none
    std::uint8_t SyncDevice = 0;
    std::uint8_t SendSync = 1;                // bit 0 port A, bit 1 port B
    std::uint8_t SyncSource = kSyncInternal;  // kSyncInternal, kSyncMidiClock, kSyncTimeCode
    std::uint8_t SmpteFormat = kSmpte30;
    std::uint8_t SyncInCopy = 0;
    std::uint8_t FramesPerSecond = kDefaultFramesPerSecond;
    std::uint32_t SmpteStart = 0;  // frame, second, minute, hour from the lowest byte up
    std::uint8_t PortADevice = 0;
    std::uint8_t PortBDevice = kNoDevice;
    std::uint16_t DropoutSeconds = 2;
};
#pragma pack(pop)
static_assert(sizeof(SetupBlock) == 16);
static_assert(offsetof(SetupBlock, SmpteStart) == 8);
static_assert(offsetof(SetupBlock, DropoutSeconds) == 14);

// Where the engine stores recorded bytes. The program changes WritePointer only while the
// engine's buffer use is paused (PauseRecordBuffer).
struct RecordDescriptor {
    std::atomic<std::uint8_t*> WritePointer{nullptr};
    std::atomic<std::uint32_t> ByteCount{0};  // written and not yet read
};

// The last value the engine sent for each track's "Val" column controller; 0xFF = none.
struct LiveValues {
    std::atomic<std::uint8_t> Track[kTrackCount];
    LiveValues() {
        for (auto& v : Track) v.store(0xFF);
    }
};

// Shared blocks, fetched at start-up in this order.
TrackRecord* GetTrackTable();  // 66 records; record 64 is a ConductorRecord
TransportState& GetTransportState();
SetupBlock& GetSetupBlock();
RecordDescriptor& GetRecordDescriptor();
LiveValues& GetLiveValues();

inline ConductorRecord& Conductor() {
    return *reinterpret_cast<ConductorRecord*>(GetTrackTable() + kConductorList);
}

}  // namespace velmora
