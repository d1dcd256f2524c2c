#pragma once
// The laid-out score of tracks as a score-partwise MusicXML 4.0 document, note for note as the
// score draws it: spelling and drawn accidentals, written values with dots, ties, triplets,
// beams by level, stems, chords, clefs, keys, meters and tempo. One part per track; a track
// with written notes on both staves is a grand staff, else one staff with that staff's clef.
// Each staff writes its first voice, then its second where it has one, after a backup.
#include <string>
#include <vector>

#include "notation/Score.h"

namespace velmora {

struct MusicXmlPart {
    std::string Name;  // UTF-8
    int Channel = 1;   // 1-16
    int Program = 0;   // 0 none, else 1-128
    const ScoreList* Score = nullptr;
};

// Divisions of a quarter note in the document: every written value, dotted or in a triplet,
// down to the 128th, is a whole number of them.
inline constexpr int kMusicXmlDivisions = 960;

// True when the laid-out score writes at least one note.
bool ScoreHasNotes(const ScoreList& score);

// The work's title and its composer, UTF-8, each may be empty.
struct MusicXmlTitles {
    std::string Title;
    std::string Composer;
};

// The document. Every part has the measures of the longest; the tempo goes with the first.
std::string MusicXmlText(const MusicXmlTitles& titles, const std::vector<MusicXmlPart>& parts);

// A text escaped for XML character data and attribute values.
std::string XmlEscaped(const std::string& text);

}  // namespace velmora
