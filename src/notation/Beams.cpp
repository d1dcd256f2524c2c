/*
 * Joins the short notes of a staff's voice under beams and works out each beam's line, stems and
 * segments. BeamMeasure runs BeamVoice for each voice in use; that splits the entries into groups
 * by the meter, MakeBeam fixes the direction and the line of a group, and BeamSegments sets the
 * stems and cuts the line into levels. ReevaluateBeams rebuilds marked beams and enters
 * BeamSegments directly, with the old heights. Groups are lists of indices into the measure's
 * Items, so they hold only as long as no item is inserted.
 */
#include "notation/Beams.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "notation/ChordLayout.h"
#include "notation/Voices.h"

namespace velmora {

// Gives the clocks of one beat group and the rules for joining two of them. In 4/4 the unit is 960
// / 4 = 240 clocks, UnitLevel 1 (eighths) and GroupLimit 4. MeterTop 3 counts as compound too, but
// with a bottom of 4 or less that changes neither the unit nor the limit.
BeamGrouping BeamGroupingFor(const ScoreMeasure& measure) {
    BeamGrouping g;
    int n = measure.MeterTop;
    int d =
        measure.MeterBottom == 0 ? 4 : measure.MeterBottom;  // a damaged meter reads as quarters
    g.Compound = n >= 3 && n % 3 == 0;
    g.BeamGroupUnit = 960 / d;
    // Three beats of the meter make one unit: 6/8 with 720 clocks in the measure gives 720 / 2 =
    // 360.
    if (d > 4 && g.Compound) g.BeamGroupUnit = measure.ClocksPerMeasure / (n / 3);
    // A unit is at least a quarter long: 4/8 would give 960 / 8 = 120 and is raised to 240.
    if (g.BeamGroupUnit < 240) g.BeamGroupUnit = 240;
    switch (d) {
        case 8:
            g.UnitLevel = 2;
            break;
        case 16:
            g.UnitLevel = 3;
            break;
        case 32:
            g.UnitLevel = 4;
            break;
        default:
            g.UnitLevel = 1;
            break;
    }
    if (d == 8 || d == 16 || d == 32) {
        g.GroupLimit = g.Compound ? 6 : 2;
    } else {
        g.GroupLimit = n < 4 ? 2 : 4;
    }
    return g;
}

namespace {

bool StemmedNote(const ScoreItem& it) {
    return it.IsNote() && !it.Has(kStemless);
}

// Beams of an entry: 0 for a rest (or beyond the group); eighth 1, sixteenth 2, ...
int BeamLevel(const ScoreMeasure& m, const std::vector<int>& group, int i, bool keepShort) {
    if (i < 0 || i >= static_cast<int>(group.size())) return 0;
    const ScoreItem& it = m.Items[static_cast<std::size_t>(group[static_cast<std::size_t>(i)])];
    if (it.IsRest()) return 0;
    int c = it.Value() - 3;
    // With keepShort off, a note too long for a beam counts as level 1, so the main beam runs on
    // over it. With it on, such a note keeps its level of 0 or less.
    return (keepShort || c > 0) ? c : 1;
}

// Lowest and highest step of the notes of a voice of a staff in a column.
void ColumnRange(const ScoreMeasure& m, int staff, int voice, int column, int& lo, int& hi) {
    // When no head matches, lo stays above hi. Merging such a pair with min and max then changes
    // nothing.
    lo = 32767;
    hi = -32768;
    for (const ScoreItem& it : m.Items) {
        if (!it.Live() || !it.IsWrittenNote() || !it.InVoice(staff, voice) || it.XPos != column)
            continue;
        lo = std::min(lo, static_cast<int>(it.YPos));
        hi = std::max(hi, static_cast<int>(it.YPos));
    }
}

// Keeps a step within what the signed 8-bit YPos and EndY can hold.
int ClampStep(int step) {
    return step < -128 ? -128 : step > 127 ? 127 : step;
}

}  // namespace

// Needs the beam line in Segments[0] and the group in column order. Sets the stems and flags of
// the notes, rewrites the segments from the first one on and returns their number.
int BeamSegments(ScoreMeasure& m, ScoreItem& beam, const std::vector<int>& group, bool keepShort) {
    auto item = [&](int i) -> ScoreItem& {
        return m.Items[static_cast<std::size_t>(group[static_cast<std::size_t>(i)])];
    };
    const int count = static_cast<int>(group.size());
    bool longNote = false;
    for (int i = 0; i < count; ++i) {
        if (item(i).IsNote() && item(i).Value() <= 3) longNote = true;
    }
    // Stems follow the side of the beam line each head lies on.
    BeamSegment& main = beam.Segments[0];
    // Copied out because the first segment built below overwrites this same Segments[0] before the
    // line is put back into it.
    int x0 = main.XPos, x1 = main.EndX, y0 = main.YPos, y1 = main.EndY;
    bool first = true;
    bool tupletSet = false;
    // The low four bits hold the tuplet denominator and stay; the upper bits are built anew from
    // the stems.
    beam.BeamFlags &= 0x0F;
    for (int i = 0; i < count; ++i) {
        ScoreItem& it = item(i);
        if (!it.IsNote()) continue;
        // A voice of a two-voice staff keeps its stems on its own side.
        if (it.Value() > 3 && VoiceStemSide(m, it.StaffIndex(), it.VoiceIndex()) == 0) {
            int y = y0;
            if (x1 != x0) {
                // Height of the line at this column, rounded to the nearest step with halves away
                // from zero, so rising and falling beams mirror each other. From 10 to 12 over 4
                // columns, column 1 gives (2 + 2) / 4 = 1, so 11; from 10 to 8 it gives 9.
                int num = (y1 - y0) * (it.XPos - x0);
                int den = x1 - x0;
                y = y0 + (num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den));
            }
            // Higher steps have larger numbers, so a line below the head means a stem pointing
            // down.
            it.SetStemDown(y < it.YPos);
        }
        if (first) {
            if (it.StemDown()) beam.BeamFlags |= kBeamStemsDown;
            first = false;
        }
        it.Set(kBeamed, true);
        it.Set(kGroupLong, false);
        if (it.Value() > 3 && !longNote) it.SetStemLength(0);
        // The first tuplet note in the group sets the denominator; the mask keeps the upper bits,
        // which may already hold the stem direction.
        if (!tupletSet && it.TupletRatio != 0) {
            beam.BeamFlags =
                static_cast<std::uint8_t>((beam.BeamFlags & 0xF0) | it.TupletDenominator());
            tupletSet = true;
        }
    }

    // Segments, level by level.
    int segments = 0;
    int level = 1;
    int i = 0;
    auto anyAtLevel = [&](int lv) {
        for (int k = 0; k < count; ++k) {
            if (BeamLevel(m, group, k, keepShort) >= lv) return true;
        }
        return false;
    };
    // Each level is scanned from the first entry on, and each run of entries with at least that
    // many beams becomes a segment. Sixteenth, eighth, sixteenth have levels 2, 1, 2: one segment
    // over all three, then a hook at each end, three in all.
    while (segments < kMaxBeamSegments && anyAtLevel(level)) {
        // With keepShort off, a rest is not skipped and can open a segment.
        while (i < count && BeamLevel(m, group, i, keepShort) < level &&
               !(item(i).IsRest() && !keepShort)) {
            ++i;
        }
        if (i >= count) {
            ++level;
            i = 0;
            continue;
        }
        BeamSegment& seg = beam.Segments[static_cast<std::size_t>(segments)];
        ScoreItem& start = item(i);
        int startColumn = start.XPos;
        bool startDown = start.IsNote() && start.StemDown();
        std::uint8_t flags = startDown ? kSegmentFirstDown : 0;
        start.ValueCode &= static_cast<std::uint8_t>(~kOppositeStem);
        int k = i + 1;
        // A rest has level 0 and does not break the run; a note with fewer beams than this level
        // does.
        while (k < count && (BeamLevel(m, group, k, keepShort) == 0 ||
                             BeamLevel(m, group, k, keepShort) >= level))
            ++k;
        int lastTaken = k - 1;
        int lastNote = -1;
        for (int j = i; j <= lastTaken; ++j) {
            if (item(j).IsNote()) lastNote = j;
        }
        // Only notes strictly inside the run are marked, when their stem points the other way from
        // that of the first entry.
        for (int j = i + 1; j < lastTaken; ++j) {
            ScoreItem& it = item(j);
            if (it.IsNote() && it.StemDown() != startDown) it.ValueCode |= kOppositeStem;
        }
        // Rests at the end of the run are left out, so the segment ends at its last note. Without
        // a later note it has no width and becomes a hook.
        int endColumn = lastNote > i ? item(lastNote).XPos : startColumn;
        if (start.IsRest() && !keepShort) startColumn = endColumn;
        std::uint8_t levelByte = static_cast<std::uint8_t>(level & 0x3F);
        const bool endsGroup = lastTaken >= count - 1;
        if (startColumn == endColumn) {
            levelByte |= kSegmentHook;
            bool left;
            int mine = BeamLevel(m, group, i, keepShort);
            if (lastTaken == i) {
                // A lone entry hooks left when the next one has more beams, when it ends the
                // group, or when the one before has exactly one beam fewer. Levels 1, 2, 1
                // therefore give the middle note a left hook, while a first note followed by fewer
                // beams hooks right.
                left = BeamLevel(m, group, i + 1, keepShort) > mine || endsGroup ||
                       (i > 0 && BeamLevel(m, group, i - 1, keepShort) == mine - 1);
            } else {
                left =
                    endsGroup || (i > 0 && BeamLevel(m, group, lastTaken + 1, keepShort) <= level);
            }
            if (left) levelByte |= kSegmentHookLeft;
        }
        if (lastNote >= 0 && item(lastNote).StemDown()) flags |= kSegmentLastDown;
        seg.XPos = static_cast<std::uint8_t>(startColumn);
        seg.EndX = static_cast<std::uint8_t>(endColumn);
        seg.LevelByte = levelByte;
        seg.SegmentFlags = flags;
        seg.Level = static_cast<std::uint8_t>(level);
        if (segments == 0) {
            // The main beam keeps the geometry of the beam line.
            seg.XPos = static_cast<std::uint8_t>(x0);
            seg.EndX = static_cast<std::uint8_t>(x1);
            seg.YPos = static_cast<std::int8_t>(y0);
            seg.EndY = static_cast<std::int8_t>(y1);
        }
        ++segments;
        if (endsGroup) {
            ++level;
            i = 0;
        } else {
            i = lastTaken + 1;
        }
    }
    if (longNote && segments > 0) {
        beam.Segments[0].SegmentFlags |= kSegmentGroupLong;
        for (int k = 0; k < count; ++k) {
            if (item(k).IsNote()) item(k).Set(kGroupLong, true);
        }
    }
    beam.SegmentCount = static_cast<std::uint8_t>(segments);
    return segments;
}

// Builds a new beam item for the group without adding it to the measure. Returns 0, with the notes
// and the beam untouched, when fewer than two entries have stems.
int MakeBeam(ScoreMeasure& m, const std::vector<int>& group, int low, int high, ScoreItem& beam) {
    // The clearance is taken over the heads of the group's own columns, so a note that broke the
    // group before never lifts this beam, and a head on step 0 is no "no note" mark.
    (void)low;
    (void)high;
    auto item = [&](int idx) -> ScoreItem& { return m.Items[static_cast<std::size_t>(idx)]; };
    int first = -1, last = -1;
    for (int idx : group) {
        if (!StemmedNote(item(idx))) continue;
        if (first < 0) first = idx;
        last = idx;
    }
    if (first < 0 || first == last) return 0;

    // Direction: the stems agree, or the head farthest from the middle line decides.
    bool allUp = true, allDown = true;
    int farthest = -1, farDistance = -1;
    for (int idx : group) {
        const ScoreItem& it = item(idx);
        if (!StemmedNote(it)) continue;
        if (it.StemDown())
            allUp = false;
        else
            allDown = false;
        int dist = std::abs(it.YPos - kMiddleLine);
        // The strict comparison lets the earlier note win when two are equally far away.
        if (dist > farDistance) {
            farDistance = dist;
            farthest = idx;
        }
    }
    bool down;
    const int side = VoiceStemSide(m, item(first).StaffIndex(), item(first).VoiceIndex());
    if (side != 0) {
        down = side < 0;
    } else if (allUp) {
        down = false;
    } else if (allDown) {
        down = true;
    } else {
        // With mixed stems, heads 2 steps above and 3 below the middle line turn the stems up,
        // because the lower one is farther. If all heads lie on the line, they go up as well.
        down = farDistance > 0 && item(farthest).YPos >= kMiddleLine;
    }
    ScoreItem& f = item(first);
    ScoreItem& l = item(last);
    // Only the first note is turned here. BeamSegments turns the others by the side of the line
    // they lie on, except in a voice with a fixed stem side.
    f.SetStemDown(down);
    int staff = f.StaffIndex();
    const int voice = f.VoiceIndex();
    for (int idx : group) {
        item(idx).Set(kBeamed, true);
        item(idx).SetStaff(staff);
    }

    // Ends, slope at most two steps, clearance over every head, never inside the staff's middle.
    int lo0, hi0, lo1, hi1;
    ColumnRange(m, staff, voice, f.XPos, lo0, hi0);
    ColumnRange(m, staff, voice, l.XPos, lo1, hi1);
    // The group's extremes, over every head of the group's columns.
    int groupLow = 32767, groupHigh = -32768;
    for (int idx : group) {
        int lo, hi;
        ColumnRange(m, staff, voice, item(idx).XPos, lo, hi);
        groupLow = std::min(groupLow, lo);
        groupHigh = std::max(groupHigh, hi);
    }
    int start, end;
    // The slope is limited first, then both ends move together, which keeps it. Highest heads of 0
    // and 5 at the two ends give 7 and 12, then 10 and 12, and clearing the head at 5 by 7 steps
    // lifts the line to 12 and 14.
    if (!down) {
        start = hi0 + 7;
        end = hi1 + 7;
        if (end > start + 1) start = end - 2;
        if (start > end + 1) end = start - 2;
        while (start < groupHigh + 7 || end < groupHigh + 7) ++start, ++end;
        // Flattening to 6 cannot bring the line too close to a head: the clearance already holds,
        // so an end below 6 means no head is above step -2.
        if (start < 6 || end < 6) start = end = 6;
    } else {
        start = lo0 - 6;
        end = lo1 - 6;
        if (end > start + 1) end = start + 2;
        if (start > end + 1) start = end + 2;
        while (start > groupLow - 7 || end > groupLow - 7) --start, --end;
        if (start > 7 || end > 7) start = end = 7;
    }

    // Clears whatever the caller's item held, so marks and segments of an earlier beam do not
    // carry over.
    beam = ScoreItem{};
    beam.Time = f.Time;
    beam.Status = kItemBeam;
    beam.SetStaff(staff);
    beam.SetVoice(voice);
    beam.BeamFlags = static_cast<std::uint8_t>(f.TupletDenominator());
    BeamSegment& main = beam.Segments[0];
    main.XPos = f.XPos;
    main.EndX = l.XPos;
    main.YPos = static_cast<std::int8_t>(ClampStep(start));
    main.EndY = static_cast<std::int8_t>(ClampStep(end));
    main.EndTime = item(group.back()).Time;
    return BeamSegments(m, beam, group, true);
}

namespace {

// Walks the voice's entries in item order and closes a group at each break. One entry per column
// goes into the group, and sum adds up the clocks of the columns before the current one.
void BeamVoice(ScoreMeasure& m, int staff, int voice) {
    const BeamGrouping g = BeamGroupingFor(m);
    std::vector<int> entries;
    for (int idx = 0; idx < static_cast<int>(m.Items.size()); ++idx) {
        const ScoreItem& it = m.Items[static_cast<std::size_t>(idx)];
        if (it.Live() && it.InVoice(staff, voice) && (it.IsWrittenNote() || it.IsRest()))
            entries.push_back(idx);
    }
    auto item = [&](int idx) -> ScoreItem& { return m.Items[static_cast<std::size_t>(idx)]; };

    // Finished beams wait here until all groups are closed, because inserting them earlier could
    // shift the items that entries and group refer to by index.
    std::vector<ScoreItem> beams;
    std::vector<int> group;
    std::set<int> seen;
    int sum = 0;
    int lastColumn = -1;
    // Larger than any unit in a measure, so the first entry does not count as crossing into a new
    // unit.
    int lastUnit = 32000;
    int prevLevel = 0;
    bool prevTuplet = false;
    int low = 32767, high = -32768;
    int tuplets = 0;
    auto closeGroup = [&]() {
        if (group.size() >= 2) {
            ScoreItem beam;
            if (MakeBeam(m, group, low, high, beam) > 0) beams.push_back(beam);
        }
        group.clear();
        low = 32767;
        high = -32768;
        tuplets = 0;
    };

    for (std::size_t e = 0; e < entries.size(); ++e) {
        ScoreItem& it = item(entries[e]);
        seen.insert(it.XPos);
        if (it.IsNote() && it.Has(kStemless)) {
            high = std::max(high, static_cast<int>(it.YPos));
            low = std::min(low, static_cast<int>(it.YPos));
            continue;
        }
        // Further notes of a chord share the column, so they neither count time again nor join the
        // group a second time.
        if (it.XPos != lastColumn) {
            int level = it.IsRest() ? -1 : it.Value() - 3;
            int unit = sum / g.BeamGroupUnit;
            bool brk = false;
            if (unit > lastUnit + 1) {
                brk = true;
            } else if (unit == lastUnit + 1) {
                // A group may run on only from an even unit into the odd one after it. In 4/4
                // beats 1 and 2 can share a beam, and so can 3 and 4, but 2 and 3 cannot.
                bool keep = unit % 2 == 1 && level == prevLevel && prevLevel == g.UnitLevel &&
                            static_cast<int>(group.size()) < g.GroupLimit && !prevTuplet &&
                            !it.Has(kLTie);
                if (keep) {
                    // The notes still to come must fill the group's room with plain notes of the
                    // unit.
                    int room = g.GroupLimit - static_cast<int>(group.size());
                    // With two eighths in the group and a limit of 4, two more plain eighths must
                    // follow, counting the current one. An eighth and two sixteenths stop the
                    // count with room 1 left, so the beam breaks at the beat.
                    for (std::size_t a = e; a < entries.size() && room > 0; ++a) {
                        const ScoreItem& ahead = item(entries[a]);
                        if (ahead.IsRest()) break;
                        if (ahead.Has(kStemless)) continue;
                        if (ahead.Value() != g.UnitLevel + 3 || ahead.TupletRatio != 0 ||
                            ahead.Dots() != 0)
                            break;
                        --room;
                    }
                    keep = room == 0;
                }
                if (!keep) brk = true;
            }
            // Rests have level -1 and quarters 0: they close the group and, failing the level test
            // below, do not open a new one.
            if (level < 1) brk = true;
            // A tuplet fills its group: with a denominator of 3, the fourth tuplet note starts the
            // next beam, so two triplets in a row stay apart.
            if (it.TupletRatio != 0 && it.TupletDenominator() > 0 &&
                tuplets >= it.TupletDenominator())
                brk = true;
            if (brk) closeGroup();
            lastUnit = unit;
            prevLevel = level;
            prevTuplet = it.TupletRatio != 0;
            if (level >= 1) {
                group.push_back(entries[e]);
                if (it.TupletRatio != 0) ++tuplets;
            }
            sum += ValueClocks(it);
            lastColumn = it.XPos;
        }
        if (it.IsNote()) {
            high = std::max(high, static_cast<int>(it.YPos));
            low = std::min(low, static_cast<int>(it.YPos));
        }
    }
    // No later entry closes the last group, so it has to be done here.
    closeGroup();

    for (const ScoreItem& beam : beams) {
        int segs = beam.SegmentCount;
        ScoreItem& placed = InsertItemAt(m, beam.Time);
        placed = beam;
        placed.SegmentCount = static_cast<std::uint8_t>(segs);
    }
    if (!beams.empty()) {
        // Runs after the beams are in place and covers the columns of the whole voice, not only
        // the beamed ones.
        for (int column : seen) LayoutChord(m, staff, column, false, true, false, false, voice);
    }
}

}  // namespace

void BeamMeasure(ScoreMeasure& m, int staff) {
    BeamVoice(m, staff, kFirstVoice);
    // The second voice is beamed only where it has a stem side of its own.
    if (VoiceStemSide(m, staff, kSecondVoice) != 0) BeamVoice(m, staff, kSecondVoice);
}

void ReevaluateBeams(ScoreMeasure& m) {
    // Each pass rebuilds one marked beam; a rebuilt beam is unmarked, so the loop ends.
    for (;;) {
        int b = -1;
        for (int idx = 0; idx < static_cast<int>(m.Items.size()); ++idx) {
            const ScoreItem& it = m.Items[static_cast<std::size_t>(idx)];
            if (it.Live() && it.IsBeam() && (it.ItemMarks & kMarkReevaluate)) {
                b = idx;
                break;
            }
        }
        if (b < 0) return;
        // A copy, since the rebuilt beam may have to be inserted at another place in Items.
        ScoreItem beam = m.Items[static_cast<std::size_t>(b)];
        const int staff = beam.StaffIndex();
        const int voice = beam.VoiceIndex();
        const int x0 = beam.Segments[0].XPos, x1 = beam.Segments[0].EndX;
        std::vector<int> gathered;
        bool keepShort = true;
        for (int idx = 0; idx < static_cast<int>(m.Items.size()); ++idx) {
            ScoreItem& it = m.Items[static_cast<std::size_t>(idx)];
            if (!it.Live() || !it.InVoice(staff, voice) || it.XPos < x0 || it.XPos > x1) continue;
            if (it.IsRest()) {
                gathered.push_back(idx);
                keepShort = false;
            } else if (it.IsWrittenNote() && !it.Has(kStemless)) {
                // Only notes that still carry the beamed flag come back under the beam, so
                // clearing the flag beforehand takes a note out of it.
                if (it.Has(kBeamed)) {
                    gathered.push_back(idx);
                    if (it.Value() <= 3) keepShort = false;
                } else {
                    it.Set(kBeamed, false);
                    it.Set(kGroupLong, false);
                }
            }
        }
        // BeamSegments needs column order, which item order need not give; the stable sort keeps
        // entries of one column in their order.
        std::stable_sort(gathered.begin(), gathered.end(), [&](int a, int c) {
            return m.Items[static_cast<std::size_t>(a)].XPos <
                   m.Items[static_cast<std::size_t>(c)].XPos;
        });
        ScoreItem& old = m.Items[static_cast<std::size_t>(b)];
        // A beam needs entries in at least two different columns. YPos and EndY keep their old
        // values, and only the columns and times of the ends are set anew.
        if (gathered.size() >= 2 && m.Items[static_cast<std::size_t>(gathered.front())].XPos !=
                                        m.Items[static_cast<std::size_t>(gathered.back())].XPos) {
            const ScoreItem& f = m.Items[static_cast<std::size_t>(gathered.front())];
            const ScoreItem& l = m.Items[static_cast<std::size_t>(gathered.back())];
            beam.Time = f.Time;
            beam.Segments[0].XPos = f.XPos;
            beam.Segments[0].EndX = l.XPos;
            beam.Segments[0].EndTime = l.Time;
            beam.ItemMarks = 0;
            BeamSegments(m, beam, gathered, keepShort);
            // Items are placed by time, so a beam that now starts at another note is deleted and
            // inserted again. The old one is marked first, because its reference may not survive
            // the insertion.
            if (beam.Time != old.Time) {
                old.ItemMarks = kMarkDeleted;
                ScoreItem& placed = InsertItemAt(m, beam.Time);
                placed = beam;
            } else {
                old = beam;
            }
        } else {
            // Too few columns are left for a beam: the beamed flags come off and the beam is
            // marked deleted. That assignment also replaces the mark that brought it here.
            std::set<int> columns;
            for (int idx : gathered) {
                ScoreItem& it = m.Items[static_cast<std::size_t>(idx)];
                it.Set(kBeamed, false);
                it.Set(kGroupLong, false);
            }
            for (ScoreItem& it : m.Items) {
                if (it.Live() && it.IsNote() && it.InVoice(staff, voice) && it.XPos >= x0 &&
                    it.XPos <= x1 && it.Has(kBeamed)) {
                    it.Set(kBeamed, false);
                    it.Set(kGroupLong, false);
                    columns.insert(it.XPos);
                }
            }
            m.Items[static_cast<std::size_t>(b)].ItemMarks = kMarkDeleted;
            for (int column : columns)
                LayoutChord(m, staff, column, true, true, false, false, voice);
        }
    }
}

}  // namespace velmora
