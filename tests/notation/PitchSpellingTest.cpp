#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ScoreFixture.h"
#include "notation/PitchSpelling.h"

namespace velmora {
namespace {

using test::BuildTestScore;
using test::Notes;
using test::TestScore;

// Pitch of a written name such as "F##4" or "Bb-1" ("C3" = 60).
int NamePitch(const std::string& name) {
    static const int kNatural[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int pitch = kNatural[name[0] - 'A'];
    std::size_t at = 1;
    while (at < name.size() && (name[at] == '#' || name[at] == 'b'))
        pitch += name[at++] == '#' ? 1 : -1;
    return pitch + 12 * (std::stoi(name.substr(at)) + 2);
}

int SignatureSign(int key, int letter) {
    return KeyTable[key].Signature[letter];
}

// Every pitch on both staves in every key: the written name sounds the pitch, and the sign the
// spelling carries is exactly the difference between the written alteration and the key's.
TEST(PitchSpelling, EveryKeySpellsEveryPitchWithTheSignItNeeds) {
    for (int key = 0; key < kKeyCount; ++key) {
        for (int staff = 0; staff < 2; ++staff) {
            for (int pitch = 0; pitch < 128; ++pitch) {
                SCOPED_TRACE("key " + std::to_string(key) + " staff " + std::to_string(staff) +
                             " pitch " + std::to_string(pitch));
                int step = SpellPitch(pitch, staff, key);
                std::string name = SpelledPitchName(pitch, step, staff);
                ASSERT_EQ(NamePitch(name), pitch) << name;
                int letter = StepLetter(step, staff);
                int natural = NamePitch(std::string(1, "CDEFGAB"[letter]) +
                                        std::to_string(StepOctave(step, staff)));
                int alter = pitch - natural;
                int key_alter = SignatureSign(key, letter);
                int expected = alter == key_alter ? kNoAccidental
                               : alter == 2       ? kDoubleSharp
                               : alter == -2      ? kDoubleFlat
                               : alter == 1       ? kSharp
                               : alter == -1      ? kFlat
                                                  : kNatural;
                EXPECT_EQ(DisplayAccidental(pitch, key), expected) << name;
                int sig = SignatureAccidental(step, key, staff);
                EXPECT_EQ(sig, key_alter > 0 ? kSharp : key_alter < 0 ? kFlat : kNoAccidental);
            }
        }
    }
}

// The major scale of each key is written on seven different letters without a sign.
TEST(PitchSpelling, MajorScaleOfEveryKeyNeedsNoSign) {
    const int degrees[7] = {0, 2, 4, 5, 7, 9, 11};
    for (int key = 0; key < kKeyCount; ++key) {
        std::set<int> letters;
        int count = 0;
        for (int d : degrees) {
            int pitch = 60 + (KeyTable[key].Tonic + d) % 12;
            EXPECT_EQ(DisplayAccidental(pitch, key), kNoAccidental)
                << "key " << key << " degree " << d;
            letters.insert(StepLetter(SpellPitch(pitch, kUpperStaff, key), kUpperStaff));
        }
        for (int s : KeyTable[key].Signature) count += s != 0;
        EXPECT_EQ(letters.size(), 7u) << "key " << key;
        EXPECT_EQ(count, KeyTable[key].Count) << "key " << key;
    }
}

TEST(PitchSpelling, StaffSteps) {
    struct Case {
        int pitch, staff, key, step;
        const char* name;
    } cases[] = {
        {60, kUpperStaff, 0, 0, "C3"},     // middle C on the ledger line below the upper staff
        {64, kUpperStaff, 0, 2, "E3"},     // bottom line
        {77, kUpperStaff, 0, 10, "F4"},    // top line
        {60, kLowerStaff, 0, 12, "C3"},    // ledger line above the lower staff
        {43, kLowerStaff, 0, 2, "G1"},     // bottom line of the lower staff
        {61, kUpperStaff, 8, 0, "C#3"},    // sharp keys spell black keys as sharps
        {61, kUpperStaff, 2, 1, "Db3"},    // flat keys as flats
        {67, kUpperStaff, 12, 3, "F##3"},  // B major: G is F double sharp
        {57, kUpperStaff, 6, -1, "Bbb2"},  // Gb major: A is B double flat
        {60, kUpperStaff, 13, -1, "B#2"},  // F# major: C is B sharp, an octave step down
        {0, kLowerStaff, 0, -23, "C-2"},  {127, kLowerStaff, 0, 51, "G8"},
    };
    for (const Case& c : cases) {
        int step = SpellPitch(c.pitch, c.staff, c.key);
        EXPECT_EQ(step, c.step) << c.name;
        EXPECT_EQ(SpelledPitchName(c.pitch, step, c.staff), c.name);
    }
}

TEST(PitchSpelling, OutOfRangeInputStaysDefined) {
    EXPECT_EQ(SpellPitch(-24, kUpperStaff, 0), SpellPitch(0, kUpperStaff, 0));
    EXPECT_EQ(SpellPitch(151, kUpperStaff, 0), SpellPitch(127, kUpperStaff, 0));
    EXPECT_EQ(DisplayAccidental(61, 99), DisplayAccidental(61, 0));  // a damaged key reads as none
    EXPECT_EQ(StaffOf(59, 60), kLowerStaff);
    EXPECT_EQ(StaffOf(60, 60), kUpperStaff);
    EXPECT_EQ(StaffOf(0, 0), kUpperStaff);
}

// Accidentals of one measure: each row is a measure of quarter notes and the signs drawn.
TEST(PitchSpelling, AccidentalMemoryWithinAMeasure) {
    struct Case {
        const char* what;
        int key;
        std::vector<int> pitches;  // quarter notes from the downbeat
        std::vector<int> signs;    // in the same order
    } cases[] = {
        {"F major Bb B Bb, upper", 1, {70, 71, 70}, {kNoAccidental, kNatural, kFlat}},
        {"F major Bb B Bb, lower", 1, {46, 47, 46}, {kNoAccidental, kNatural, kFlat}},
        {"C major F# F# F", 0, {66, 66, 65}, {kSharp, kNoAccidental, kNatural}},
        {"C major F# in two octaves", 0, {66, 78, 66}, {kSharp, kSharp, kNoAccidental}},
        {"G major F F#", 8, {65, 66, 65}, {kNatural, kSharp, kNatural}},
        {"B major G (F##) twice then F#", 12, {67, 67, 66}, {kDoubleSharp, kNoAccidental, kSharp}},
        {"Gb major A (Bbb) then Bb", 6, {69, 70}, {kDoubleFlat, kFlat}},
        {"C# major B# needs no sign", 14, {72, 71}, {kNoAccidental, kNatural}},
        // The staves keep their own memory: the lower A (same step as the upper F) neither
        // draws a sign of the upper F# nor clears it.
        {"upper F#, lower A, upper F", 0, {66, 45, 65}, {kSharp, kNoAccidental, kNatural}},
    };
    for (const Case& c : cases) {
        TestScore t;
        t.key = c.key;
        std::vector<test::TestNote> notes;
        for (std::size_t k = 0; k < c.pitches.size(); ++k)
            notes.push_back({static_cast<int>(k) * 240, c.pitches[k], 200});
        t.measures = {notes};
        ScoreList score = BuildTestScore(t, false);
        std::vector<int> signs;
        for (const ScoreItem& it : score.ScoreMeasureAt(0)->Items) {
            if (it.IsNote()) signs.push_back(it.Accidental());
        }
        EXPECT_EQ(signs, c.signs) << c.what;
    }
}

// A tie carries the sign across the bar line: the continuation shows none, and the next note at
// that step in the new measure writes its sign again.
TEST(PitchSpelling, TiedNotesCarryTheirAccidental) {
    TestScore t;
    t.measures = {{{720, 66, 240, 1}}, {{0, 66, 240, 2}, {480, 66, 200}}};
    ScoreList score = BuildTestScore(t, false);
    auto first = Notes(score, 0, kUpperStaff);
    auto second = Notes(score, 1, kUpperStaff);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(first[0]->Accidental(), kSharp);
    EXPECT_TRUE(first[0]->Has(kRTie));
    EXPECT_TRUE(second[0]->Has(kLTie));
    EXPECT_EQ(second[0]->Accidental(), kNoAccidental);
    EXPECT_EQ(second[1]->Accidental(), kSharp);
    EXPECT_EQ(test::Dump(t),
              "1\tU\t0\tR\t-\t-\t2\t0\t-\t-\t-\n"
              "1\tU\t480\tR\t-\t-\t4\t0\t-\t-\t-\n"
              "1\tU\t720\tN\tF#3\t#\t4\t0\t-\ttie\t-\n"
              "1\tL\t0\tR\t-\t-\t1\t0\t-\t-\t-\n"
              "2\tU\t0\tN\tF#3\t-\t4\t0\t-\t-\t-\n"
              "2\tU\t240\tR\t-\t-\t4\t0\t-\t-\t-\n"
              "2\tU\t480\tN\tF#3\t#\t4\t0\t-\t-\t-\n"
              "2\tU\t720\tR\t-\t-\t4\t0\t-\t-\t-\n"
              "2\tL\t0\tR\t-\t-\t1\t0\t-\t-\t-\n");
}

// A chromatic line is spelled by its direction within the key: sharps rising, flats falling,
// and the note after a passing flat or sharp takes its natural back.
TEST(PitchSpelling, ChromaticLinesFollowTheirDirection) {
    struct LineCase {
        const char* what;
        int key;
        std::vector<int> pitches;  // eighths from the downbeat
        std::vector<std::string> names;
    } cases[] = {
        {"C major rising", 0, {72, 73, 74, 75, 76}, {"C4 -", "C#4 #", "D4 -", "D#4 #", "E4 -"}},
        {"C major falling", 0, {76, 75, 74, 73, 72}, {"E4 -", "Eb4 b", "D4 -", "Db4 b", "C4 -"}},
        {"G major falling", 8, {69, 68, 67, 66, 65}, {"A3 -", "Ab3 b", "G3 -", "F#3 -", "F3 n"}},
        {"F major rising", 1, {67, 68, 69, 70, 71}, {"G3 -", "G#3 #", "A3 -", "Bb3 -", "B3 n"}},
        {"a leap keeps the key's spelling", 0, {72, 75, 74}, {"C4 -", "Eb4 b", "D4 -"}},
        {"the sign is cancelled at its letter",
         0,
         {74, 73, 72, 74},
         {"D4 -", "Db4 b", "C4 -", "D4 n"}},
    };
    for (const LineCase& c : cases) {
        TestScore t;
        t.key = c.key;
        std::vector<test::TestNote> notes;
        for (std::size_t k = 0; k < c.pitches.size(); ++k)
            notes.push_back({static_cast<int>(k) * 120, c.pitches[k], 110});
        t.measures = {notes};
        std::vector<std::string> names;
        for (const std::string& line : test::StaffLines(test::Dump(t), 1, 'U')) {
            // onset kind pitch accidental ...
            std::size_t a = line.find(' '), b = line.find(' ', a + 1), c2 = line.find(' ', b + 1),
                        d = line.find(' ', c2 + 1);
            if (line.compare(a + 1, 1, "N") == 0) names.push_back(line.substr(b + 1, d - b - 1));
        }
        EXPECT_EQ(names, c.names) << c.what;
    }
}

}  // namespace
}  // namespace velmora
