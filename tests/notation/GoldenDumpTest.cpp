// Small pieces written with the song's own operations, built and laid out as the score command
// does, compared line by line with the dump a reader of music expects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScoreFixture.h"
#include "notation/BuildScore.h"
#include "notation/LayoutScore.h"
#include "notation/ScoreDump.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/Events.h"
#include "song/Measures.h"
#include "song/TimeBase.h"

namespace velmora {
namespace {

// Measures count from 0, while the dump counts them from 1. Time and length are in clocks, 240 to
// a quarter note, with time counted from the start of the measure. A length may run past the bar
// line: 960 clocks from time 480 of a 4/4 bar end in the middle of the next one.
struct Played {
    int measure;
    int time;
    int pitch;
    int length;
};

struct Piece {
    int measures = 1;
    int top = 4;
    int bottom = 4;
    // Index of the key signature, not a count of sharps: 0 has no signs, 6 and 7 are six and seven
    // flats, 13 and 14 six and seven sharps.
    int key = 0;
    std::vector<Played> notes;
    int split = 0;  // 0: the track's own (middle C)
    // Counts from 0 and must stay below measures, because the score gets measures - first bars.
    int first = 0;  // the first measure of the score
};

// The dump of track 1 of a song holding the piece, every line with spaces for tabs.
std::vector<std::string> DumpLines(const Piece& piece) {
    // The song is shared global state, so whatever an earlier test left behind has to go before
    // the piece is written. Checks in this helper are EXPECT, since gtest's ASSERT macros work
    // only in functions that return nothing.
    ClearSong(true);
    EXPECT_TRUE(EnsureMeasure(0, piece.measures - 1));
    for (int m = 0; m < piece.measures; ++m) {
        // The bars must exist before their conductor data can be filled in, and the meter is set
        // before any note goes in, because a note's place depends on the length of its bar.
        ConductorMeasure& c = *ConductorData(ConductorMeasureAt(m));
        c.MeterTop = static_cast<std::uint8_t>(piece.top);
        c.MeterBottom = static_cast<std::uint8_t>(piece.bottom);
        c.ClocksPerMeasure = static_cast<std::uint16_t>(MeterClocks(piece.top, piece.bottom));
        // A whole note is 960 clocks, so a beat is 240 in 3/4 or 4/4 and 120 in 6/8. The division
        // is exact for every meter used here.
        c.ClocksPerBeat = static_cast<std::uint16_t>(960 / piece.bottom);
        c.KeySignature = static_cast<std::uint8_t>(piece.key);
    }
    // Notes may come in any order: TwoHands adds its chords after the whole tune, and the dump
    // still lists each staff by time.
    for (const Played& p : piece.notes) {
        NoteSpec n;
        n.Time = p.time;
        n.Pitch = static_cast<std::uint8_t>(p.pitch);
        EXPECT_TRUE(InsertNote(0, p.measure, n, p.length, 0, 0));
    }
    NotationSettings settings;
    ScoreList score;
    // The braces hold the track, the first measure and the number of measures. A two-bar piece
    // with first = 1 asks for {0, 1, 1}, which is the second bar alone.
    EXPECT_TRUE(
        BuildScore(score, {0, piece.first, piece.measures - piece.first}, settings, piece.split));
    LayoutScore(score, settings);
    const std::string dump = ScoreDumpText(score);
    // The dump is already a string of its own, so the song can be emptied here and the next test
    // finds nothing of this piece.
    ClearSong(true);
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Each line, the last one too, has to end in a newline: at then moves one past it and finally
    // equals dump.size(), which ends the loop. An empty dump gives an empty list.
    while (at < dump.size()) {
        std::size_t end = dump.find('\n', at);
        std::string line = dump.substr(at, end - at);
        for (char& c : line) {
            if (c == '\t') c = ' ';
        }
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// Spaces the pitches evenly, step clocks apart. A start may pass the end of the bar: the fifth
// quarter of a scale gets time 960 and is shown on the downbeat of measure 2. Callers keep length
// a little below step, such as 220 of 240, as a player would, and the score still shows full
// quarters without rests.
std::vector<Played> Melody(int measure, int start, int step, int length, std::vector<int> pitches) {
    std::vector<Played> out;
    for (int p : pitches) {
        out.push_back({measure, start, p, length});
        start += step;
    }
    return out;
}

// The fields of a dump line are measure, staff (U or L), time, N for a note or R for a rest,
// pitch, printed accidental, value, dots, tuplet, tie and beam group, with a dash for none. "1 U
// 660 N F4 - 16 0 - - 1" is a sixteenth in beam group 1 of the first bar. Middle C, pitch 60, is
// written C3. In each measure the upper staff comes before the lower.
struct GoldenCase {
    const char* what;
    Piece piece;
    std::vector<std::string> dump;
};

Piece Meter(int top, int bottom, std::vector<Played> notes, int measures = 1) {
    Piece p;
    p.top = top;
    p.bottom = bottom;
    p.notes = std::move(notes);
    p.measures = measures;
    return p;
}

// Eight quarters above and two half-note chords per bar below. The tune's seven evenly spaced
// notes reach time 1440, which is beat three of the second bar, and the eighth is added by its own
// measure and time.
Piece TwoHands() {
    Piece p;
    p.measures = 2;
    p.notes = Melody(0, 0, 240, 220, {64, 62, 60, 62, 64, 64, 64});
    p.notes.push_back({1, 720, 60, 220});
    for (int m = 0; m < 2; ++m) {
        for (int half = 0; half < 2; ++half) {
            // Each value is one chord tone. The first half of a bar has 48, 52, 55 (C E G), and
            // the second has all three lowered by 5 to 43, 47, 50 (G B D).
            for (int root : {48, 52, 55})
                p.notes.push_back({m, half * 480, root - (half ? 5 : 0), 460});
        }
    }
    return p;
}

// The eight quarters fill two 4/4 bars. Spelling has to come from the key and not from the pitch:
// tonic 66 reads Gb3 under key 6 and F#3 under key 13, and 71 reads Cb4 under key 7.
Piece MajorScale(int key, int tonic) {
    Piece p;
    p.measures = 2;
    p.key = key;
    std::vector<int> pitches;
    for (int degree : {0, 2, 4, 5, 7, 9, 11, 12}) pitches.push_back(tonic + degree);
    p.notes = Melody(0, 0, 240, 220, pitches);
    return p;
}

// Pitches 60 to 99 struck together. A staff shows at most 32 of them, so 60 to 75 and 84 to 99 are
// written and the eight from 76 to 83 are left out. The single half note at 480 shows that what
// follows the cluster is still written normally.
Piece Cluster() {
    Piece p;
    for (int pitch = 60; pitch < 100; ++pitch) p.notes.push_back({0, 0, pitch, 230});
    p.notes.push_back({0, 480, 72, 460});
    return p;
}

// Each text was read as music before it was frozen: spelling for the key, values and dots,
// beams grouped by the meter, rests filling every measure.
TEST(GoldenDump, SmallPieces) {
    // Played lengths fall short of the written ones, so the values follow from the next start: 350
    // clocks before a note at 360 make a dotted quarter. Triplet eighths start 80 clocks apart and
    // triplet quarters 160. In the syncopation case the note from 120 to 360 may cover beat two,
    // but the one from 360 to 600 is cut at 480, the middle of the bar. In the case after it, the
    // note from 120 to about 600 becomes an eighth, a quarter and an eighth, cut at 240 and 480.
    const GoldenCase cases[] = {
        {"a scale in quarters, a whole rest below",
         Meter(4, 4, Melody(0, 0, 240, 220, {60, 62, 64, 65, 67, 69, 71, 72}), 2),
         {"1 U 0 N C3 - 4 0 - - -", "1 U 240 N D3 - 4 0 - - -", "1 U 480 N E3 - 4 0 - - -",
          "1 U 720 N F3 - 4 0 - - -", "1 L 0 R - - 1 0 - - -", "2 U 0 N G3 - 4 0 - - -",
          "2 U 240 N A3 - 4 0 - - -", "2 U 480 N B3 - 4 0 - - -", "2 U 720 N C4 - 4 0 - - -",
          "2 L 0 R - - 1 0 - - -"}},
        {"eighths in 4/4 beam in fours",
         Meter(4, 4, Melody(0, 0, 120, 100, {72, 74, 76, 77, 79, 77, 76, 74})),
         {"1 U 0 N C4 - 8 0 - - 1", "1 U 120 N D4 - 8 0 - - 1", "1 U 240 N E4 - 8 0 - - 1",
          "1 U 360 N F4 - 8 0 - - 1", "1 U 480 N G4 - 8 0 - - 2", "1 U 600 N F4 - 8 0 - - 2",
          "1 U 720 N E4 - 8 0 - - 2", "1 U 840 N D4 - 8 0 - - 2", "1 L 0 R - - 1 0 - - -"}},
        {"eighths in 3/4 beam in pairs",
         Meter(3, 4, Melody(0, 0, 120, 100, {72, 74, 76, 77, 79, 77})),
         {"1 U 0 N C4 - 8 0 - - 1", "1 U 120 N D4 - 8 0 - - 1", "1 U 240 N E4 - 8 0 - - 2",
          "1 U 360 N F4 - 8 0 - - 2", "1 U 480 N G4 - 8 0 - - 3", "1 U 600 N F4 - 8 0 - - 3",
          "1 L 0 R - - 1 0 - - -"}},
        {"eighths in 6/8 beam in threes",
         Meter(6, 8, Melody(0, 0, 120, 100, {72, 74, 76, 77, 79, 77})),
         {"1 U 0 N C4 - 8 0 - - 1", "1 U 120 N D4 - 8 0 - - 1", "1 U 240 N E4 - 8 0 - - 1",
          "1 U 360 N F4 - 8 0 - - 2", "1 U 480 N G4 - 8 0 - - 2", "1 U 600 N F4 - 8 0 - - 2",
          "1 L 0 R - - 1 0 - - -"}},
        {"dotted quarter and eighth, dotted eighth and sixteenth",
         Meter(4, 4,
               {{0, 0, 72, 350},
                {0, 360, 74, 110},
                {0, 480, 76, 170},
                {0, 660, 77, 50},
                {0, 720, 79, 230}}),
         {"1 U 0 N C4 - 4 1 - - -", "1 U 360 N D4 - 8 0 - - -", "1 U 480 N E4 - 8 1 - - 1",
          "1 U 660 N F4 - 16 0 - - 1", "1 U 720 N G4 - 4 0 - - -", "1 L 0 R - - 1 0 - - -"}},
        {"eighth and quarter triplets",
         Meter(4, 4,
               {{0, 0, 72, 70},
                {0, 80, 74, 70},
                {0, 160, 76, 70},
                {0, 240, 77, 70},
                {0, 320, 76, 70},
                {0, 400, 74, 70},
                {0, 480, 72, 150},
                {0, 640, 74, 150},
                {0, 800, 76, 150}}),
         {"1 U 0 N C4 - 8 0 3:2 - 1", "1 U 80 N D4 - 8 0 3:2 - 1", "1 U 160 N E4 - 8 0 3:2 - 1",
          "1 U 240 N F4 - 8 0 3:2 - 2", "1 U 320 N E4 - 8 0 3:2 - 2", "1 U 400 N D4 - 8 0 3:2 - 2",
          "1 U 480 N C4 - 4 0 3:2 - -", "1 U 640 N D4 - 4 0 3:2 - -", "1 U 800 N E4 - 4 0 3:2 - -",
          "1 L 0 R - - 1 0 - - -"}},
        {"syncopation: a quarter over beat two stays whole, one over the middle of the bar is tied",
         Meter(4, 4,
               {{0, 0, 72, 110},
                {0, 120, 74, 230},
                {0, 360, 76, 230},
                {0, 600, 77, 110},
                {0, 720, 79, 230}}),
         {"1 U 0 N C4 - 8 0 - - -", "1 U 120 N D4 - 4 0 - - -", "1 U 360 N E4 - 8 0 - tie -",
          "1 U 480 N E4 - 8 0 - - 1", "1 U 600 N F4 - 8 0 - - 1", "1 U 720 N G4 - 4 0 - - -",
          "1 L 0 R - - 1 0 - - -"}},
        {"a tied remainder that would hide the middle of the bar is cut there too",
         Meter(4, 4, {{0, 0, 72, 110}, {0, 120, 74, 470}, {0, 600, 76, 110}, {0, 720, 77, 230}}),
         {"1 U 0 N C4 - 8 0 - - 1", "1 U 120 N D4 - 8 0 - tie 1", "1 U 240 N D4 - 4 0 - tie -",
          "1 U 480 N D4 - 8 0 - - 2", "1 U 600 N E4 - 8 0 - - 2", "1 U 720 N F4 - 4 0 - - -",
          "1 L 0 R - - 1 0 - - -"}},
        {"a half note tied over the bar line",
         Meter(4, 4, {{0, 0, 72, 470}, {0, 480, 74, 960}, {1, 480, 76, 470}}, 2),
         {"1 U 0 N C4 - 2 0 - - -", "1 U 480 N D4 - 2 0 - tie -", "1 L 0 R - - 1 0 - - -",
          "2 U 0 N D4 - 2 0 - - -", "2 U 480 N E4 - 2 0 - - -", "2 L 0 R - - 1 0 - - -"}},
        {"two hands split at middle C: half-note chords under a quarter-note tune",
         TwoHands(),
         {"1 U 0 N E3 - 4 0 - - -",   "1 U 240 N D3 - 4 0 - - -", "1 U 480 N C3 - 4 0 - - -",
          "1 U 720 N D3 - 4 0 - - -", "1 L 0 N C2 - 2 0 - - -",   "1 L 0 N E2 - 2 0 - - -",
          "1 L 0 N G2 - 2 0 - - -",   "1 L 480 N G1 - 2 0 - - -", "1 L 480 N B1 - 2 0 - - -",
          "1 L 480 N D2 - 2 0 - - -", "2 U 0 N E3 - 4 0 - - -",   "2 U 240 N E3 - 4 0 - - -",
          "2 U 480 N E3 - 4 0 - - -", "2 U 720 N C3 - 4 0 - - -", "2 L 0 N C2 - 2 0 - - -",
          "2 L 0 N E2 - 2 0 - - -",   "2 L 0 N G2 - 2 0 - - -",   "2 L 480 N G1 - 2 0 - - -",
          "2 L 480 N B1 - 2 0 - - -", "2 L 480 N D2 - 2 0 - - -"}},
        {"G-flat major, six flats",
         MajorScale(6, 66),
         {"1 U 0 N Gb3 - 4 0 - - -", "1 U 240 N Ab3 - 4 0 - - -", "1 U 480 N Bb3 - 4 0 - - -",
          "1 U 720 N Cb4 - 4 0 - - -", "1 L 0 R - - 1 0 - - -", "2 U 0 N Db4 - 4 0 - - -",
          "2 U 240 N Eb4 - 4 0 - - -", "2 U 480 N F4 - 4 0 - - -", "2 U 720 N Gb4 - 4 0 - - -",
          "2 L 0 R - - 1 0 - - -"}},
        {"C-flat major, seven flats",
         MajorScale(7, 71),
         {"1 U 0 N Cb4 - 4 0 - - -", "1 U 240 N Db4 - 4 0 - - -", "1 U 480 N Eb4 - 4 0 - - -",
          "1 U 720 N Fb4 - 4 0 - - -", "1 L 0 R - - 1 0 - - -", "2 U 0 N Gb4 - 4 0 - - -",
          "2 U 240 N Ab4 - 4 0 - - -", "2 U 480 N Bb4 - 4 0 - - -", "2 U 720 N Cb5 - 4 0 - - -",
          "2 L 0 R - - 1 0 - - -"}},
        {"F-sharp major, six sharps",
         MajorScale(13, 66),
         {"1 U 0 N F#3 - 4 0 - - -", "1 U 240 N G#3 - 4 0 - - -", "1 U 480 N A#3 - 4 0 - - -",
          "1 U 720 N B3 - 4 0 - - -", "1 L 0 R - - 1 0 - - -", "2 U 0 N C#4 - 4 0 - - -",
          "2 U 240 N D#4 - 4 0 - - -", "2 U 480 N E#4 - 4 0 - - -", "2 U 720 N F#4 - 4 0 - - -",
          "2 L 0 R - - 1 0 - - -"}},
        {"C-sharp major, seven sharps",
         MajorScale(14, 61),
         {"1 U 0 N C#3 - 4 0 - - -", "1 U 240 N D#3 - 4 0 - - -", "1 U 480 N E#3 - 4 0 - - -",
          "1 U 720 N F#3 - 4 0 - - -", "1 L 0 R - - 1 0 - - -", "2 U 0 N G#3 - 4 0 - - -",
          "2 U 240 N A#3 - 4 0 - - -", "2 U 480 N B#3 - 4 0 - - -", "2 U 720 N C#4 - 4 0 - - -",
          "2 L 0 R - - 1 0 - - -"}},
        {"a 40-note cluster on one staff: the 16 lowest and 16 highest are written",
         Cluster(),
         {"1 U 0 N C3 n 4 0 - - -",   "1 U 0 N C#3 # 4 0 - - -", "1 U 0 N D3 - 4 0 - - -",
          "1 U 0 N Eb3 b 4 0 - - -",  "1 U 0 N E3 - 4 0 - - -",  "1 U 0 N F3 n 4 0 - - -",
          "1 U 0 N F#3 # 4 0 - - -",  "1 U 0 N G3 n 4 0 - - -",  "1 U 0 N G#3 # 4 0 - - -",
          "1 U 0 N A3 - 4 0 - - -",   "1 U 0 N Bb3 b 4 0 - - -", "1 U 0 N B3 - 4 0 - - -",
          "1 U 0 N C4 n 4 0 - - -",   "1 U 0 N C#4 # 4 0 - - -", "1 U 0 N D4 - 4 0 - - -",
          "1 U 0 N Eb4 b 4 0 - - -",  "1 U 0 N C5 n 4 0 - - -",  "1 U 0 N C#5 # 4 0 - - -",
          "1 U 0 N D5 - 4 0 - - -",   "1 U 0 N Eb5 b 4 0 - - -", "1 U 0 N E5 - 4 0 - - -",
          "1 U 0 N F5 n 4 0 - - -",   "1 U 0 N F#5 # 4 0 - - -", "1 U 0 N G5 n 4 0 - - -",
          "1 U 0 N G#5 # 4 0 - - -",  "1 U 0 N A5 - 4 0 - - -",  "1 U 0 N Bb5 b 4 0 - - -",
          "1 U 0 N B5 - 4 0 - - -",   "1 U 0 N C6 n 4 0 - - -",  "1 U 0 N C#6 # 4 0 - - -",
          "1 U 0 N D6 - 4 0 - - -",   "1 U 0 N Eb6 b 4 0 - - -", "1 U 240 R - - 4 0 - - -",
          "1 U 480 N C4 - 2 0 - - -", "1 L 0 R - - 1 0 - - -"}},
    };
    for (const GoldenCase& c : cases) EXPECT_EQ(DumpLines(c.piece), c.dump) << c.what;
}

// A note whose start quantizes onto the bar line is shown at the next measure's downbeat, or at
// the last grid point of its own measure when the next measure is not part of the score.
TEST(GoldenDump, NotesOnTheBarLine) {
    // The sixteenth grid is 60 clocks wide, so starts at 945 and 950 round to 960, which is the
    // next bar line. Length is then measured from the new place: 950 + 230 ends 220 clocks into
    // the next bar and reads as one quarter with no tie. Where no next bar is in the score, the
    // note goes to 900 instead. In the accidental case the moved F# prints its sharp in measure 2,
    // so the F# at 480 needs none and the F at 720 gets a natural.
    const GoldenCase cases[] = {
        {"a short note just before the bar line opens the next measure; the note before lasts the "
         "bar",
         Meter(4, 4, {{0, 0, 72, 900}, {0, 945, 74, 10}, {1, 480, 76, 460}}, 2),
         {"1 U 0 N C4 - 1 0 - - -", "1 L 0 R - - 1 0 - - -", "2 U 0 N D4 - 16 0 - - -",
          "2 U 60 R - - 8 1 - - -", "2 U 240 R - - 4 0 - - -", "2 U 480 N E4 - 2 0 - - -",
          "2 L 0 R - - 1 0 - - -"}},
        {"a note played over the bar line from just before it starts the next measure, untied",
         Meter(4, 4, {{0, 950, 74, 230}}, 2),
         {"1 U 0 R - - 1 0 - - -", "1 L 0 R - - 1 0 - - -", "2 U 0 N D4 - 4 0 - - -",
          "2 U 240 R - - 4 0 - - -", "2 U 480 R - - 2 0 - - -", "2 L 0 R - - 1 0 - - -"}},
        {"its sign counts in the measure it is shown in",
         Meter(4, 4, {{0, 950, 66, 10}, {1, 480, 66, 200}, {1, 720, 65, 200}}, 2),
         {"1 U 0 R - - 1 0 - - -", "1 L 0 R - - 1 0 - - -", "2 U 0 N F#3 # 16 0 - - -",
          "2 U 60 R - - 8 1 - - -", "2 U 240 R - - 4 0 - - -", "2 U 480 N F#3 - 4 0 - - -",
          "2 U 720 N F3 n 4 0 - - -", "2 L 0 R - - 1 0 - - -"}},
        {"in the last measure it stays at the last grid point",
         Meter(4, 4, {{0, 0, 72, 200}, {0, 950, 74, 10}}),
         {"1 U 0 N C4 - 4 0 - - -", "1 U 240 R - - 4 0 - - -", "1 U 480 R - - 4 0 - - -",
          "1 U 720 R - - 8 1 - - -", "1 U 900 N D4 - 16 0 - - -", "1 L 0 R - - 1 0 - - -"}},
    };
    for (const GoldenCase& c : cases) EXPECT_EQ(DumpLines(c.piece), c.dump) << c.what;

    // A score that starts after such a note shows it at its first downbeat.
    Piece later = Meter(3, 4, {{0, 0, 72, 200}, {0, 700, 67, 300}, {1, 240, 69, 200}}, 2);
    // A 3/4 bar has 720 clocks, so the G at 700 rounds to the second bar's downbeat although it is
    // stored in the first, which is not in the score. It ends where the A starts, at 240. The dump
    // keeps the song's own numbering, so its lines begin with 2.
    later.first = 1;
    EXPECT_EQ(DumpLines(later),
              (std::vector<std::string>{"2 U 0 N G3 - 4 0 - - -", "2 U 240 N A3 - 4 0 - - -",
                                        "2 U 480 R - - 4 0 - - -", "2 L 0 R - - 1 0 - - -"}));
}

// The item dump names every layout field: a dotted eighth and sixteenth under one beam with a
// left hook, a chord whose upper note has no stem of its own, a note tied into the next measure.
TEST(GoldenDump, ItemsWithTheirLayoutFields) {
    // The G at 600 sounds for 700 clocks but only 360 are left in the bar, so it is written as a
    // dotted quarter and keeps dur=700. Its 1 and the 2 on the next bar's G join them as a tie.
    // Value codes run 1 whole, 3 quarter, 4 eighth, 5 sixteenth. Horizontal places grow with time,
    // 64 for each quarter: 180 clocks give x=48.
    test::TestScore t;
    t.measures = {{{0, 72, 170}, {180, 74, 50}, {480, 64, 100}, {480, 67, 100}, {600, 79, 700, 1}},
                  {{0, 79, 100, 2}}};
    const std::string items = ScoreItemsText(test::BuildTestScore(t));
    // Keeps the first measure only. The newline in the search ties the 2 to the start of a line,
    // so a 2 inside a field does not match, and the expected text ends without a newline.
    EXPECT_EQ(items.substr(0, items.find("\n2\t")),
              "1\t0\tbeam\tU\ttime=0\tvoice=1\tx=0\ty=-1\tendx=48\tendy=0\tendtime=180\tflags="
              "10\tseg=1:0-48:-:"
              "c0\tseg=2:48-48:l:c0\n"
              "1\t1\trest\tL\ttime=0\tvoice=1\twritten=0\tx=128\ty=6\tvalue=1\tdots=0\ttuplet=-"
              "\tdur=960\n"
              "1\t2\tnote\tU\ttime=0\tvoice=1\twritten=0\tx=0\ty=7\tpitch=72\tvalue=4\tdots="
              "1\ttuplet=-\tflags="
              "b\tstem=down/7\t"
              "acc=-/0/-\tdot=6\tdur=170\n"
              "1\t3\tnote\tU\ttime=180\tvoice=1\twritten=180\tx=48\ty=8\tpitch=74\tvalue=5\tdots="
              "0\ttuplet=-"
              "\tflags=b\t"
              "stem=down/8\tacc=-/0/-\tdot=0\tdur=50\n"
              "1\t4\trest\tU\ttime=240\tvoice=1\twritten=240\tx=64\ty=6\tvalue=3\tdots=0\ttuplet=-"
              "\tdur=240\n"
              "1\t5\tnote\tU\ttime=480\tvoice=1\twritten=480\tx=128\ty=2\tpitch=64\tvalue=4\tdots="
              "0\ttuplet=-"
              "\tflags=-\t"
              "stem=up/9\tacc=-/0/-\tdot=0\tdur=100\n"
              "1\t6\tnote\tU\ttime=480\tvoice=1\twritten=480\tx=128\ty=4\tpitch=67\tvalue=4\tdots="
              "0\ttuplet=-"
              "\tflags=s\t"
              "stem=up/0\tacc=-/0/-\tdot=0\tdur=100\n"
              "1\t7\tnote\tU\ttime=600\tvoice=1\twritten=600\tx=160\ty=11\tpitch=79\tvalue=3\tdots="
              "1\ttuplet=-"
              "\tflags=r\t"
              "stem=down/7\tacc=-/0/-\tdot=6\tdur=700\n"
              "1\t8\ttie\tU\ttime=600\tvoice=1\tx=160\ty=11\tendx=0\tendy=11\tendtime=0\tcurve="
              "4\tnext=1");
}

}  // namespace
}  // namespace velmora
