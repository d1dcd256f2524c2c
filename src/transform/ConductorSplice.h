#pragma once
// Conductor measures first..last reworked as one change: they are taken out as drafts (with the
// measure after them, when the song has one, which some changes touch too), the command edits
// the drafts, and Commit writes them as new blocks in place of the old ones in one step under
// the engine hold. A command that stops before Commit (a question cancelled, a check failed)
// leaves the song as it was. After Rebar the drafts are measures of a new meter and Commit lays
// every track and marker into them by absolute clock (transform/Rebar.h).
#include <cstdint>
#include <vector>

#include "song/ConductorDraft.h"

namespace velmora {

enum class SpliceResult {
    Done,
    NoMemory,         // 354 "Not enough memory."
    TooManyMeasures,  // 185: the song would pass its 9,999th measure
    MeasureTooFull,   // 106: a re-laid measure would pass 64K of data
    TooManyNotes,     // 3230: more notes sound at once than a track can be re-laid with
};
// The message of a result (0 for Done).
int SpliceResultText(SpliceResult result);

class ConductorSplice {
public:
    // 0 <= first <= last < SongMeasureCount.
    ConductorSplice(int first, int last);

    [[nodiscard]] int First() const { return first_; }
    // The range's drafts, then the measure after the range when the song has one.
    std::vector<MeasureDraft>& Drafts() { return drafts_; }
    [[nodiscard]] int RangeCount() const { return rangeCount_; }
    [[nodiscard]] bool HasFollowing() const { return following_; }

    // Replaces the range's drafts by measures of the new meter (the rule of transform/Rebar.h).
    void Rebar(int top, int bottom, int beatClocks);
    [[nodiscard]] bool Rebarred() const { return rebarred_; }
    // Clocks by which the music after the range moves later.
    [[nodiscard]] std::int64_t Filling() const { return filling_; }

    // Writes the drafts into the song (and, after Rebar, the tracks and markers), recomputes
    // every measure's Seconds, refreshes the template and marks the song modified. Anything
    // but Done leaves the song as it was.
    SpliceResult Commit();

private:
    int first_;
    int rangeCount_;  // measures of the range as the drafts now hold them
    int oldRangeCount_;
    bool following_ = false;
    bool rebarred_ = false;
    std::int64_t oldClocks_ = 0;
    std::int64_t filling_ = 0;
    std::vector<MeasureDraft> drafts_;
};

}  // namespace velmora
