#pragma once
// The transport's recording hooks over the song: the punch ties parked at the start of a punch
// take and put back at its stop, and the take turned into measures of the record tracks.
#include <functional>

#include "engine/record/TranslateRecording.h"
#include "engine/transport/Transport.h"

namespace velmora {

// `settings` gives the take's filter and options at the stop (the record filter dialog's);
// `recording` asks the questions and quantizes; `done` gets each take's outcome.
void UseSongRecording(Transport& transport, std::function<RecordTake()> settings,
                      RecordingHooks recording,
                      std::function<void(const RecordOutcome&)> done = {});

}  // namespace velmora
