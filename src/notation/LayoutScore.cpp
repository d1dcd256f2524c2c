/*
 * Lays out a score in three sweeps, all working in place on the items of its measures. The first
 * sorts the notes into voices and lays out each measure, the second adds beams, and the last goes
 * over the columns of staves where the second voice has a stem side.
 */
#include "notation/LayoutScore.h"

#include <set>

#include "notation/Beams.h"
#include "notation/ChordLayout.h"
#include "notation/Transcription.h"
#include "notation/Voices.h"

namespace velmora {

void LayoutScore(ScoreList& score, const NotationSettings& settings) {
    const int count = score.Count();
    for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
        for (int i = 0; i < count; ++i) {
            ScoreMeasure* m = score.ScoreMeasureAt(i);
            // This step covers the items of both staves, so it runs in the upper pass alone;
            // repeated in the lower pass it would reset the upper staff's finished items.
            if (staff == kUpperStaff) {
                for (int idx = 0; idx < static_cast<int>(m->Items.size()); ++idx)
                    ResetItem(*m, idx);
                AssignVoices(*m, settings.TranscribeValue);
            }
            LayoutMeasure(score, i, staff, settings);
        }
    }
    for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
        for (int i = 0; i < count; ++i) BeamMeasure(*score.ScoreMeasureAt(i), staff);
    }
    // Last, the signs of a staff's two voices in one column are placed together.
    for (int i = 0; i < count; ++i) {
        ScoreMeasure& m = *score.ScoreMeasureAt(i);
        for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
            if (VoiceStemSide(m, staff, kSecondVoice) == 0) continue;
            // A set, so that a chord's shared XPos is handled once.
            std::set<int> columns;
            for (const ScoreItem& it : m.Items) {
                if (it.Live() && it.IsWrittenNote() && it.StaffIndex() == staff)
                    columns.insert(it.XPos);
            }
            for (int column : columns) StaggerVoiceAccidentals(m, staff, column);
        }
    }
}

}  // namespace velmora
