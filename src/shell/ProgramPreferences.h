#pragma once
// The preferences as the running program holds them: at start-up the file's setup block, timer
// resolution, thru and click go to the engine's blocks; saving takes them back into the image
// read at start-up, whose other blocks stay as they were read.
#include "editors/StepEntry.h"
#include "engine/record/TranslateRecording.h"
#include "engine/transport/Transport.h"
#include "files/PreferencesFile.h"
#include "transform/Quantize.h"

namespace velmora {

// The image read at start-up (the defaults until then).
PreferencesImage& ProgramPreferences();
// Reads the file and applies it; the message to show (150, 180) or 0.
int LoadProgramPreferences(const std::string& path);
void ApplyPreferences(const PreferencesImage& image);
// The running program's values put into the image.
void CapturePreferences(PreferencesImage& image);
// The program's transport takes Key start, Auto return and Count in from the preferences read at
// start-up, and gives them back when they are written; nullptr when it is gone.
void KeepTransportSwitches(Transport* transport);
// The take's settings from the record filter, Multi Track Record and the keyboard's transport
// keys (while the song runs on its own clock).
RecordTake RecordTakeSettings(const PreferencesImage& image);
// The record filter's quantize settings, at 100 %.
QuantizeRun RecordQuantizeRun(const PreferencesImage& image);
// The eleven step keys of the keyboard setup as the editors' step entry takes them.
StepRemoteKeys ProgramStepRemoteKeys();

}  // namespace velmora
