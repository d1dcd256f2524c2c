/*
 * Applies the two playback settings, held in one shared MciPlayback object; the functions that are
 * given the settings test PlayMci before anything else.
 */
#include "media/MciPlayback.h"

#include "media/SendMci.h"

namespace velmora {

MciPlayback& TheMciPlayback() {
    static MciPlayback settings;
    return settings;
}

bool RunReachedMciMarker(const MciPlaybackParts& parts, const std::string& songPath,
                         const std::string& command) {
    if (!parts.Settings.PlayMci) return false;
    // Comes after the PlayMci test, so that no question is put to the user while MCI playback is
    // off.
    if (!parts.Consent.MayRun(songPath, parts.Ask)) return false;
    SendMciCommand(parts.Mci, parts.Log, command);
    return true;
}

void MciPlaybackStarts(const MciPlayback& settings, MciStatusLog& log) {
    if (settings.PlayMci) log.Clear();
}

bool MciClosesAllOnStop(const MciPlayback& settings) {
    return settings.PlayMci && settings.CloseAllOnStop;
}

}  // namespace velmora
