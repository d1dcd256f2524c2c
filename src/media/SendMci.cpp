/*
 * Runs a command string through the interpreter and logs it in order: the command before it is
 * sent, then any return text, then the text of the result code. The shared interpreter is made on
 * first use.
 */
#include "media/SendMci.h"

#include "media/SequencerOutput.h"
#include "platform/mci/WaveOutput.h"
#include "resources/StringTable.h"

namespace velmora {

MciResult SendMciCommand(MciInterpreter& mci, MciStatusLog& log, std::string_view text) {
    if (log.Options.LogStrings) log.Add(text, MciLogKind::Command);
    MciResult result = mci.Send(text);
    // Return text has no option of its own and is logged on every success that brings some.
    if (result.Ok() && !result.ReturnText.empty()) log.Add(result.ReturnText, MciLogKind::Return);
    if (!result.Ok() && log.Options.LogErrors)
        log.Add(LoadText(MciTextId(result.Code)), MciLogKind::Error);
    if (result.Ok() && log.Options.LogSuccesses)
        log.Add(LoadText(MciTextId(result.Code)), MciLogKind::Success);
    return result;
}

MciInterpreter& TheMciInterpreter() {
    static MciInterpreter mci(
        {}, {},
        MciOutputs{[](const std::string& file) { return OpenWaveOutput(file); },
                   OpenEngineSequencerOutput});
    return mci;
}

}  // namespace velmora
