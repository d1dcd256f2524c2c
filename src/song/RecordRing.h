#pragma once
// The record ring between the program thread and the engine thread: the program pauses the
// engine's use around every change of the buffer (song/RecordBuffer.h does so), the engine
// stores each recorded byte with EngineStoreRecordByte.
#include <cstdint>

namespace velmora {

void PauseRecordBuffer();
void ResumeRecordBuffer();
void SetRecordBuffer(std::uint8_t* start, std::uint8_t* end);
// Engine side: stores one recorded byte unless paused or full; false when it was dropped.
bool EngineStoreRecordByte(std::uint8_t byte);
// Engine side: stores a whole message (its time stamp with it) or, when the ring has no room for
// all of it, nothing; a refusal marks the ring as overflowed. Bytes already stored stay.
bool EngineStoreRecordBytes(const std::uint8_t* bytes, std::uint32_t count);
// A message was refused for want of room since the ring was last emptied or set.
bool RecordRingOverflowed();
void ClearRecordRingOverflow();
// Bytes the ring can hold (set by SetRecordBuffer); the engine never overwrites unread bytes.
std::uint32_t RecordRingCapacity();

}  // namespace velmora
