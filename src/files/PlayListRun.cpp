/*
 * Plays the open songs in turn as a state machine whose phase_ decides which events count. Play or
 * Start opens a run, PlayFrom finds and starts a song, SongEnded opens a wait, and Idle, Key,
 * NoteOn and Controller close it through Next, which plays on or calls End. startingSong_ holds
 * where to return and playing_ where to continue, so both must be set before End and Next rely on
 * them.
 */
#include "files/PlayListRun.h"

#include "resources/StringTable.h"
#include "resources/TextIds.h"

namespace velmora {

PlayListRun::PlayListRun(PlayListHost& host, const PlayListSettings& settings)
    : host_(host), settings_(settings) {}

void PlayListRun::Play(std::int64_t nowMs) {
    if (Active()) {
        host_.StopPlayback();
        End();
        return;
    }
    if (!host_.TransportStopped()) return;
    if (settings_.WaitBeforeFirst && settings_.WaitEnabled()) {
        // Recorded now so that End has a song to return to when the run is stopped during this
        // wait; Start records it afresh.
        startingSong_ = host_.CurrentSong();
        BeginWait(PlayListPhase::WaitingFirst, nowMs);
        host_.ShowRunning(true);
        return;
    }
    Start();
}

bool PlayListRun::Start() {
    // The song the run returns to is known before any switch, so that a run that finds nothing
    // to play goes back to where it was.
    startingSong_ = host_.CurrentSong();
    phase_ = PlayListPhase::Playing;
    host_.ShowRunning(true);
    if (!PlayFrom(host_.CurrentSong())) {
        End();
        return false;
    }
    // From here End returns to the first song that played: if songs 0 and 1 have no measures and 2
    // plays, that is 2.
    startingSong_ = playing_;
    return true;
}

bool PlayListRun::PlayFrom(int index) {
    for (int i = index; i >= 0 && i < host_.SongCount(); ++i) {
        // The current song needs no switch. A song without measures has already become current
        // when the next line passes over it.
        if (i != host_.CurrentSong() && !host_.SwitchToSong(i)) continue;
        if (!host_.CurrentSongHasMeasures()) continue;
        playing_ = i;
        phase_ = PlayListPhase::Playing;
        host_.StartPlayback();
        host_.SetTransportCaption(std::string(LoadText(kTextPlayListCaption)) +
                                  host_.CurrentSongTitle());
        return true;
    }
    return false;
}

void PlayListRun::BeginWait(PlayListPhase phase, std::int64_t nowMs) {
    phase_ = phase;
    // With nowMs 5000 and WaitMs 2000 the deadline is 7000, and Idle at exactly 7000 ends the
    // wait.
    deadline_ = nowMs + (settings_.Event == PlayListWait::Seconds ? settings_.WaitMs : 0);
}

void PlayListRun::SongEnded(std::int64_t nowMs) {
    if (phase_ != PlayListPhase::Playing) return;
    // Next refuses to go on from this wait while the transport runs.
    if (!host_.TransportStopped()) host_.StopPlayback();
    BeginWait(PlayListPhase::Waiting, nowMs);
}

void PlayListRun::Idle(std::int64_t nowMs) {
    if (!Waiting()) return;
    // The clock is the steady millisecond clock: a difference, never a wrapped absolute value.
    if (settings_.Event == PlayListWait::None ||
        (settings_.Event == PlayListWait::Seconds && nowMs - deadline_ >= 0))
        Next();
}

void PlayListRun::Key() {
    if (Waiting()) Next();
}

bool PlayListRun::NoteOn(int key) {
    if (!Waiting() || settings_.Event != PlayListWait::Note || key != settings_.WaitNote)
        return false;
    Next();
    return true;
}

bool PlayListRun::Controller(int number) {
    if (!Waiting() || settings_.Event != PlayListWait::Controller ||
        number != settings_.WaitController)
        return false;
    Next();
    return true;
}

void PlayListRun::Next() {
    if (phase_ == PlayListPhase::WaitingFirst) {
        Start();
        return;
    }
    // Only a run waiting between two songs goes on: the song before has ended and stopped.
    if (phase_ != PlayListPhase::Waiting || !host_.TransportStopped()) return;
    if (!PlayFrom(playing_ + 1)) End();
}

void PlayListRun::End() {
    if (phase_ == PlayListPhase::Idle) return;
    phase_ = PlayListPhase::Idle;
    if (startingSong_ >= 0 && startingSong_ < host_.SongCount() &&
        startingSong_ != host_.CurrentSong())
        host_.SwitchToSong(startingSong_);
    host_.SetTransportCaption(host_.CurrentSongTitle());
    host_.ShowRunning(false);
    playing_ = -1;
    startingSong_ = -1;
}

}  // namespace velmora
