#pragma once
// The program's side of the engine hold. While the engine runs (transport Mode other than
// stopped) every change of a track's or the conductor's measure list or measure bytes is made
// inside a TrackHold of that list; the engine does not read a held list. Holds nest. Lists of
// the clipboard and the undo copy are never read by the engine and take no hold.
namespace velmora {

// Whether a change of `list` needs the hold now.
bool NeedsEngineHold(int list);

class TrackHold {
public:
    explicit TrackHold(int list);
    ~TrackHold();
    TrackHold(const TrackHold&) = delete;
    TrackHold& operator=(const TrackHold&) = delete;

private:
    int list_;
    bool held_;
};

// Holds of `list` taken by TrackHolds now in force. The engine's hold count can be higher: the
// Track Editor's play switch turns a track off with a hold that lasts until it is turned on.
int EditHoldDepth(int list);

}  // namespace velmora
