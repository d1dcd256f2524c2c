/*
 * Turns key signature values into key names and list positions and back, and writes one value over
 * a range of conductor measures. Values and list entries are held to the 15 known ones before use,
 * so an out-of-range number yields the nearest valid key. The input check turns typed 1-based
 * measures into the ordered 0-based range that the write step requires.
 */
#include "transform/KeySignature.h"

#include <algorithm>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "resources/WindowKinds.h"
#include "song/Conductor.h"
#include "song/Measures.h"
#include "song/RedrawSink.h"
#include "song/SongState.h"
#include "song/TimeBase.h"
#include "song/TrackHold.h"

namespace velmora {

namespace {

int Held(int value) {
    return std::clamp(value, 0, kKeySignatureCount - 1);
}

}  // namespace

std::string MajorKeyName(int value) {
    return std::string(LoadText(kTextFirstMajorKey + Held(value))) +
           std::string(LoadText(kTextMajor));
}

std::string MinorKeyName(int value) {
    return std::string(LoadText(kTextFirstMinorKey + Held(value))) +
           std::string(LoadText(kTextMinor));
}

std::optional<int> KeySignatureOfName(std::string_view name) {
    for (int v = 0; v < kKeySignatureCount; ++v)
        if (LoadText(kTextFirstMajorKey + v) == name) return v;
    return std::nullopt;
}

int KeySignatureOfEntry(int entry) {
    const int i = Held(entry);
    if (i == 7) return 0;
    // The sharps run backwards through the list: entry 0 gives 14 (seven sharps), entry 6 gives 8
    // (one sharp) and entry 8 gives 1 (one flat).
    return i > 7 ? i - 7 : 14 - i;
}

int EntryOfKeySignature(int value) {
    const int v = Held(value);
    if (v == 0) return 7;
    // Undoes KeySignatureOfEntry: 9 (two sharps) gives entry 5, and entry 5 gives 9 again.
    return v <= 7 ? v + 7 : 14 - v;
}

bool RunKeySignature(int first, int last, int value) {
    if (first < 0 || last < first) return false;
    {
        TrackHold hold(kConductorList);
        // The range is 0-based, so reaching last takes last + 1 measures; a refusal returns before
        // any key is written.
        if (SongMeasureCount() <= last && !AppendConductorMeasures(last + 1)) return false;
        SongConductor conductor(ConductorTrack());
        MeasureBlock* block = conductor.At(first);
        for (int n = first; n <= last && block != nullptr; ++n, block = conductor.Next(block))
            ConductorData(block)->KeySignature = static_cast<std::uint8_t>(Held(value));
        if (first == 0) TemplateFromFirstMeasure();
    }
    MarkSongModified();
    RedrawKind(kNotationEditor);
    return true;
}

FieldCheck CheckKeySignatureInput(const KeySignatureTexts& texts, int& first, int& last) {
    FieldCheck check;
    const std::string message =
        std::string(LoadText(kTextMeasuresRange)) + std::to_string(kMaxKeyMeasure) + ".";
    // From is tested first, so its id is the one reported when both fields are bad.
    for (const auto& [id, text] : {std::pair{kKeyFromId, &texts.From}, {kKeyToId, &texts.To}}) {
        const std::optional<int> n = ParseFieldNumber(*text);
        if (!n || *n < 1 || *n > kMaxKeyMeasure) {
            check.FailedId = id;
            check.Message = message;
            return check;
        }
        (id == kKeyFromId ? first : last) = *n - 1;
    }
    if (first > last) std::swap(first, last);
    return check;
}

}  // namespace velmora
