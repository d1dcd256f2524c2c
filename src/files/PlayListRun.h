#pragma once
// A run of the Song Play List: the open songs played one after another from the current one,
// with the wait event awaited between two songs (and, when asked, before the first). It is a
// state machine over a narrow host (the open songs, the transport, the captions) and a
// millisecond clock the caller passes in, so that it runs the same in tests as on the desktop.
//
//   idle -> (waiting for the first song) -> playing song k -> waiting -> playing the next song
//   with measures -> ... -> idle, back at the song the run started from.
//
// One mechanism advances a run: the idle work calls Idle with the steady clock, which ends a
// seconds wait once its deadline has passed; a key, a MIDI event or no wait event end it there
// and then. A wait ends only between songs: a key pressed while a song plays does not skip it.
#include <cstdint>
#include <string>

#include "files/PlayListSettings.h"

namespace velmora {

class PlayListHost {
public:
    virtual ~PlayListHost() = default;
    [[nodiscard]] virtual int SongCount() const = 0;
    [[nodiscard]] virtual int CurrentSong() const = 0;
    // Makes song index current; false when it cannot be switched to.
    virtual bool SwitchToSong(int index) = 0;
    [[nodiscard]] virtual bool CurrentSongHasMeasures() const = 0;
    [[nodiscard]] virtual std::string CurrentSongTitle() const = 0;
    [[nodiscard]] virtual bool TransportStopped() const = 0;
    virtual void StartPlayback() = 0;
    virtual void StopPlayback() = 0;
    // The Transport window's caption: "Song Play List - " and the title while a run plays it,
    // the bare title otherwise.
    virtual void SetTransportCaption(const std::string& caption) = 0;
    // The Play button reads "Stop" while a run is on, "Play" otherwise.
    virtual void ShowRunning(bool running) = 0;
};

enum class PlayListPhase { Idle, WaitingFirst, Playing, Waiting };

class PlayListRun {
public:
    PlayListRun(PlayListHost& host, const PlayListSettings& settings);

    // The Play button: starts a run (after the wait before the first song when that is set), or,
    // while a run is on, stops it.
    void Play(std::int64_t nowMs);
    // StartPlayList: from the current song on, the first song with measures starts; false (and
    // the run ends) when there is none.
    bool Start();
    // The engine reached the song's end: the wait for the next song begins.
    void SongEnded(std::int64_t nowMs);
    // The idle work: no wait event ends a wait at once, the seconds event at its deadline.
    void Idle(std::int64_t nowMs);
    // A key pressed while the play list has the keyboard.
    void Key();
    // A note-on (key) or controller message (number) from MIDI input: true when it ended a wait.
    bool NoteOn(int key);
    bool Controller(int number);
    // NextSong: ends a wait; the next song with measures plays, or the run ends.
    void Next();
    // EndPlayList: back to the song the run started from.
    void End();

    [[nodiscard]] PlayListPhase Phase() const { return phase_; }
    [[nodiscard]] bool Active() const { return phase_ != PlayListPhase::Idle; }
    [[nodiscard]] bool Waiting() const {
        return phase_ == PlayListPhase::Waiting || phase_ == PlayListPhase::WaitingFirst;
    }
    [[nodiscard]] int StartingSong() const { return startingSong_; }
    [[nodiscard]] int PlayingSong() const { return playing_; }
    [[nodiscard]] std::int64_t Deadline() const { return deadline_; }

private:
    void BeginWait(PlayListPhase phase, std::int64_t nowMs);
    // From index on, the first song with measures becomes current and plays.
    bool PlayFrom(int index);

    PlayListHost& host_;
    const PlayListSettings& settings_;
    PlayListPhase phase_ = PlayListPhase::Idle;
    int startingSong_ = -1;
    int playing_ = -1;
    std::int64_t deadline_ = 0;
};

}  // namespace velmora
