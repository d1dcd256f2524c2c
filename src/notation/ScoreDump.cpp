/*
 * Turns a score into tab-separated text in two forms. ScoreDumpText gives the written notes and
 * rests in musical order, with pitch names and note values; ScoreItemsText gives the live items in
 * stored order, with their packed fields taken apart. Both go through score measures 0 to Count()
 * - 1, so the leading node is left out, and both read the score without changing it. DumpScore and
 * DumpScoreItems build the whole text first and then hand it to WriteText.
 */
#include "notation/ScoreDump.h"

#include <algorithm>
#include <vector>

#include "notation/PitchSpelling.h"
#include "notation/Transcription.h"

namespace velmora {

namespace {

// The three-bit sign field can also hold 6 and 7, which print as "-" like kNoAccidental.
const char* AccidentalText(int sign) {
    switch (sign) {
        case kSharp:
            return "#";
        case kFlat:
            return "b";
        case kNatural:
            return "n";
        case kDoubleSharp:
            return "##";
        case kDoubleFlat:
            return "bb";
        default:
            return "-";
    }
}

// A finished line of text beside the keys it is sorted by, in the order the keys are compared.
struct Line {
    int onset;
    int voice;  // the first voice before the second at one onset
    int rest;   // rests before notes at one onset and voice
    int pitch;  // chord notes lowest first
    std::string text;
};

}  // namespace

// The fields of a line are measure, staff, onset, N or R, name, sign, value, dots, tuplet, tie,
// beam and, on request, voice. Within a measure the upper staff's lines all come before the lower
// staff's. Notes still waiting for layout are left out, as they have no written value or column
// yet.
std::string ScoreDumpText(const ScoreList& score, bool withVoices) {
    std::string out;
    for (int i = 0; i < score.Count(); ++i) {
        const ScoreMeasure& m = *score.ScoreMeasureAt(i);
        // Printed numbers start at 1. A node without a song measure is counted from FirstMeasure:
        // with FirstMeasure 8, node 2 prints as 11.
        const int measureNumber = (m.SongMeasure >= 0 ? m.SongMeasure : score.FirstMeasure + i) + 1;
        // Beams of the measure, numbered by staff and position.
        std::vector<const ScoreItem*> beams;
        for (const ScoreItem& it : m.Items) {
            if (it.Live() && it.IsBeam()) beams.push_back(&it);
        }
        // Numbering runs on across the staves: with two beams on the upper staff, the lower staff
        // starts at 3. Beams of two voices that start in one column keep their stored order, so
        // the numbers are the same on each run.
        std::stable_sort(beams.begin(), beams.end(), [](const ScoreItem* a, const ScoreItem* b) {
            if (a->StaffIndex() != b->StaffIndex()) return a->StaffIndex() < b->StaffIndex();
            return a->Segments[0].XPos < b->Segments[0].XPos;
        });
        for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
            const std::vector<StaffColumn> voiceColumns[kVoiceCount] = {
                StaffColumns(m, staff, kFirstVoice), StaffColumns(m, staff, kSecondVoice)};
            std::vector<Line> lines;
            for (const ScoreItem& it : m.Items) {
                if (!it.Live() || it.StaffIndex() != staff || !(it.IsWrittenNote() || it.IsRest()))
                    continue;
                const int voice = it.VoiceIndex();
                const std::vector<StaffColumn>& columns = voiceColumns[voice];
                // The onset is that of the item's column in its own voice, not the item's Time, so
                // chord notes sharing an XPos get one onset. An item whose column isn't found
                // prints 0.
                auto col = std::find_if(columns.begin(), columns.end(),
                                        [&](const StaffColumn& c) { return c.XPos == it.XPos; });
                const int onset = col != columns.end() ? col->Onset : 0;
                std::string beam = "-";
                if (it.IsNote() && it.Has(kBeamed)) {
                    for (std::size_t b = 0; b < beams.size(); ++b) {
                        const ScoreItem& bm = *beams[b];
                        // Segment 0 spans the whole group, both end columns included. Staff and
                        // voice must match too, since a beam of the other voice can cover the same
                        // columns. A beamed note that no beam covers keeps "-".
                        if (bm.InVoice(staff, voice) && it.XPos >= bm.Segments[0].XPos &&
                            it.XPos <= bm.Segments[0].EndX) {
                            beam = std::to_string(b + 1);
                            break;
                        }
                    }
                }
                // The value prints as the denominator of the note's fraction: code 1 (whole) gives
                // 1, code 3 (quarter) gives 4, code 8 gives 128. Codes outside 1 to 8 print 0.
                const int value = it.Value() >= 1 && it.Value() <= 8 ? 1 << (it.Value() - 1) : 0;
                // A note tied from the previous one prints "-" for its sign whatever its field
                // holds. Tuplets print the high nibble first, so ratio 0x45 reads "4:5".
                std::string text =
                    std::to_string(measureNumber) + '\t' + (staff == kUpperStaff ? "U" : "L") +
                    '\t' + std::to_string(onset) + '\t' + (it.IsNote() ? "N" : "R") + '\t' +
                    (it.IsNote() ? SpelledPitchName(it.DisplayPitch, it.YPos, staff) : "-") + '\t' +
                    (it.IsNote() && !it.Has(kLTie) ? AccidentalText(it.Accidental()) : "-") + '\t' +
                    std::to_string(value) + '\t' + std::to_string(it.Dots()) + '\t' +
                    (it.TupletRatio == kTriplet ? "3:2"
                     : it.TupletRatio != 0      ? std::to_string(it.TupletDenominator()) + ':' +
                                                 std::to_string(it.TupletNumerator())
                                           : "-") +
                    '\t' + (it.IsNote() && it.Has(kRTie) ? "tie" : "-") + '\t' + beam;
                // The voice comes last, so the other fields keep their positions with or without
                // it.
                if (withVoices) text += '\t' + std::to_string(voice + 1);
                text += '\n';
                lines.push_back({onset, voice, it.IsRest() ? 0 : 1,
                                 it.IsNote() ? it.DisplayPitch : 0, std::move(text)});
            }
            // Lines equal in all four keys, such as two notes of one pitch in a chord, keep the
            // order of the measure's items.
            std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
                if (a.onset != b.onset) return a.onset < b.onset;
                if (a.voice != b.voice) return a.voice < b.voice;
                if (a.rest != b.rest) return a.rest < b.rest;
                return a.pitch < b.pitch;
            });
            for (const Line& l : lines) out += l.text;
        }
    }
    return out;
}

namespace {

// The flush is part of the test because a buffered stream may not report a failed write until
// then. The stream is left open for the caller.
bool WriteText(const std::string& text, std::FILE* out) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

// The mask holds the result to two digits, so 5 gives "05" and the buffer can't overflow.
std::string Hex(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x", v & 0xFF);
    return buf;
}

std::string TupletText(const ScoreItem& it) {
    if (it.TupletRatio == 0) return "-";
    return std::to_string(it.TupletDenominator()) + ':' + std::to_string(it.TupletNumerator());
}

// Letters come in a fixed order, so a beamed note tied on both sides reads "rlb". The "o" is taken
// from bit 7 of ValueCode, not from NoteFlags.
std::string NoteFlagsText(const ScoreItem& it) {
    std::string f;
    if (it.Has(kRTie)) f += 'r';
    if (it.Has(kLTie)) f += 'l';
    if (it.Has(kGroupLong)) f += 'g';
    if (it.Has(kBeamed)) f += 'b';
    if (it.Has(kStemless)) f += 's';
    if (it.OppositeStem()) f += 'o';
    return f.empty() ? "-" : f;
}

void Field(std::string& line, const char* name, const std::string& value) {
    line += '\t';
    line += name;
    line += '=';
    line += value;
}
// Byte-sized fields such as XPos and YPos promote to int here, so they print as numbers and not as
// characters.
void Field(std::string& line, const char* name, int value) {
    Field(line, name, std::to_string(value));
}

}  // namespace

// False means that writing or flushing failed; part of the text may already have gone out.
bool DumpScore(const ScoreList& score, std::FILE* out, bool withVoices) {
    return WriteText(ScoreDumpText(score, withVoices), out);
}

// A line opens with measure, index, kind and staff, followed by name=value fields that depend on
// the kind. An item of kind "other" has just time and voice.
std::string ScoreItemsText(const ScoreList& score) {
    std::string out;
    for (int i = 0; i < score.Count(); ++i) {
        const ScoreMeasure& m = *score.ScoreMeasureAt(i);
        const int measureNumber = (m.SongMeasure >= 0 ? m.SongMeasure : score.FirstMeasure + i) + 1;
        int index = 0;
        for (const ScoreItem& it : m.Items) {
            // The index counts live items, so it isn't a position in Items: if Items[0] is
            // deleted, Items[1] prints as 0.
            if (!it.Live()) continue;
            // A waiting note is named apart from a written one, but IsNote() holds for both, so
            // "wait" lines carry the full set of note fields as well.
            const char* kind = it.Kind() == kItemNote           ? "note"
                               : it.Kind() == kItemImportedNote ? "wait"
                               : it.IsRest()                    ? "rest"
                               : it.IsTie()                     ? "tie"
                               : it.IsBeam()                    ? "beam"
                                                                : "other";
            std::string line = std::to_string(measureNumber) + '\t' + std::to_string(index++) +
                               '\t' + kind + '\t' + (it.StaffIndex() == kUpperStaff ? "U" : "L");
            Field(line, "time", it.Time);
            Field(line, "voice", it.VoiceIndex() + 1);
            if (it.IsNote() || it.IsRest()) {
                Field(line, "written", it.WrittenTime);
                Field(line, "x", it.XPos);
                Field(line, "y", it.YPos);
                if (it.IsNote()) Field(line, "pitch", it.DisplayPitch);
                Field(line, "value", it.Value());
                Field(line, "dots", it.Dots());
                Field(line, "tuplet", TupletText(it));
                if (it.IsNote()) {
                    Field(line, "flags", NoteFlagsText(it));
                    Field(line, "stem",
                          std::string(it.StemDown() ? "down/" : "up/") +
                              std::to_string(it.StemLength()));
                    // Sign, accidental column and head side: a sharp in column 1 with its head to
                    // the right reads "#/1/r". HeadRight wins if both side bits are set.
                    Field(line, "acc",
                          std::string(AccidentalText(it.Accidental())) + '/' +
                              std::to_string(it.AccidentalColumn()) + '/' +
                              (it.HeadRight()  ? "r"
                               : it.HeadLeft() ? "l"
                                               : "-"));
                    // The offset prints as stored, displacement + 6, so 6 means the dots are not
                    // displaced.
                    Field(line, "dot",
                          std::to_string(it.DotOffset()) + (it.DotsRight() ? "r" : ""));
                }
                Field(line, "dur", it.Duration);
            } else if (it.IsTie()) {
                Field(line, "x", it.XPos);
                Field(line, "y", it.YPos);
                Field(line, "endx", it.EndX);
                Field(line, "endy", it.EndY);
                Field(line, "endtime", it.EndTime);
                Field(line, "curve", it.Curve);
                Field(line, "next", (it.RedFlags & kTieIntoNext) ? 1 : 0);
            } else if (it.IsBeam()) {
                const BeamSegment& s0 = it.Segments[0];
                Field(line, "x", s0.XPos);
                Field(line, "y", s0.YPos);
                Field(line, "endx", s0.EndX);
                Field(line, "endy", s0.EndY);
                Field(line, "endtime", s0.EndTime);
                // The hex byte holds both the stem direction and the tuplet denominator: 13 is
                // stems down with denominator 3.
                Field(line, "flags", Hex(it.BeamFlags));
                // SegmentCount is a byte and can exceed the five places of Segments; the limit
                // keeps the index inside the array.
                const int count = std::min<int>(it.SegmentCount, kMaxBeamSegments);
                for (int k = 0; k < count; ++k) {
                    const BeamSegment& s = it.Segments[static_cast<std::size_t>(k)];
                    // Each segment adds its own "seg" field: level, columns, hook side, flags.
                    // LevelByte 0x82 at column 40 with no segment flags reads "2:40-40:r:00".
                    Field(line, "seg",
                          std::to_string(s.BeamLevel()) + ':' + std::to_string(s.XPos) + '-' +
                              std::to_string(s.EndX) + ':' +
                              (s.Hook() ? (s.HookLeft() ? "l" : "r") : "-") + ':' +
                              Hex(s.SegmentFlags));
                }
            }
            out += line;
            out += '\n';
        }
    }
    return out;
}

bool DumpScoreItems(const ScoreList& score, std::FILE* out) {
    return WriteText(ScoreItemsText(score), out);
}

}  // namespace velmora
