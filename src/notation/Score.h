#pragma once
// The notation score: derived from one track for a range of measures, laid out, drawn and
// rebuilt as a whole whenever the view or the song changes. Nothing of it is saved.
//
// A score is a list of score measures (a leading node standing for the measure before the first
// shown one, then one node per shown measure); each holds its items in ascending Time: notes,
// rests, ties and beams. Items keep the packed fields of the notation records (value codes, flag
// bytes, columns 0-255 and staff steps) so that the layout passes and the drawing read the same
// bits; the accessors below name the sub-fields.
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace velmora {

inline constexpr int kUpperStaff = 0;
inline constexpr int kLowerStaff = 1;
// Staff step offset of each staff: middle C is step 0 on the upper staff, 12 on the lower.
inline constexpr int kStaffStepOffset[2] = {0, 12};
inline constexpr int kMiddleLine = 6;

// Voices of a staff: a note held while other notes of its staff start and end is written in the
// second voice, with its own stems (opposite to the first voice's) and its own rests.
inline constexpr int kFirstVoice = 0;
inline constexpr int kSecondVoice = 1;
inline constexpr int kVoiceCount = 2;

// Item kinds, in the high nibble of Status.
inline constexpr std::uint8_t kItemTie = 0x30;
inline constexpr std::uint8_t kItemBeam = 0x40;
inline constexpr std::uint8_t kItemRest = 0x80;
inline constexpr std::uint8_t kItemNote = 0x90;          // laid out
inline constexpr std::uint8_t kItemImportedNote = 0xA0;  // imported, waiting for layout

// ItemMarks (bits 5-7 of the length byte).
inline constexpr std::uint8_t kMarkDeleted = 0x40;
inline constexpr std::uint8_t kMarkLayout = 0xA0;      // note waiting for the next layout step
inline constexpr std::uint8_t kMarkReevaluate = 0x20;  // beam to be rebuilt

// Item sizes in 16-bit words, as the notation records count them.
inline constexpr int kNoteItemWords = 23;
inline constexpr int kRestItemWords = 7;
inline constexpr int kTieItemWords = 7;
inline constexpr int BeamItemWords(int segments) {
    return 4 + 5 * segments;
}

// NoteFlags.
inline constexpr std::uint8_t kRTie = 0x01;       // tied to the next note
inline constexpr std::uint8_t kLTie = 0x02;       // tied from the previous note
inline constexpr std::uint8_t kGroupLong = 0x08;  // the note's beam group holds a quarter or longer
inline constexpr std::uint8_t kBeamed = 0x10;
inline constexpr std::uint8_t kStemless = 0x40;  // chord member whose stem another note draws

// ValueCode byte: low nibble the value, bit 7 OppositeStem (stem against the segment's first note).
inline constexpr std::uint8_t kOppositeStem = 0x80;

// Accidental signs (bits 0-2 of AccidentalField). Double signs are written out, so a double-sharp
// or double-flat spelling never reads as the plain sharp or flat of the key.
inline constexpr int kNoAccidental = 0;
inline constexpr int kSharp = 1;
inline constexpr int kFlat = 2;
inline constexpr int kNatural = 3;
inline constexpr int kDoubleSharp = 4;
inline constexpr int kDoubleFlat = 5;

// TieItem RedFlags.
inline constexpr std::uint8_t kTieIntoNext = 0x80;  // the tie ends in the next measure
inline constexpr std::uint8_t kTieIgnored = 0x20;   // never found by the tie lookups

// Tuplet ratio of a triplet: three in the time of two.
inline constexpr std::uint8_t kTriplet = 0x32;

// BeamItem BeamFlags and segment bits.
inline constexpr std::uint8_t kBeamStemsDown = 0x10;
inline constexpr std::uint8_t kSegmentHook = 0x80;      // LevelByte: the run is a single column
inline constexpr std::uint8_t kSegmentHookLeft = 0x40;  // LevelByte: the hook points left
inline constexpr std::uint8_t kSegmentFirstDown = 0x80;
inline constexpr std::uint8_t kSegmentLastDown = 0x40;
inline constexpr std::uint8_t kSegmentGroupLong = 0x20;  // segment 0 only
inline constexpr int kMaxBeamSegments = 5;

// Clocks of each ValueCode (240 per quarter note): 1 whole ... 7 sixty-fourth, 8 128th.
inline constexpr int kNoteValueCount = 10;
inline constexpr int kNoteValueTable[kNoteValueCount] = {32767, 960, 480, 240, 120,
                                                         60,    30,  15,  7,   0};

struct BeamSegment {
    std::uint8_t XPos = 0;  // start column
    std::int8_t YPos = 0;   // segment 0: staff step of the beam at its start
    std::uint8_t EndX = 0;
    std::int8_t EndY = 0;        // segment 0: staff step at its end
    std::uint16_t EndTime = 0;   // segment 0: Time of the group's last note or rest
    std::uint8_t LevelByte = 0;  // level in bits 0-5, kSegmentHook, kSegmentHookLeft
    std::uint8_t SegmentFlags = 0;
    std::uint8_t Level = 0;

    [[nodiscard]] int BeamLevel() const { return LevelByte & 0x3F; }
    [[nodiscard]] bool Hook() const { return (LevelByte & kSegmentHook) != 0; }
    [[nodiscard]] bool HookLeft() const { return (LevelByte & kSegmentHookLeft) != 0; }
};

struct ScoreItem {
    // Common to every item.
    std::uint16_t Time = 0;   // clock within the measure
    std::uint8_t Status = 0;  // kind in the high nibble (notes keep a channel nibble)
    std::uint8_t ItemMarks = 0;
    std::uint8_t Staff = 0;  // bits 0-5 the staff; bits 6-7 kept by every writer
    std::uint8_t Voice = 0;  // kFirstVoice or kSecondVoice of the staff (notes, rests, ties, beams)

    // Notes and rests.
    std::uint8_t ValueCode = 0;  // value in the low nibble, kOppositeStem
    std::uint8_t NoteFlags = 0;
    std::uint8_t TupletRatio = 0;  // 0 none; low nibble n, high nibble d: lasts n/d
    std::uint8_t XPos = 0;         // column 0-255 (notes, rests, ties)
    std::int8_t YPos = 0;          // staff step (notes, rests, ties)
    std::uint8_t DotField = 0;     // Dots 0-1, DotOffset 2-4 (displacement + 6), DotsRight 5
    std::uint8_t DisplayPitch = 0;
    std::uint16_t Duration = 0;  // played clocks inside this measure
    std::uint8_t OnVelocity = 0;
    std::uint8_t OffVelocity = 0;
    std::uint8_t StemField = 0;  // StemDown 7, StemLength 0-6
    std::uint8_t AccidentalField =
        0;  // Accidental 0-2, AccidentalColumn 3-5, HeadRight 6, HeadLeft 7
    std::uint16_t ImportTime = 0;
    // The written start in clocks (the spare word of a note item): the quantized start its chord
    // or triplet slot was written at, shared by every note of the column.
    std::uint16_t WrittenTime = 0;

    // Ties.
    std::uint8_t RedFlags = 0;
    std::int8_t Curve = 0;  // +4 arc above, -4 below; halved when short
    std::uint8_t EndX = 0;
    std::int8_t EndY = 0;
    std::uint16_t EndTime = 0;

    // Beams.
    std::uint8_t SegmentCount = 0;
    std::uint8_t BeamFlags = 0;  // tuplet denominator in bits 0-3, kBeamStemsDown
    std::array<BeamSegment, kMaxBeamSegments> Segments{};

    [[nodiscard]] int Kind() const { return Status & 0xF0; }
    [[nodiscard]] bool IsNote() const { return Kind() == kItemNote || Kind() == kItemImportedNote; }
    // A note the transcription has written (a note still waiting has no written value or column).
    [[nodiscard]] bool IsWrittenNote() const { return Kind() == kItemNote; }
    [[nodiscard]] bool IsRest() const { return Kind() == kItemRest; }
    [[nodiscard]] bool IsTie() const { return Kind() == kItemTie; }
    [[nodiscard]] bool IsBeam() const { return Kind() == kItemBeam; }
    [[nodiscard]] bool Deleted() const { return (ItemMarks & kMarkDeleted) != 0; }
    [[nodiscard]] bool Live() const { return !Deleted(); }
    [[nodiscard]] int StaffIndex() const { return Staff & 0x3F; }
    void SetStaff(int staff) { Staff = static_cast<std::uint8_t>((Staff & 0xC0) | (staff & 0x3F)); }
    [[nodiscard]] int VoiceIndex() const {
        return Voice == kSecondVoice ? kSecondVoice : kFirstVoice;
    }
    void SetVoice(int voice) {
        Voice = static_cast<std::uint8_t>(voice == kSecondVoice ? kSecondVoice : kFirstVoice);
    }
    // True for an item of the given staff and voice.
    [[nodiscard]] bool InVoice(int staff, int voice) const {
        return StaffIndex() == staff && VoiceIndex() == voice;
    }
    [[nodiscard]] int ItemWords() const;

    [[nodiscard]] int Value() const { return ValueCode & 0x0F; }
    void SetValue(int code) {
        ValueCode = static_cast<std::uint8_t>((ValueCode & 0xF0) | (code & 0x0F));
    }
    [[nodiscard]] bool OppositeStem() const { return (ValueCode & kOppositeStem) != 0; }
    [[nodiscard]] bool Has(std::uint8_t noteFlag) const { return (NoteFlags & noteFlag) != 0; }
    void Set(std::uint8_t noteFlag, bool on) {
        NoteFlags = static_cast<std::uint8_t>(on ? NoteFlags | noteFlag : NoteFlags & ~noteFlag);
    }
    [[nodiscard]] int TupletNumerator() const { return TupletRatio & 0x0F; }
    [[nodiscard]] int TupletDenominator() const { return TupletRatio >> 4; }

    [[nodiscard]] int Dots() const { return DotField & 0x03; }
    void SetDots(int dots) {
        DotField = static_cast<std::uint8_t>((DotField & ~0x03) | (dots & 0x03));
    }
    [[nodiscard]] int DotOffset() const {
        return (DotField >> 2) & 0x07;
    }  // displacement in steps + 6
    void SetDotOffset(int offset) {
        DotField = static_cast<std::uint8_t>((DotField & ~0x1C) | ((offset & 0x07) << 2));
    }
    [[nodiscard]] bool DotsRight() const { return (DotField & 0x20) != 0; }
    void SetDotsRight(bool on) {
        DotField = static_cast<std::uint8_t>(on ? DotField | 0x20 : DotField & ~0x20);
    }

    [[nodiscard]] bool StemDown() const { return (StemField & 0x80) != 0; }
    void SetStemDown(bool down) {
        StemField = static_cast<std::uint8_t>(down ? StemField | 0x80 : StemField & 0x7F);
    }
    [[nodiscard]] int StemLength() const { return StemField & 0x7F; }
    void SetStemLength(int steps) {
        StemField = static_cast<std::uint8_t>((StemField & 0x80) | (steps < 0     ? 0
                                                                    : steps > 127 ? 127
                                                                                  : steps));
    }

    [[nodiscard]] int Accidental() const { return AccidentalField & 0x07; }
    void SetAccidental(int sign) {
        AccidentalField = static_cast<std::uint8_t>((AccidentalField & ~0x07) | (sign & 0x07));
    }
    [[nodiscard]] int AccidentalColumn() const { return (AccidentalField >> 3) & 0x07; }
    void SetAccidentalColumn(int column) {
        AccidentalField =
            static_cast<std::uint8_t>((AccidentalField & ~0x38) | ((column & 0x07) << 3));
    }
    [[nodiscard]] bool HeadRight() const { return (AccidentalField & 0x40) != 0; }
    void SetHeadRight(bool on) {
        AccidentalField =
            static_cast<std::uint8_t>(on ? AccidentalField | 0x40 : AccidentalField & ~0x40);
    }
    [[nodiscard]] bool HeadLeft() const { return (AccidentalField & 0x80) != 0; }
    void SetHeadLeft(bool on) {
        AccidentalField =
            static_cast<std::uint8_t>(on ? AccidentalField | 0x80 : AccidentalField & 0x7F);
    }
};

// Where a column of a measure stands when the measure has its natural width: X from the
// measure's left edge, in the units of the drawing.
struct ColumnPlace {
    std::uint8_t Column = 0;
    std::uint16_t Onset = 0;  // written clocks from the start of the measure
    std::int16_t X = 0;
};

// Measure width and position within a line of music, written by the drawing and printing. The
// column spacing gives the measure its natural width and its columns' places; without places the
// columns are spread evenly over the width.
struct MeasureDisplay {
    std::uint16_t WidthWeight = 200;
    std::int16_t Left = 0;
    std::int16_t Width = 0;
    std::int16_t Line = 0;
    std::int16_t NaturalWidth = 0;
    std::vector<ColumnPlace> Places;  // ascending Column
    std::int16_t Prefix = 0;          // room at the left for a key or meter change drawn there
};

struct ScoreMeasure {
    std::uint16_t Tempo = 120;
    std::uint16_t ClocksPerBeat = 240;
    std::uint16_t ClocksPerMeasure = 960;
    std::uint8_t MeterTop = 4;
    std::uint8_t MeterBottom = 4;
    std::uint8_t KeySignature = 0;  // of the song measure, for spelling and drawing
    int SongMeasure = -1;           // the song measure this node shows (-1: none)
    // Per staff: 0 one voice, +1 the second voice stands above the first, -1 below it.
    std::array<std::int8_t, 2> SecondVoiceSide{};
    MeasureDisplay Display;
    std::vector<ScoreItem> Items;  // ascending Time
};

// The steering settings of the notation view.
struct NotationSettings {
    int TranscribeValue = 60;  // 480, 240, 120, 60, 30 or 15 clocks
    int OctaveView = 0;        // -2 ... +2
    bool ShowInitialSignatures = true;
};

inline constexpr int kTranscribeValues[6] = {480, 240, 120, 60, 30, 15};
bool ValidTranscribeValue(int clocks);

class ScoreList {
public:
    // Score measure i of the range; -1 is the leading node. Null outside the list.
    ScoreMeasure* ScoreMeasureAt(int i);
    [[nodiscard]] const ScoreMeasure* ScoreMeasureAt(int i) const;
    [[nodiscard]] int Count() const {
        return measures_.empty() ? 0 : static_cast<int>(measures_.size()) - 1;
    }
    void Clear() { measures_.clear(); }
    // Empties the list and makes the leading node plus count empty measures.
    void Reset(int count);
    // Appends empty nodes until score measure i exists.
    ScoreMeasure& EnsureMeasure(int i);

    int FirstMeasure = 0;  // song measure of score measure 0
    int Track = 0;

private:
    std::deque<ScoreMeasure>
        measures_;  // [0] is the leading node; a deque keeps references on append
};

// Inserts an item into score measure i before the first live item that starts later than time,
// or at time and is a note or rest; appends empty measures when i is beyond the list. Returns
// the new item, which holds only its Time.
ScoreItem* InsertScoreItem(ScoreList& score, int i, int time);
// The same inside one measure's items.
ScoreItem& InsertItemAt(ScoreMeasure& measure, int time);

// Clocks of a note or rest as written: value, dots, then tuplet ratio.
int ValueClocks(const ScoreItem& item);

}  // namespace velmora
