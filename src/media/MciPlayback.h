#pragma once
// MCI during playback: the two Layout settings "P&lay MCI" (519) and "MCI Close All On &Stop"
// (520), kept in the preferences, and what playback does with them. An MCI marker the engine
// reached runs only while Play MCI is on and once the user has allowed MCI for the song's file;
// the log is emptied when playback starts; "close all" goes out when the transport stops.
#include <string>

#include "media/MciConsent.h"
#include "media/MciStatusLog.h"
#include "platform/mci/MciInterpreter.h"

namespace velmora {

struct MciPlayback {
    bool PlayMci = true;         // "P&lay MCI"
    bool CloseAllOnStop = true;  // "MCI Close All On &Stop"
};

MciPlayback& TheMciPlayback();

// What a marker reached during playback needs: the settings, the song's file (empty for a song
// never saved), the consent with its question, the interpreter and the log.
struct MciPlaybackParts {
    const MciPlayback& Settings;
    MciConsent& Consent;
    MciConsent::Question Ask;
    MciInterpreter& Mci;
    MciStatusLog& Log;
};

// Sends the marker's command when it may run; true when it was sent.
bool RunReachedMciMarker(const MciPlaybackParts& parts, const std::string& songPath,
                         const std::string& command);
// Playback starts: with Play MCI on the log is emptied.
void MciPlaybackStarts(const MciPlayback& settings, MciStatusLog& log);
// Whether a stop sends "close all": Play MCI and Close All On Stop both on.
bool MciClosesAllOnStop(const MciPlayback& settings);

}  // namespace velmora
