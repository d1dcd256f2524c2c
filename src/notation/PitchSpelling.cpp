/*
 * Converts between pitches and staff steps under a key signature. A step counts letters, seven to
 * the octave, from middle C plus an offset for the staff, and an accidental is the sign drawn
 * beside it. Spelling reads a table row per key, and the reverse functions take the staff offset
 * off again and recover letter and octave by floor division. The staff passed back must therefore
 * be the one the step was made with.
 */
#include "notation/PitchSpelling.h"

#include "notation/Score.h"

namespace velmora {

// Rows per key: signature C D E F G A B, count, tonic, steps for pitch classes 0-11, accidentals.
const KeyRow KeyTable[kKeyCount] = {
    {{0, 0, 0, 0, 0, 0, 0},
     0,
     0,
     {0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6},
     {0, 1, 0, -1, 0, 0, 1, 0, 1, 0, -1, 0}},
    {{0, 0, 0, 0, 0, 0, -1},
     1,
     5,
     {0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6},
     {0, 1, 0, -1, 0, 0, 1, 0, -1, 0, 0, 3}},
    {{0, 0, -1, 0, 0, 0, -1},
     2,
     10,
     {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6},
     {0, -1, 0, 0, 3, 0, 1, 0, -1, 0, 0, 3}},
    {{0, 0, -1, 0, 0, -1, -1},
     3,
     3,
     {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6},
     {0, -1, 0, 0, 3, 0, -1, 0, 0, 3, 0, 3}},
    {{0, -1, -1, 0, 0, -1, -1},
     4,
     8,
     {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 7},
     {0, 0, 3, 0, 3, 0, -1, 0, 0, 3, 0, -1}},
    {{0, -1, -1, 0, -1, -1, -1},
     5,
     1,
     {0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6, 7},
     {0, 0, 3, 0, -1, 0, 0, 3, 0, 3, 0, -1}},
    {{-1, -1, -1, 0, -1, -1, -1},
     6,
     6,
     {0, 1, 1, 2, 3, 3, 4, 4, 5, 6, 6, 7},
     {3, 0, 3, 0, -1, 0, 0, 3, 0, -2, 0, 0}},
    {{-1, -1, -1, -1, -1, -1, -1},
     7,
     11,
     {0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6, 7},
     {3, 0, -2, 0, 0, 3, 0, 3, 0, -2, 0, 0}},
    {{0, 0, 0, 1, 0, 0, 0},
     1,
     7,
     {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 6, 6},
     {0, 1, 0, 1, 0, 3, 0, 0, 1, 0, -1, 0}},
    {{1, 0, 0, 1, 0, 0, 0},
     2,
     2,
     {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6},
     {3, 0, 0, 1, 0, 3, 0, 0, 1, 0, 1, 0}},
    {{1, 0, 0, 1, 1, 0, 0},
     3,
     9,
     {0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6},
     {3, 0, 0, 1, 0, 1, 0, 3, 0, 0, 1, 0}},
    {{1, 1, 0, 1, 1, 0, 0},
     4,
     4,
     {-1, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6},
     {1, 0, 3, 0, 0, 1, 0, 3, 0, 0, 1, 0}},
    {{1, 1, 0, 1, 1, 1, 0},
     5,
     11,
     {-1, 0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6},
     {1, 0, 3, 0, 0, 1, 0, 2, 0, 3, 0, 0}},
    {{1, 1, 1, 1, 1, 1, 0},
     6,
     6,
     {-1, 0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6},
     {1, 0, 2, 0, 3, 0, 0, 2, 0, 3, 0, 0}},
    // C# major: B# is in the signature, so pitch class 0 carries no sign of its own.
    {{1, 1, 1, 1, 1, 1, 1},
     7,
     1,
     {-1, 0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6},
     {0, 0, 2, 0, 3, 0, 0, 2, 0, 2, 0, 3}},
};

// Any key outside the table falls back to row 0, without sharps or flats, so lookups stay in
// bounds.
int ValidKey(int key) {
    return key >= 0 && key < kKeyCount ? key : 0;
}

int ClampDisplayPitch(int pitch) {
    return pitch < 0 ? 0 : pitch > 127 ? 127 : pitch;
}

namespace {
// Rounds down where C++ division rounds toward zero, for a positive b. Steps below middle C need
// this: FloorDiv(-1, 7) is -1 and FloorMod(-1, 7) is 6, the letter B of the octave below.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int FloorMod(int a, int b) {
    return a - FloorDiv(a, b) * b;
}
int StaffOffset(int staff) {
    return kStaffStepOffset[staff == kLowerStaff ? 1 : 0];
}
}  // namespace

// Pitch 60 starts octave base 0. The table's step may be -1 or 7, which carries the note into the
// next octave: in C# major pitch 60 is a B# on step -1, before the staff offset.
int SpellPitch(int displayPitch, int staff, int key) {
    int p = ClampDisplayPitch(displayPitch);
    int octaveBase = 7 * (p / 12 - 5);
    return octaveBase + KeyTable[ValidKey(key)].Step[p % 12] + StaffOffset(staff);
}

int DisplayAccidental(int displayPitch, int key) {
    // The table holds the sign to draw, not the alteration. With one flat, pitch class 10 has code
    // 0 because the signature covers it, and class 11 has code 3, a natural.
    switch (KeyTable[ValidKey(key)].Accidental[ClampDisplayPitch(displayPitch) % 12]) {
        case 1:
            return kSharp;
        case -1:
            return kFlat;
        case 3:
            return kNatural;
        case 2:
            return kDoubleSharp;
        case -2:
            return kDoubleFlat;
        default:
            return kNoAccidental;
    }
}

int SignatureAccidental(int step, int key, int staff) {
    int letter = FloorMod(step - StaffOffset(staff), 7);
    int sign = KeyTable[ValidKey(key)].Signature[letter];
    return sign > 0 ? kSharp : sign < 0 ? kFlat : kNoAccidental;
}

namespace {
// The alteration of a display pitch written on a staff step: +1 sharp, -1 flat.
int Alteration(int displayPitch, int step, int staff) {
    static const int kNaturalClass[7] = {0, 2, 4, 5, 7, 9, 11};
    return displayPitch -
           (12 * (StepOctave(step, staff) + 2) + kNaturalClass[StepLetter(step, staff)]);
}
}  // namespace

// Respells a black key by the direction of its line, sharp when rising and flat when falling, and
// keeps the key's own spelling if any test fails. With no signature, pitch 63 is E flat; rising,
// it moves one step down to D, where its alteration is +1, and becomes D sharp.
Spelling SpellInLine(int displayPitch, int staff, int key, int direction) {
    const int p = ClampDisplayPitch(displayPitch);
    key = ValidKey(key);
    Spelling keyOwn{SpellPitch(p, staff, key), DisplayAccidental(p, key)};
    static const bool kBlack[12] = {false, true,  false, true,  false, false,
                                    true,  false, true,  false, true,  false};
    // A note without a sign already belongs to the signature and is left alone.
    if (direction == 0 || !kBlack[p % 12] || keyOwn.Accidental == kNoAccidental) return keyOwn;
    const int want = direction > 0 ? 1 : -1;
    if (Alteration(p, keyOwn.Step, staff) != -want) return keyOwn;
    const int step = keyOwn.Step - want;
    if (Alteration(p, step, staff) != want) return keyOwn;
    // The new letter must be natural in the signature, or the sign would replace an alteration the
    // key already gives it.
    if (KeyTable[key].Signature[StepLetter(step, staff)] != 0) return keyOwn;
    return {step, want > 0 ? kSharp : kFlat};
}

// The split point itself belongs to the upper staff: with 60, pitch 59 goes below.
int StaffOf(int displayPitch, int splitPoint) {
    return displayPitch < splitPoint ? kLowerStaff : kUpperStaff;
}

int StepLetter(int step, int staff) {
    return FloorMod(step - StaffOffset(staff), 7);
}

// Middle C is in octave 3 here. The octave follows the written letter, so pitch 60 spelled as B#
// counts as octave 2.
int StepOctave(int step, int staff) {
    return FloorDiv(step - StaffOffset(staff), 7) + 3;
}

// Repeats the sign once per semitone of alteration. Pitch 61 on the C step gives C#3, and pitch 60
// on the B step below gives B#2.
std::string SpelledPitchName(int displayPitch, int step, int staff) {
    static const char kLetters[] = "CDEFGAB";
    int letter = StepLetter(step, staff);
    int octave = StepOctave(step, staff);
    int alter = Alteration(displayPitch, step, staff);
    std::string name(1, kLetters[letter]);
    if (alter > 0) name.append(static_cast<std::size_t>(alter), '#');
    if (alter < 0) name.append(static_cast<std::size_t>(-alter), 'b');
    name += std::to_string(octave);
    return name;
}

}  // namespace velmora
