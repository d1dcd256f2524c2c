/*
 * Hands the song's record buffer the ring's descriptor and control functions, plus a test that
 * treats every mode except stopped as running.
 */
#include "engine/record/RecordBufferConnection.h"

#include "song/RecordBuffer.h"
#include "song/RecordRing.h"
#include "song/SharedBlocks.h"

namespace velmora {

void ConnectEngineRecordBuffer() {
    ConnectRecordBuffer({&GetRecordDescriptor(), &PauseRecordBuffer, &ResumeRecordBuffer,
                         &SetRecordBuffer,
                         [] { return GetTransportState().Mode.load() != kModeStopped; }});
}

}  // namespace velmora
