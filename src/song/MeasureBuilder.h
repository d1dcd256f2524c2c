#pragma once
// The measure builder: turns a stream of timed MIDI channel messages for one track into the
// events of that track's measures. Recording, the MIDI file reader, pasting by time and step
// entry all build through it.
//
//     MeasureBuilder builder(track);         // a track of the song (or a MeasureTarget)
//     builder.Feed(clock, bytes);            // or FeedMessage(clock, status, data1, data2),
//     ...                                    // or FeedNote for a note of known length
//     MeasureBuildStatus status = builder.Finish(endClock);
//
// Clocks are absolute: clocks at 240 per quarter note from the song's start, mapped to
// measures through the conductor (the last measure's length repeats past the song's end).
// Callers feed messages in time order; a message with a clock before the previous one is
// refused with OutOfOrder and nothing is changed. Several messages may share a clock.
//
// Notes: a note-on (velocity > 0) starts a note, a note-off or a note-on with velocity 0 ends
// the oldest sounding note of that pitch and channel (a note-off for none is ignored). A note
// keeps the velocity of its note-off as off velocity unless that is 0 (then 64). A note that
// runs over bar lines is written as tied pieces, one per measure (Attribute bit 0 on every
// piece but the last, bit 1 on every piece but the first). At most 64 notes sound at once; a
// note-on beyond that is dropped. Notes still sounding at Finish end at the finish clock (or
// at the last clock fed, when that is later), at least one clock long; a note fed whole with
// FeedNote ends at its own end, which note-offs do not change. Measures past the song's
// 9,999th are refused (TooManyMeasures); notes are cut at its end.
//
// Other channel messages (key pressure, controller, program, channel pressure, pitch bend)
// become short events; program change and channel pressure have Data2 0. Running status is
// kept across Feed calls; real-time bytes are skipped, system messages and their data are
// ignored.
//
// Each measure's new events are staged and written once, when the stream has moved past the
// measure: merged with the events the measure already holds (those first at equal times;
// removed events dropped, work marks cleared) into one new block. A failure stops the build:
// every later call returns the same status, measures already written stay, and notes already
// written as running on are ended at the last measure written, so the track stays well formed.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "song/MeasureBlock.h"
#include "song/TimeBase.h"
#include "song/TrackHold.h"
#include "song/TrackRecord.h"

namespace velmora {

enum class MeasureBuildStatus {
    Ok,
    OutOfMemory,      // 354 "Not enough memory."
    MeasureTooLarge,  // 106 "Exceeded allowable measure data length. ..."
    TooManyMeasures,  // 185 "This is beyond the maximum number of measures!"
    OutOfOrder,       // the message's clock lies before the previous one (not a build failure)
};

// The string number of a status's message (0 for Ok and OutOfOrder).
int MeasureBuildStatusText(MeasureBuildStatus status);

// The track being built and what the builder needs from the song around it.
struct MeasureTarget {
    TrackRecord* Track = nullptr;
    ConductorSource* Conductor = nullptr;
    // Makes measure n exist in the song and in the track (appending empty measures).
    std::function<bool(int n)> EnsureMeasure;
    // Optional, for a track that grows at its end (a file being read): makes the song (its
    // conductor) have measure n. With it the builder appends the track's new measures itself,
    // each block written once; without it EnsureMeasure makes them first, empty.
    std::function<bool(int n)> EnsureSongMeasure;
    // Brackets every change of the track's list or bytes (the engine's edit hold); optional.
    std::function<void()> Suspend;
    std::function<void()> Resume;
};

struct MeasureBuilderOptions {
    // Staging buffer size; 0 sizes it from free memory (half of it, 2,048 to 16,384 bytes).
    std::size_t StagingBytes = 0;
};

class MeasureBuilder {
public:
    static constexpr int kMaxSoundingNotes = 64;  // one bit each in a 64-bit mask

    // Builds into track 0-63 of the song: its record, the song's conductor, EnsureMeasure and
    // the engine hold; every change sets the song's modified flag.
    explicit MeasureBuilder(int track, MeasureBuilderOptions options = {});
    // Builds into any track record over any conductor.
    // Both allocate the staging buffer (the program has one, see StagingBuffer.h) and own it
    // until destroyed: nothing else may take it meanwhile. Status() is OutOfMemory when the
    // allocation fails.
    explicit MeasureBuilder(MeasureTarget target, MeasureBuilderOptions options = {});
    // Frees the staging buffer. A builder not finished leaves unwritten events unwritten.
    ~MeasureBuilder();
    MeasureBuilder(const MeasureBuilder&) = delete;
    MeasureBuilder& operator=(const MeasureBuilder&) = delete;

    // Raw MIDI bytes at one clock: one or more messages, running status allowed.
    MeasureBuildStatus Feed(std::int64_t clock, std::span<const std::uint8_t> bytes);
    // One channel message (status 0x80-0xEF; others are ignored). Sets the running status.
    MeasureBuildStatus FeedMessage(std::int64_t clock, std::uint8_t status, std::uint8_t data1,
                                   std::uint8_t data2 = 0);
    // A whole note: it starts at clock and ends length clocks later (at least 1) with the given
    // off velocity, whatever note-offs of its pitch come meanwhile; for callers that hold notes
    // with their lengths (pasting by time). An on velocity of 0 counts as 1.
    MeasureBuildStatus FeedNote(std::int64_t clock, std::uint8_t channel, std::uint8_t pitch,
                                std::uint8_t onVelocity, std::uint8_t offVelocity,
                                std::int64_t length);
    // Ends the sounding notes at endClock (whole notes at their own ends) and writes the last
    // measure.
    MeasureBuildStatus Finish(std::int64_t endClock);
    MeasureBuildStatus Finish() { return Finish(lastClock_); }

    [[nodiscard]] MeasureBuildStatus Status() const { return status_; }
    [[nodiscard]] int SoundingNotes() const { return soundingCount_; }
    [[nodiscard]] int DroppedNotes() const {
        return droppedNotes_;
    }  // note-ons beyond 64 sounding notes

private:
    struct Sounding {
        bool used = false;
        std::uint32_t age = 0;        // order of the note-ons, for the oldest match
        std::int64_t due = -1;        // end of a whole note; -1 for one ended by a note-off
        std::int64_t pieceStart = 0;  // absolute clock of the current piece's start
        std::uint32_t staged = 0;     // offset of the current piece in the staging buffer
        std::uint8_t status = 0, pitch = 0, onVelocity = 0, offVelocity = 0;
        // The pieces already written into the song, so that the note's off velocity reaches
        // all of them and a note ending exactly on a bar line can be closed there.
        struct Piece {
            MeasureBlock* block;
            std::uint32_t offset;
        };
        std::vector<Piece> written;
    };

    MeasureBuildStatus Message(std::int64_t clock, std::uint8_t status, std::uint8_t data1,
                               std::uint8_t data2);
    bool MoveTo(std::int64_t clock);
    bool CloseMeasure();
    void OpenMeasure();
    bool WriteMeasure();
    bool Stage(const void* event, std::size_t size);
    Sounding* NoteOn(std::int64_t clock, std::uint8_t status, std::uint8_t pitch,
                     std::uint8_t velocity, std::uint8_t offVelocity);
    bool EndDueNotes(std::int64_t clock);
    Sounding* NextDue();
    // Calls f for every slot in use (of those in use when the walk began).
    template <typename F>
    void ForEachSounding(F f) {
        for (std::uint64_t m = used_; m != 0; m &= m - 1) f(sounding_[std::countr_zero(m)]);
    }
    void NoteOff(std::int64_t clock, std::uint8_t status, std::uint8_t pitch,
                 std::uint8_t velocity);
    void EndNote(Sounding& note, std::int64_t clock, std::uint8_t velocity);
    void PatchWritten(Sounding& note, bool endsHere, std::uint8_t offVelocity);
    void Hold(bool on);
    MeasureBuildStatus Fail(MeasureBuildStatus status);
    std::uint8_t* AdvanceSlot(int measure);
    bool AppendEmptyMeasuresBefore(int measure);

    void Start(MeasureBuilderOptions options);

    int songList_ = -1;  // the song's list built into, or -1 for a MeasureTarget
    std::optional<SongConductor> songConductor_;
    std::optional<TrackHold> hold_;
    MeasureTarget target_;
    ConductorCursor cursor_;
    std::uint8_t* staging_ = nullptr;
    std::size_t stagingSize_ = 0;
    std::size_t staged_ = 0;
    Sounding sounding_[kMaxSoundingNotes];
    int soundingCount_ = 0;
    std::uint64_t used_ = 0;  // bit i: sounding_[i] is in use
    int wholeNotes_ = 0;      // sounding notes with a due end
    std::uint32_t nextAge_ = 0;
    int droppedNotes_ = 0;
    MeasureBuildStatus status_ = MeasureBuildStatus::Ok;
    std::int64_t lastClock_ = 0;
    bool finished_ = false;
    // Running status and a message not yet complete.
    std::uint8_t runningStatus_ = 0;
    std::uint8_t data_[2] = {0, 0};
    int dataCount_ = 0;
    // The link that leads to track measure slotMeasure_ (the list head for measure 0).
    std::uint8_t* slot_ = nullptr;
    int slotMeasure_ = 0;
};

}  // namespace velmora
