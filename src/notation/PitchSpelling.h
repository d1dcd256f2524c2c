#pragma once
// Pitch spelling by key signature: which staff step a pitch is written on, and which sign it
// carries. Keys are the conductor's KeySignature values: 0 none, 1-7 flats (F, Bb, Eb, Ab, Db,
// Gb, Cb major), 8-14 one to seven sharps (G, D, A, E, B, F#, C# major).
#include <cstdint>
#include <string>

namespace velmora {

inline constexpr int kKeyCount = 15;

struct KeyRow {
    std::int8_t Signature[7];  // per letter C D E F G A B: +1 sharp, -1 flat, 0 none
    std::int8_t Count;         // accidentals of the signature
    std::int8_t Tonic;         // pitch class of the tonic
    std::int8_t Step[12];  // per pitch class: step within the octave from C (-1 B below, 7 C above)
    std::int8_t
        Accidental[12];  // per pitch class: 0 none, 1 sharp, -1 flat, 3 natural, 2 ##, -2 bb
};

extern const KeyRow KeyTable[kKeyCount];

// A key outside 0-14 (from a damaged file) reads as no accidentals.
int ValidKey(int key);
// Display pitches are held to the key range so every step and table index stays defined.
int ClampDisplayPitch(int pitch);

// Staff step of a display pitch on a staff in a key.
int SpellPitch(int displayPitch, int staff, int key);
// The sign the spelling carries against the key: kNoAccidental, kSharp, kFlat, kNatural,
// kDoubleSharp or kDoubleFlat.
int DisplayAccidental(int displayPitch, int key);
// The key signature's sign at the letter of a staff step: kSharp, kFlat or kNoAccidental.
int SignatureAccidental(int step, int key, int staff);
// A staff step and the sign it carries against the key.
struct Spelling {
    int Step = 0;
    int Accidental = 0;
};
// The spelling of a note passing chromatically through a line: direction > 0 rising, < 0
// falling, 0 none. A black-key note outside the key that the key spells against the line's
// direction is written on the neighbouring letter the line moves toward, raised when rising and
// lowered when falling, where that letter carries no sign in the key (G#-Ab falling in G major,
// Db-C# rising in C major); every other note keeps the key's spelling.
Spelling SpellInLine(int displayPitch, int staff, int key, int direction);
// 1 (lower staff) when the pitch is below the split point, else 0.
int StaffOf(int displayPitch, int splitPoint);

// Letter (0 C ... 6 B) and octave (C3 = 60) of a staff step.
int StepLetter(int step, int staff);
int StepOctave(int step, int staff);
// The written name of a note: letter, # ## b bb or nothing, octave ("C3" = 60, "F##4", "Bb-1").
std::string SpelledPitchName(int displayPitch, int step, int staff);

}  // namespace velmora
