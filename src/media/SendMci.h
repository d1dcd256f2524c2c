#pragma once
// Sending one command string: it is logged, run by the interpreter, and its answer logged as the
// log options say (the string as kind 0, a device's return text as kind 3, the code's text as an
// error or a success).
#include <string_view>

#include "media/MciStatusLog.h"
#include "platform/mci/MciInterpreter.h"

namespace velmora {

MciResult SendMciCommand(MciInterpreter& mci, MciStatusLog& log, std::string_view text);

// The program's one interpreter: the wave device plays through the sound card, the sequencer
// through port B of the engine.
MciInterpreter& TheMciInterpreter();

}  // namespace velmora
