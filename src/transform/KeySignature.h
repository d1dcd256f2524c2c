#pragma once
// Change Key Signature: stores a key signature in every conductor measure of a range, for the
// Notation Editor's spelling and drawing. Not undoable; the pending change stays pending.
//
// Values as the conductor stores them: 0 none (C major / A minor), 1-7 the number of flats,
// 8-14 seven plus the number of sharps.
#include <optional>
#include <string>
#include <string_view>

#include "transform/FieldCheck.h"

namespace velmora {

inline constexpr int kKeySignatureCount = 15;

// The major and minor key names of a value ("D Major", "B Minor" for 9).
std::string MajorKeyName(int value);
std::string MinorKeyName(int value);
// The value of a major key's name as the names read ("C", "Eb", "F#"); none for another text.
std::optional<int> KeySignatureOfName(std::string_view name);

// The list's entries: sharps from 7 down to 1, then none, then flats 1 to 7.
int KeySignatureOfEntry(int entry);
int EntryOfKeySignature(int value);

// Measures first..last (0-based) of the conductor take the value; the conductor gains measures
// up to last when it has fewer. Marks the song modified and redraws the Notation Editor. False
// when the measures could not be had (nothing changed then).
bool RunKeySignature(int first, int last, int value);

// The dialog's controls.
inline constexpr int kKeyListId = 1240;
inline constexpr int kKeyMajorId = 1241;
inline constexpr int kKeyMinorId = 1242;
inline constexpr int kKeyFromId = 119;
inline constexpr int kKeyToId = 120;
inline constexpr int kMaxKeyMeasure = 9999;  // the song's last possible measure

struct KeySignatureTexts {
    std::string From, To;  // measures, 1-based
};
// OK's checks: both measures 1-9999, else "Acceptable values for measures range between 1 and
// 9999."; reversed measures are swapped. first and last are 0-based.
FieldCheck CheckKeySignatureInput(const KeySignatureTexts& texts, int& first, int& last);

}  // namespace velmora
