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
// Bytes the ring can hold (set by SetRecordBuffer); the engine never overwrites unread bytes.
std::uint32_t RecordRingCapacity();

}  // namespace velmora
