#pragma once
// The score the Notation Editor shows: the built and laid-out measures of its screen, kept from
// one paint to the next, so that after the editor's own edit only the measures the edit touched
// are built again instead of the whole screen.
#include "notation/BuildScore.h"
#include "notation/Score.h"

namespace velmora {

// What a shown score was built from; a score built from other values is built anew.
struct ShownScoreKey {
    int Track = -1;
    int FirstMeasure = 0;
    int Count = 0;
    int SplitPoint = 0;
    NotationSettings Settings;
    bool operator==(const ShownScoreKey& other) const;
};

class ShownScore {
public:
    // Builds and lays out the whole range; false when it cannot be built (the score is then
    // empty and no longer valid).
    bool Build(const ShownScoreKey& key);
    // Builds again song measures first ... last of the valid score: they are built with a
    // measure on each side, so that notes carried over a bar line and ties between measures come
    // out as a build of the whole range gives them, and the neighbours a tie reaches are taken
    // as well. The measures keep their places on the screen. A range outside the score changes
    // nothing; false when the measures cannot be built (the caller builds the whole score).
    bool Rebuild(int first, int last);
    // The measures built by the last Build or Rebuild (for the benchmark and tests).
    [[nodiscard]] int MeasuresBuilt() const { return built_; }

    [[nodiscard]] bool Valid() const { return valid_; }
    void Forget() { valid_ = false; }
    [[nodiscard]] const ShownScoreKey& Key() const { return key_; }
    ScoreList& Score() { return score_; }
    [[nodiscard]] const ScoreList& Score() const { return score_; }

private:
    ScoreList score_;
    ShownScoreKey key_;
    bool valid_ = false;
    int built_ = 0;
};

}  // namespace velmora
