#pragma once
// A click in a cell of a Track Editor row: toggles the switches, or asks for the new name,
// channel and port, program, controller or value and stores it. Other windows and commands that
// toggle the same settings call it too. The questions are routines the window fills with its
// dialogs; tests answer them directly.
#include <functional>
#include <optional>
#include <string>

#include "resources/TextIds.h"
#include "tracks/DialogChecks.h"
#include "tracks/TrackEditorLayout.h"
#include "tracks/TrackSettings.h"

namespace velmora {

inline constexpr int kTrackNameLimit = 31;

struct TrackQuestions {
    // ENTERTEXT with the track's name; nothing when cancelled.
    std::function<std::optional<std::string>(int track, const std::string& name)> AskName;
    // ENTERCHAN (or MIXERCHAN when mixer lines exist).
    std::function<std::optional<ChannelPort>(int track, ChannelPort current)> AskChannel;
    // CVALUE: caption text, range, the value now (low for none when noneAllowed).
    std::function<std::optional<int>(int captionText, int low, int high, int current,
                                     bool noneAllowed)>
        AskValue;
    // CHANGE_VALUE_NAME for a controller number, with the controllers' names.
    std::function<std::optional<int>(int current)> AskControllerByName;
    // PROGCHANGE for the track (or MIXER for a mixer-line track); it stores what it chooses.
    std::function<void(int track)> ShowProgramDialog;
    std::function<void(int textId)> ShowMessage;
};

struct TrackClick {
    int Track = 0;
    int Column = 0;
    bool Shift = false;              // the Record column with Shift arms volume recording
    std::optional<int> SliderValue;  // a press on the Val column's slider
};

TrackRows TrackColumnAction(TrackEngine& engine, const TrackEditorSettings& settings,
                            const TrackQuestions& questions, const TrackClick& click);

}  // namespace velmora
