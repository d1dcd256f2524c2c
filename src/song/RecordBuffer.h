#pragma once
// The record buffer: the ring of raw MIDI bytes the engine fills while recording and the sysex
// librarian borrows. It is either the fixed 1,024-byte buffer or one large block sized from the
// free memory before recording. The engine writes at the descriptor's WritePointer and counts
// ByteCount up; the program reads with ReadRecordByte, which counts it down. Every change of the
// buffer's address, bounds or counters is made while the engine's buffer use is paused.
#include <cstdint>

#include "song/SharedBlocks.h"

namespace velmora {

inline constexpr std::uint32_t kFixedRecordBufferBytes = 1024;
inline constexpr std::int64_t kMaxLargeRecordBufferBytes = 1024000;
// No large buffer is made with this much lockable memory or less.
inline constexpr std::int64_t kMinLockableForRecordBuffer = 134000;

// How the record buffer reaches the engine. Start-up connects the engine's descriptor and
// operations; until then (and in tests that do not connect one) a descriptor of the buffer's own
// is used and pausing does nothing.
struct RecordBufferEngine {
    RecordDescriptor* descriptor = nullptr;
    void (*pause)() = nullptr;                                            // PauseRecordBuffer
    void (*resume)() = nullptr;                                           // ResumeRecordBuffer
    void (*setBounds)(std::uint8_t* start, std::uint8_t* end) = nullptr;  // SetRecordBuffer
    bool (*transportRunning)() = nullptr;  // TransportState::Mode != 0
};
void ConnectRecordBuffer(const RecordBufferEngine& engine);
RecordDescriptor& RecordBufferDescriptor();

// Sizing modes.
inline constexpr int kRecordBufferFixed = 0;   // back to the fixed buffer (loading, new song)
inline constexpr int kRecordBufferSysex = -1;  // 2/3 of free memory, for sysex reception
inline constexpr int kRecordBufferRecord = 2;  // 1/2 of free memory, before recording

// Sizes the buffer for `mode`; with limit64K the usable size stays below 64 KB. True when a large
// buffer is in use afterwards; when none can be had the fixed buffer stays.
bool SizeRecordBuffer(int mode, bool limit64K);
// Sizes the buffer to exactly `bytes` usable bytes (at least kMinRecordBufferBytes), whatever
// the free memory: a small ring for a take that is to fill it. False when no block can be had
// (the fixed buffer stays).
inline constexpr std::uint32_t kMinRecordBufferBytes = 16;
bool SizeRecordBufferTo(std::uint32_t bytes);
// Under memory pressure: back to the fixed buffer, freeing the large one. Nothing while the
// transport runs.
void ReleaseRecordBuffer();
// Empties the ring (before the transport starts without recording).
void ResetRecordBuffer();
// The next raw byte of the ring, or -1 when it is empty.
int ReadRecordByte();

// A read position of the ring, so recorded data can be read again from its start (one pass per
// record-enabled track).
struct RecordRingMark {
    std::uint8_t* readPointer = nullptr;
    std::uint32_t byteCount = 0;
};
RecordRingMark MarkRecordRing();
void RewindRecordRing(const RecordRingMark& mark);

// Usable bytes of the current buffer (1,024 for the fixed one).
std::uint32_t RecordBufferSize();
bool LargeRecordBufferExists();
bool LargeBufferReleased();
std::uint8_t* RecordBufferStart();
std::uint8_t* RecordBufferEnd();

// Back to the fixed buffer, freeing any large one, with no engine connected.
void ResetRecordBufferForTests();

}  // namespace velmora
