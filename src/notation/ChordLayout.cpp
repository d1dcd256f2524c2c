/*
 * Lays out one voice's notes in one staff column and stores the result in the measure's items.
 * LayoutChord sorts the notes low to high, makes an outer one the stem note, copies its stem
 * direction, value and dots to the rest, then moves heads apart for seconds. Accidentals come last
 * because the Stagger functions read the moved-head marks and the columns set along with them. On
 * a staff of two voices, StaggerVoiceAccidentals needs both voices laid out beforehand, since it
 * reuses those marks and replaces the columns.
 */
#include "notation/ChordLayout.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "notation/Voices.h"

namespace velmora {

namespace {

// A pair of accidentals is clear when the upper lies 6 or more steps above the lower.
bool Clear(const ScoreItem* lower, const ScoreItem* upper) {
    return upper->YPos >= lower->YPos + 6;
}
bool R(const ScoreItem* n) {
    return n->HeadRight();
}
bool L(const ScoreItem* n) {
    return n->HeadLeft();
}
void Col(ScoreItem* n, int column) {
    n->SetAccidentalColumn(column);
}

// A clear pair keeps its columns. Otherwise a moved head decides first; with no head moved and
// column 0 above, only the lower sign shifts: steps 4 and 8, both in column 0, end as 2 and 0.
void StaggerTwo(ScoreItem* b, ScoreItem* t) {
    if (Clear(b, t)) return;
    if (L(t)) {
        Col(t, 4), Col(b, 2);
    } else if (L(b)) {
        Col(t, 2), Col(b, 4);
    } else if (R(b)) {
        Col(t, t->AccidentalColumn() + 2);
    } else if (t->AccidentalColumn() != 0) {
        // The top note may already hold column 2 as the upper note of a second whose lower note
        // has no sign; this sign then goes to 4.
        Col(b, t->AccidentalColumn() + 2);
    } else {
        Col(b, b->AccidentalColumn() + 2);
    }
}

// The shared rules of three and four accidentals when the outer ones are clear of each other;
// m is the middle note (the third from the top for four), low2 the one that takes column 1 with t.
void StaggerClearOuter(ScoreItem* b, ScoreItem* m, ScoreItem* t, ScoreItem* low2) {
    if (R(t)) {
        if (!Clear(m, t)) Col(m, 2);
    } else if (R(m)) {
        if (!Clear(m, t)) Col(t, 3);
        if (!Clear(b, m)) Col(b, 4);
    } else if (L(m)) {
        if (Clear(m, t)) return;
        Col(t, 1), Col(low2, 1);
        // A middle sign within two steps of the top one goes one column further: with the middle
        // at 4, a top at 6 gives column 4, a top at 7 gives 3.
        Col(m, t->YPos < m->YPos + 3 ? 4 : 3);
    } else if (!Clear(m, t) || !Clear(b, m)) {
        Col(m, 2);
    }
}

// The first moved head found decides the columns, so the order of the tests matters. A note that a
// branch doesn't name keeps the column it came with.
void StaggerThree(ScoreItem* b, ScoreItem* m, ScoreItem* t) {
    if (!Clear(b, t)) {
        if (R(t)) {
            Col(m, 3), Col(b, 1);
        } else if (R(m)) {
            Col(t, 2), Col(b, 4);
        } else if (L(m)) {
            Col(t, 4), Col(m, 6), Col(b, 2);
        } else if (L(b)) {
            Col(m, 2), Col(b, 4);
        } else {
            // Steps 4, 6 and 8 with no head moved end here: 8 is less than 4 + 6, so the top
            // stays, the middle takes 4 and the bottom 2.
            Col(m, 4), Col(b, 2);
        }
        return;
    }
    StaggerClearOuter(b, m, t, b);
}

void StaggerFour(ScoreItem* b, ScoreItem* v, ScoreItem* u, ScoreItem* t) {
    if (!Clear(b, t)) {
        if (R(t)) {
            Col(u, 4), Col(v, 2), Col(b, 6);
        } else if (R(u)) {
            Col(t, 2), Col(b, 4);
        } else if (L(u)) {
            Col(t, 4), Col(u, 6), Col(v, 2);
        } else if (L(v)) {
            Col(u, 2), Col(b, 4);
        } else {
            Col(u, 4), Col(v, 2);
        }
        return;
    }
    // With the outer signs clear, only u is measured against its neighbours; v changes column only
    // when the head of u was moved left.
    StaggerClearOuter(b, u, t, v);
}

void Stagger(std::vector<ScoreItem*>& a) {
    if (a.size() == 2) {
        StaggerTwo(a[0], a[1]);
    } else if (a.size() == 3) {
        StaggerThree(a[0], a[1], a[2]);
    } else if (a.size() >= 4) {
        StaggerFour(a[0], a[1], a[2], a[3]);
    }
}

}  // namespace

void LayoutChord(ScoreMeasure& measure, int staff, int column, bool keepStems, bool beamAware,
                 bool keepLengths, bool keepColumns, int voice) {
    // 1. The live notes of the staff in the column.
    std::vector<ScoreItem*> notes;
    int beamed = 0;
    bool beamedUp = false;
    bool anyDotted = false;
    for (ScoreItem& it : measure.Items) {
        if (!it.Live() || !it.IsWrittenNote() || !it.InVoice(staff, voice) || it.XPos != column)
            continue;
        // Notes beyond the limit keep their earlier layout.
        if (static_cast<int>(notes.size()) == kMaxChordNotes) break;
        notes.push_back(&it);
        if (it.Has(kBeamed)) {
            ++beamed;
            if (!it.StemDown()) beamedUp = true;
        }
        it.Set(kStemless, false);
        it.SetHeadRight(false);
        it.SetHeadLeft(false);
        if (it.Dots() > 0) anyDotted = true;
    }
    // 2.
    if (notes.empty()) return;
    const int n = static_cast<int>(notes.size());
    // Step 5 applies this to the whole chord: without beamAware, a single unbeamed note takes the
    // beam from all the others.
    const bool allBeamed = beamed == n || (beamAware && beamed > 0);
    std::stable_sort(notes.begin(), notes.end(), [](const ScoreItem* a, const ScoreItem* b) {
        return a->DisplayPitch < b->DisplayPitch;
    });
    ScoreItem* low = notes.front();
    ScoreItem* high = notes.back();

    // 3. Stem direction.
    bool down = low->StemDown();
    const int side = VoiceStemSide(measure, staff, voice);
    if (!keepStems) {
        if (side != 0) {
            down = side < 0;
        } else if (allBeamed) {
            down = !beamedUp;
        } else {
            int dl = std::abs(low->YPos - kMiddleLine);
            int dh = std::abs(high->YPos - kMiddleLine);
            if (dl == 0 && dh == 0) {
                down = true;
            } else {
                // The note further from the middle line decides, the lower one on a tie: three
                // steps below and three above give a stem up.
                const ScoreItem* decider = (dl >= dh && dl > 0) ? low : high;
                down = decider->YPos >= kMiddleLine;
            }
        }
        low->SetStemDown(down);
        high->SetStemDown(down);
    }

    // 4. Stem length, counted from the stem note's head; 7 steps is the normal stem.
    ScoreItem* stem = down ? high : low;
    // The stem spans the chord plus 7, and values above 4 add a step each: heads at 2 and 6 with
    // value 5 give 4 + 7 + 1 = 12. A chord wholly above step 13 with its stem down is stretched to
    // reach step 6 instead: with the top at 17 and no extra, the length is 11.
    if (!keepLengths) {
        int v = stem->Value();
        int extra = v > 4 ? v - 4 : 0;
        int length;
        if (v < 2) {
            length = 0;
        } else if (low->YPos > 13) {
            length = down ? high->YPos + extra - 6 : 7 + extra;
        } else if (low->YPos < -1) {
            length = (!down && high->YPos < -1) ? 6 - low->YPos : high->YPos - low->YPos + 7;
        } else {
            length = high->YPos - low->YPos + 7 + extra;
        }
        stem->SetStemLength(length);
    }

    // 5. The other notes hang on the stem note's stem.
    std::vector<ScoreItem*> withAccidental;
    for (ScoreItem* it : notes) {
        if (it != stem) {
            it->SetStemDown(stem->StemDown());
            it->SetValue(stem->Value());
            it->SetDots(stem->Dots());  // one stem, one rhythm: the dots follow the value
            it->Set(kStemless, true);
            if (!keepLengths) it->SetStemLength(0);
        }
        // A lone note keeps its column, as Stagger does nothing for a single sign.
        if (n > 1 && !keepColumns) it->SetAccidentalColumn(0);
        it->SetHeadRight(false);
        it->SetHeadLeft(false);
        it->SetDotOffset(0);
        it->SetDotsRight(false);
        if (allBeamed) {
            it->Set(kBeamed, true);
        } else {
            it->Set(kBeamed, false);
            it->Set(kGroupLong, false);
        }
        if (it->Accidental() != kNoAccidental) withAccidental.push_back(it);
    }

    // 6. Seconds: one head of each pair moves to the other side of the stem.
    bool movedRight = false;
    // Both walks start at the stem note, so its head never moves. Skipping two notes after a pair
    // makes clusters alternate: at steps 4, 5 and 6 only the middle head moves, to the right with
    // the stem up, to the left with it down.
    if (!down) {
        for (int j = 0; j + 1 < n;) {
            if (notes[j + 1]->YPos == notes[j]->YPos + 1) {
                notes[j + 1]->SetHeadRight(true);
                movedRight = true;
                j += 2;
            } else {
                ++j;
            }
        }
    } else {
        for (int j = n - 1; j > 0;) {
            ScoreItem* upper = notes[j];
            ScoreItem* lower = notes[j - 1];
            if (lower->YPos == upper->YPos - 1) {
                lower->SetHeadLeft(true);
                if (!keepColumns && n > 1) {
                    if (lower->Accidental() != kNoAccidental) lower->SetAccidentalColumn(2);
                    // Set even when the upper note has no sign, because StaggerTwo looks at this
                    // column to place a lower sign.
                    upper->SetAccidentalColumn(2);
                    if (n > 2 && j >= 2) {
                        ScoreItem* below = notes[j - 2];
                        int gap = lower->YPos - below->YPos;
                        if ((gap == 1 || gap == 2) && below->Accidental() != kNoAccidental) {
                            below->SetAccidentalColumn(2);
                        }
                    }
                }
                j -= 2;
            } else {
                --j;
            }
        }
    }

    // 7. Dots, from the top down, each kept out of the space of the dot above it.
    if (anyDotted) {
        // High enough that the top dot is never pushed down. From then on it holds the step of the
        // last dot placed.
        int last = 3000;
        for (int j = n - 1; j >= 0; --j) {
            ScoreItem* it = notes[j];
            // Dots belong on odd steps, so a head on an even step gets its dot one higher. Heads
            // at 6, 5 and 4 get dots at 7, 5 and 3: the last would also land on 5 and is pushed
            // down by two.
            int off = (it->YPos % 2 == 0) ? 1 : 0;
            int step = it->YPos - last + off;
            if (step >= 0) {
                off = off - (step + 2);
                step = -2;
            }
            if (off < -6) {
                int room = -5 - off;
                // Only an even correction keeps the dot on an odd step. The offset ends at -6 or
                // -5, so the stored value, 6 higher, is not negative.
                off += room - (room % 2);
            }
            it->SetDotOffset(off + 6);
            last += step;
        }
        if (movedRight) {
            for (ScoreItem* it : notes) it->SetDotsRight(true);
        }
    }

    // 8. Accidental columns.
    if (!keepColumns) Stagger(withAccidental);
}

void StaggerVoiceAccidentals(ScoreMeasure& measure, int staff, int column) {
    std::vector<ScoreItem*> signs;
    bool voices[kVoiceCount] = {false, false};
    for (ScoreItem& it : measure.Items) {
        if (!it.Live() || !it.IsWrittenNote() || it.StaffIndex() != staff || it.XPos != column ||
            it.Has(kLTie) || it.Accidental() == kNoAccidental)
            continue;
        signs.push_back(&it);
        voices[it.VoiceIndex()] = true;
    }
    if (!voices[kFirstVoice] || !voices[kSecondVoice]) return;
    std::stable_sort(signs.begin(), signs.end(),
                     [](const ScoreItem* a, const ScoreItem* b) { return a->YPos < b->YPos; });
    // The columns chosen for each voice alone must go first, since StaggerTwo adds to the columns
    // it finds.
    for (ScoreItem* it : signs) it->SetAccidentalColumn(0);
    Stagger(signs);
}

}  // namespace velmora
