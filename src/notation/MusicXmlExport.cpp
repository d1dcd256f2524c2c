/*
 * Turns laid-out measures into MusicXML text, appended line by line to one Writer. For each part
 * and measure the headers come first, then each used staff voice by voice: items are grouped into
 * columns by XPos, columns get onsets from their written values, and each item becomes a note
 * element. A running position in divisions is passed by reference through all voices and staves of
 * a measure, and forward or backup elements are written wherever it differs from the next onset.
 * The position must match what was written, or later notes shift in time.
 */
#include "notation/MusicXmlExport.h"

#include <algorithm>
#include <map>

#include "notation/PitchSpelling.h"
#include "notation/Transcription.h"

namespace velmora {

namespace {

const char* const kTypeNames[9] = {"",     "whole", "half", "quarter", "eighth",
                                   "16th", "32nd",  "64th", "128th"};

// The clamp keeps the code inside kTypeNames and the shift in PlainDivisions between 0 and 7.
int ValueCodeOf(const ScoreItem& it) {
    return std::clamp(it.Value(), 1, 8);
}

// Divisions of a value code with its dots, before any tuplet.
int PlainDivisions(const ScoreItem& it) {
    // Each code halves the one before: whole is 3840, quarter (code 3) is 3840 >> 2 = 960, 128th
    // is 30. One dot makes the quarter 1440, two dots 1680.
    int d = kMusicXmlDivisions * 4 >> (ValueCodeOf(it) - 1);
    if (it.Dots() == 1) d = d * 3 / 2;
    if (it.Dots() >= 2) d = d * 7 / 4;
    return d;
}

// The tuplet numerator counts normal notes and the denominator the notes played in their time, so
// an eighth of 480 at 2/3 lasts 320. Multiplying before dividing keeps the result whole. A ratio
// with a zero in either place is ignored, which also avoids dividing by zero.
int Divisions(const ScoreItem& it) {
    const int d = PlainDivisions(it);
    const int n = it.TupletNumerator();
    const int den = it.TupletDenominator();
    return it.TupletRatio != 0 && n != 0 && den != 0 ? d * n / den : d;
}

// Key signature as fifths: 1-7 flats, 8-14 sharps.
int Fifths(int key) {
    key = ValidKey(key);
    // Flats count downward: key 3 gives -3, key 9 gives 2.
    return key == 0 ? 0 : key <= 7 ? -key : key - 7;
}

// Null means no sign to draw, and the caller then writes no accidental element.
const char* AccidentalName(int sign) {
    switch (sign) {
        case kSharp:
            return "sharp";
        case kFlat:
            return "flat";
        case kNatural:
            return "natural";
        case kDoubleSharp:
            return "double-sharp";
        case kDoubleFlat:
            return "flat-flat";
        default:
            return nullptr;
    }
}

// Semitones above C for the letters C to B, in the order StepLetter numbers them.
const int kLetterPitchClass[7] = {0, 2, 4, 5, 7, 9, 11};

// Collects the document as indented lines. Line copies its text as it is, so markup can pass
// through it, while Element escapes its value; free text given to Line must be escaped by the
// caller first.
class Writer {
public:
    std::string out;

    void Line(int depth, const std::string& text) {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += text;
        out += '\n';
    }
    void Element(int depth, const char* name, const std::string& value) {
        Line(depth, std::string("<") + name + ">" + XmlEscaped(value) + "</" + name + ">");
    }
    void Element(int depth, const char* name, int value) {
        Element(depth, name, std::to_string(value));
    }
};

// The written items of one voice of a staff of a measure, column by column, each column rests
// first, then notes from low to high.
struct Column {
    int Onset = 0;    // divisions from the start of the measure
    int Advance = 0;  // divisions to the next column
    std::vector<const ScoreItem*> Items;
};

// Groups a voice's items by XPos; the map's order then gives the columns from left to right.
// Onsets are running sums of the advances, not distances on the page: a quarter, an eighth and
// another note start at 0, 960 and 1440. The columns hold pointers into m.Items, so the measure
// must stay alive and its items unmoved while they are used.
std::vector<Column> ColumnsOf(const ScoreMeasure& m, int staff, int voice) {
    std::map<int, Column> byX;
    std::map<int, bool> fromStem;
    for (const ScoreItem& it : m.Items) {
        if (!it.Live() || !it.InVoice(staff, voice) || !(it.IsWrittenNote() || it.IsRest()))
            continue;
        Column& c = byX[it.XPos];
        const bool stem = it.IsRest() || !it.Has(kStemless);
        // The column's advance comes from its first rest or stemmed note. A stemless note only
        // provides it until one of those turns up, whatever the order of the items.
        if (c.Items.empty() || (stem && !fromStem[it.XPos])) {
            c.Advance = Divisions(it);
            fromStem[it.XPos] = stem;
        }
        c.Items.push_back(&it);
    }
    std::vector<Column> columns;
    int onset = 0;
    for (auto& [x, c] : byX) {
        c.Onset = onset;
        onset += c.Advance;
        // Rests go first so that the notes of a chord stay next to each other, as the chord
        // element needs. Items that compare equal keep their order in the measure.
        std::stable_sort(c.Items.begin(), c.Items.end(),
                         [](const ScoreItem* a, const ScoreItem* b) {
                             if (a->IsRest() != b->IsRest()) return a->IsRest();
                             return a->DisplayPitch < b->DisplayPitch;
                         });
        columns.push_back(std::move(c));
    }
    return columns;
}

// The beam of a voice of a staff whose main segment spans a column.
const ScoreItem* BeamAt(const ScoreMeasure& m, int staff, int voice, int x) {
    // Segment 0 is taken as the beam's full extent, both ends included. The first match wins, and
    // null means no beam of this voice covers the column.
    for (const ScoreItem& it : m.Items) {
        if (it.Live() && it.IsBeam() && it.InVoice(staff, voice) && it.SegmentCount > 0 &&
            x >= it.Segments[0].XPos && x <= it.Segments[0].EndX)
            return &it;
    }
    return nullptr;
}

// Writes at most one beam element per level, in rising level order. The first segment of a level
// that covers the note decides its kind, and levels with no such segment are skipped.
void WriteBeams(Writer& w, const ScoreMeasure& m, const ScoreItem& note) {
    if (!note.Has(kBeamed)) return;
    const ScoreItem* beam = BeamAt(m, note.StaffIndex(), note.VoiceIndex(), note.XPos);
    if (beam == nullptr) return;
    const int count = std::min<int>(beam->SegmentCount, kMaxBeamSegments);
    for (int level = 1; level <= kMaxBeamSegments; ++level) {
        for (int k = 0; k < count; ++k) {
            const BeamSegment& s = beam->Segments[static_cast<std::size_t>(k)];
            if (s.BeamLevel() != level || note.XPos < s.XPos || note.XPos > s.EndX) continue;
            // Hooks are tested before the ends, since a hook whose end lies at the note would
            // otherwise be written as a begin or end with no partner.
            const char* kind = s.Hook() ? (s.HookLeft() ? "backward hook" : "forward hook")
                               : note.XPos == s.XPos ? "begin"
                               : note.XPos == s.EndX ? "end"
                                                     : "continue";
            w.Line(4, "<beam number=\"" + std::to_string(level) + "\">" + kind + "</beam>");
            break;
        }
    }
}

// The tuplet group being filled while a voice's columns are written. Ratio 0 means no group is
// open.
struct TupletRun {
    int Ratio = 0;
    int Filled = 0;  // divisions written of the running group
    int Target = 0;  // divisions of the whole group
};

// Writes one note or rest. The child elements follow the order the MusicXML schema fixes, so a new
// one has to go in its proper place, not at the end. The chord flag makes the note share the onset
// of the note before it.
void WriteNote(Writer& w, const ScoreMeasure& m, const ScoreItem& it, bool chord, int staffNumber,
               bool stemDown, bool tupletStart, bool tupletStop) {
    w.Line(3, "<note>");
    if (chord) w.Line(4, "<chord/>");
    const int staff = it.StaffIndex();
    if (it.IsRest()) {
        w.Line(4, "<rest/>");
    } else {
        // Letter and octave come from the staff step, so the written spelling is kept, and alter
        // is what remains to reach the sounding pitch. Pitch 61 on the C step has natural 60 and
        // alter 1; on the D step it has natural 62 and alter -1.
        const int letter = StepLetter(it.YPos, staff);
        const int octave = StepOctave(it.YPos, staff);
        const int natural = 12 * (octave + 2) + kLetterPitchClass[letter];
        const int alter = it.DisplayPitch - natural;
        w.Line(4, "<pitch>");
        w.Element(5, "step", std::string(1, "CDEFGAB"[letter]));
        if (alter != 0) w.Element(5, "alter", alter);
        // StepOctave gives 3 for middle C, which MusicXML numbers 4.
        w.Element(5, "octave", octave + 1);
        w.Line(4, "</pitch>");
    }
    w.Element(4, "duration", Divisions(it));
    // Each tie is written twice: tie for playback here, and tied for the drawn curve under
    // notations. A note in the middle of a chain has both a stop and a start.
    const bool tieStop = it.IsNote() && it.Has(kLTie);
    const bool tieStart = it.IsNote() && it.Has(kRTie);
    if (tieStop) w.Line(4, "<tie type=\"stop\"/>");
    if (tieStart) w.Line(4, "<tie type=\"start\"/>");
    // Voices count from 1 on the first staff and from 5 on the second, so the two staves of a part
    // don't share a voice number.
    w.Element(4, "voice", (staffNumber == 1 ? 1 : 5) + it.VoiceIndex());
    w.Element(4, "type", kTypeNames[ValueCodeOf(it)]);
    for (int d = 0; d < it.Dots(); ++d) w.Line(4, "<dot/>");
    // A note tied from the one before shows no accidental of its own; its pitch still carries the
    // alter.
    if (it.IsNote() && !tieStop) {
        if (const char* sign = AccidentalName(it.Accidental())) w.Element(4, "accidental", sign);
    }
    if (it.TupletRatio != 0 && it.TupletNumerator() != 0 && it.TupletDenominator() != 0) {
        w.Line(4, "<time-modification>");
        // MusicXML names the played count first, so the denominator goes here: a triplet is 3
        // actual notes in the time of 2 normal ones.
        w.Element(5, "actual-notes", it.TupletDenominator());
        w.Element(5, "normal-notes", it.TupletNumerator());
        w.Line(4, "</time-modification>");
    }
    // Value code 1 is the whole note, which has no stem.
    if (it.IsNote() && ValueCodeOf(it) > 1) w.Element(4, "stem", stemDown ? "down" : "up");
    w.Element(4, "staff", staffNumber);
    if (it.IsNote()) WriteBeams(w, m, it);
    if (tieStop || tieStart || tupletStart || tupletStop) {
        w.Line(4, "<notations>");
        if (tieStop) w.Line(5, "<tied type=\"stop\"/>");
        if (tieStart) w.Line(5, "<tied type=\"start\"/>");
        if (tupletStart) w.Line(5, "<tuplet type=\"start\" number=\"1\"/>");
        if (tupletStop) w.Line(5, "<tuplet type=\"stop\" number=\"1\"/>");
        w.Line(4, "</notations>");
    }
    w.Line(3, "</note>");
}

// Brings the document's time to an onset, forward over a gap or back to an earlier point, and
// writes nothing when they already agree. From 3840 to 0 it writes a backup of 3840.
void MovePosition(Writer& w, int& position, int onset) {
    if (onset > position) {
        w.Line(3, "<forward>");
        w.Element(4, "duration", onset - position);
        w.Line(3, "</forward>");
    } else if (onset < position) {
        w.Line(3, "<backup>");
        w.Element(4, "duration", position - onset);
        w.Line(3, "</backup>");
    }
    position = onset;
}

// One voice of a staff of a measure; position is the running place in the measure, in
// divisions. A second voice with nothing written is left out.
void WriteVoice(Writer& w, const ScoreMeasure& m, int staff, int voice, int staffNumber,
                int& position) {
    const std::vector<Column> columns = ColumnsOf(m, staff, voice);
    if (columns.empty() && voice == kSecondVoice) return;
    // An empty first voice still fills the measure with one rest, so the staff is never without
    // content.
    if (columns.empty()) {
        MovePosition(w, position, 0);
        // 240 clocks equal one quarter of 960 divisions, so a measure of 960 clocks lasts 3840.
        const int length = m.ClocksPerMeasure * kMusicXmlDivisions / 240;
        w.Line(3, "<note>");
        w.Line(4, "<rest measure=\"yes\"/>");
        w.Element(4, "duration", length);
        w.Element(4, "voice", staffNumber == 1 ? 1 : 5);
        w.Element(4, "staff", staffNumber);
        w.Line(3, "</note>");
        position = length;
        return;
    }
    TupletRun run;
    for (const Column& c : columns) {
        // The stem of a chord is the one its stem note draws.
        bool stemDown = false;
        for (const ScoreItem* it : c.Items) {
            if (it->IsNote() && !it->Has(kStemless)) stemDown = it->StemDown();
        }
        // Triplet brackets: a group starts with the first item of a ratio and stops when it
        // has filled the time of its normal notes.
        const ScoreItem& lead = *c.Items.front();
        bool starts = false;
        bool stops = false;
        // A changed ratio or a full group closes the run, so two triplets in a row get separate
        // brackets.
        if (lead.TupletRatio != run.Ratio || run.Filled >= run.Target) run = TupletRun{};
        if (lead.TupletRatio != 0 && lead.TupletNumerator() != 0 && lead.TupletDenominator() != 0) {
            if (run.Ratio == 0) {
                run.Ratio = lead.TupletRatio;
                // The target is the time of the normal notes at plain value. For a triplet led by
                // an eighth it is 480 * 2 = 960, and three columns of 320 fill it, the third one
                // setting stops.
                run.Target = PlainDivisions(lead) * lead.TupletNumerator();
                starts = true;
            }
            run.Filled += c.Advance;
            stops = run.Filled >= run.Target;
        }
        bool previousNote = false;
        for (std::size_t k = 0; k < c.Items.size(); ++k) {
            const ScoreItem& it = *c.Items[k];
            // Only a note directly after another note of the column joins a chord. The first note
            // after a rest is placed anew with a backup, because the rest has already moved the
            // position.
            const bool chord = previousNote && it.IsNote();
            if (!chord) MovePosition(w, position, c.Onset);
            // The bracket opens on the column's first item and closes on its last, so a chord
            // carries each mark once.
            WriteNote(w, m, it, chord, staffNumber, stemDown, starts && k == 0,
                      stops && k + 1 == c.Items.size());
            // Chord notes don't move time in MusicXML, so only the first note of the chord
            // advances the position.
            if (!chord) position = c.Onset + Divisions(it);
            previousNote = it.IsNote();
        }
    }
}

// The second voice starts from wherever the first left the position, which is why it is passed by
// reference.
void WriteStaff(Writer& w, const ScoreMeasure& m, int staff, int staffNumber, int& position) {
    for (int voice = kFirstVoice; voice < kVoiceCount; ++voice)
        WriteVoice(w, m, staff, voice, staffNumber, position);
}

// Writes only what changed since the measure before, and nothing when key and meter both stay. A
// null before marks the first measure, which also sets the divisions, the staff count and the
// clefs.
void WriteAttributes(Writer& w, const ScoreMeasure& m, const ScoreMeasure* before,
                     const std::vector<int>& staves) {
    const bool first = before == nullptr;
    const bool key = first || before->KeySignature != m.KeySignature;
    const bool time =
        first || before->MeterTop != m.MeterTop || before->MeterBottom != m.MeterBottom;
    if (!key && !time) return;
    w.Line(3, "<attributes>");
    if (first) w.Element(4, "divisions", kMusicXmlDivisions);
    if (key) {
        w.Line(4, "<key>");
        w.Element(5, "fifths", Fifths(m.KeySignature));
        w.Element(5, "mode", "major");
        w.Line(4, "</key>");
    }
    if (time) {
        w.Line(4, "<time>");
        w.Element(5, "beats", m.MeterTop);
        w.Element(5, "beat-type", m.MeterBottom);
        w.Line(4, "</time>");
    }
    if (first) {
        if (staves.size() > 1) w.Element(4, "staves", static_cast<int>(staves.size()));
        for (std::size_t n = 0; n < staves.size(); ++n) {
            // Clefs are numbered by place in the list, so a part with only the lower staff has an
            // F clef as number 1.
            const bool treble = staves[n] == kUpperStaff;
            w.Line(4, "<clef number=\"" + std::to_string(n + 1) + "\">");
            w.Element(5, "sign", treble ? "G" : "F");
            w.Element(5, "line", treble ? 2 : 4);
            w.Line(4, "</clef>");
        }
    }
    w.Line(3, "</attributes>");
}

// Written for the first measure and then only where the tempo differs from the measure before. The
// metronome is the drawn mark, the sound element the one for playback.
void WriteTempo(Writer& w, const ScoreMeasure& m, const ScoreMeasure* before) {
    if (before != nullptr && before->Tempo == m.Tempo) return;
    w.Line(3, "<direction placement=\"above\">");
    w.Line(4, "<direction-type>");
    w.Line(5, "<metronome>");
    w.Element(6, "beat-unit", "quarter");
    w.Element(6, "per-minute", m.Tempo);
    w.Line(5, "</metronome>");
    w.Line(4, "</direction-type>");
    w.Element(4, "staff", 1);
    w.Line(4, "<sound tempo=\"" + std::to_string(m.Tempo) + "\"/>");
    w.Line(3, "</direction>");
}

// Lists the staves holding at least one live written note, upper before lower; rests alone don't
// count. The place in this list plus one becomes the staff number in the document.
std::vector<int> StavesWithNotes(const ScoreList& score) {
    bool used[2] = {false, false};
    for (int i = 0; i < score.Count(); ++i) {
        for (const ScoreItem& it : score.ScoreMeasureAt(i)->Items) {
            if (it.Live() && it.IsWrittenNote() && it.StaffIndex() <= kLowerStaff)
                used[it.StaffIndex()] = true;
        }
    }
    std::vector<int> staves;
    for (int s = kUpperStaff; s <= kLowerStaff; ++s) {
        if (used[s]) staves.push_back(s);
    }
    return staves;
}

}  // namespace

std::string XmlEscaped(const std::string& text) {
    // One pass over the input, so the ampersands of the added entities are not escaped again.
    // Bytes from 0x80 up are kept, leaving UTF-8 sequences whole, while a carriage return is
    // dropped with the other control characters.
    std::string out;
    for (char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // Control characters are not allowed in XML 1.0 at all.
                if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t' || ch == '\n') out += ch;
        }
    }
    return out;
}

bool ScoreHasNotes(const ScoreList& score) {
    return !StavesWithNotes(score).empty();
}

// Each part's Score must be set, as it is dereferenced without a test. With no parts the loops
// don't run and longest stays null and unused.
std::string MusicXmlText(const MusicXmlTitles& titles, const std::vector<MusicXmlPart>& parts) {
    Writer w;
    w.Line(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    w.Line(0,
           "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
           "\"http://www.musicxml.org/dtds/partwise.dtd\">");
    w.Line(0, "<score-partwise version=\"4.0\">");
    if (!titles.Title.empty()) {
        w.Line(1, "<work>");
        w.Element(2, "work-title", titles.Title);
        w.Line(1, "</work>");
        w.Element(1, "movement-title", titles.Title);
    }
    if (!titles.Composer.empty()) {
        w.Line(1, "<identification>");
        w.Line(2, "<creator type=\"composer\">" + XmlEscaped(titles.Composer) + "</creator>");
        w.Line(1, "</identification>");
    }
    w.Line(1, "<part-list>");
    for (std::size_t p = 0; p < parts.size(); ++p) {
        // The same id is built again for the part element below; the two must agree, or the part
        // has no entry in the list.
        const std::string id = "P" + std::to_string(p + 1);
        const MusicXmlPart& part = parts[p];
        w.Line(2, "<score-part id=\"" + id + "\">");
        w.Element(3, "part-name", part.Name);
        w.Line(3, "<score-instrument id=\"" + id + "-I1\">");
        w.Element(4, "instrument-name", part.Name);
        w.Line(3, "</score-instrument>");
        w.Line(3, "<midi-instrument id=\"" + id + "-I1\">");
        w.Element(4, "midi-channel", std::clamp(part.Channel, 1, 16));
        // Program 0 means none and is left out, where the channel is always written, forced into 1
        // to 16.
        if (part.Program >= 1 && part.Program <= 128) w.Element(4, "midi-program", part.Program);
        w.Line(3, "</midi-instrument>");
        w.Line(2, "</score-part>");
    }
    w.Line(1, "</part-list>");
    // Every part spans the measures of the longest: a track that ends sooner rests to the end
    // under the same meters and keys (the conductor is the same for all).
    const ScoreList* longest = nullptr;
    for (const MusicXmlPart& part : parts) {
        if (longest == nullptr || part.Score->Count() > longest->Count()) longest = part.Score;
    }
    for (std::size_t p = 0; p < parts.size(); ++p) {
        w.Line(1, "<part id=\"P" + std::to_string(p + 1) + "\">");
        const ScoreList& score = *parts[p].Score;
        const std::vector<int> staves = StavesWithNotes(score);
        for (int i = 0; i < longest->Count(); ++i) {
            // The headers of a measure are the same in every part.
            const ScoreMeasure* before = i == 0 ? nullptr : longest->ScoreMeasureAt(i - 1);
            ScoreMeasure rest;
            const ScoreMeasure* own = score.ScoreMeasureAt(i);
            if (own == nullptr) {
                // A copy keeps the meter, key and length of the measure, and clearing its items
                // makes each used staff write a full-measure rest.
                rest = *longest->ScoreMeasureAt(i);
                rest.Items.clear();
                rest.SecondVoiceSide = {};
            }
            const ScoreMeasure& m = own != nullptr ? *own : rest;
            // Measures are counted from 0 inside and from 1 in the document. With SongMeasure -1,
            // FirstMeasure 4 and i 2, the number is 7.
            const int number = (m.SongMeasure >= 0 ? m.SongMeasure : score.FirstMeasure + i) + 1;
            w.Line(2, "<measure number=\"" + std::to_string(number) + "\">");
            WriteAttributes(w, m, before, staves);
            // The tempo is the song's: the first part carries it.
            if (p == 0) WriteTempo(w, m, before);
            // Starts over in each measure but runs on across its staves, so the second staff
            // begins with a backup.
            int position = 0;
            for (std::size_t n = 0; n < staves.size(); ++n)
                WriteStaff(w, m, staves[n], static_cast<int>(n) + 1, position);
            w.Line(2, "</measure>");
        }
        w.Line(1, "</part>");
    }
    w.Line(0, "</score-partwise>");
    return w.out;
}

}  // namespace velmora
