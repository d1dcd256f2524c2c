#pragma once
// The options of the score command-line tool, checked where they enter:
//   FILE --track N [--first M] [--count K] [--transcribe 480|240|120|60|30|15] [--split PITCH]
//   --dump [--voices] | --dump-items | --musicxml OUT
// --dump writes the written notes and rests (--voices adds the voice of each), --dump-items every
// item with its layout fields (see notation/ScoreDump.h), --musicxml the track as a MusicXML score;
// exactly one of them is given.
#include <string>

namespace velmora {

struct ScoreArguments {
    std::string File;
    int Track = 0;         // 0-63 (given as 1-64)
    int FirstMeasure = 0;  // 0-based (given from 1)
    int Count = -1;        // -1: to the end of the track
    int TranscribeValue = 60;
    int SplitPoint = 0;      // 0: the track's own, middle C when it has none
    bool Dump = false;       // the written notes and rests
    bool DumpItems = false;  // every item with its layout fields
    bool Voices = false;     // the dump's twelfth column: the voice of each note and rest
    std::string MusicXml;    // the MusicXML file to write, or empty
};

inline constexpr const char* kScoreUsage =
    "FILE --track N [--first M] [--count K] [--transcribe 480|240|120|60|30|15] [--split PITCH] "
    "--dump [--voices] | --dump-items | --musicxml OUT\n"
    "             score FILE --track N [--first M] [--count K] [--size 16|20|24|36] --pdf OUT.pdf "
    "| --svg OUT.svg | --png OUT.png";

// False with a message naming the faulty option.
bool ParseScoreArguments(int argc, char** argv, ScoreArguments& out, std::string& error);

}  // namespace velmora
