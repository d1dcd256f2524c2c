#include "transform/Transpose.h"

namespace velmora {

bool& SetAllPitches() {
    static bool setAll = false;
    return setAll;
}

int TransposedPitch(const TransposeRun& run, int pitch) {
    int p = run.SetAll ? run.Value : pitch + run.Value;
    if (p > 127) p -= 12 * ((p - 116) / 12);
    if (p < 0) p += 12 * ((11 - p) / 12);
    return p;
}

FieldCheck CheckTransposeInput(bool setAll, const TransposeTexts& texts, TransposeRun& run) {
    FieldCheck check;
    if (setAll) {
        const auto pitch = CheckedPitchField(check, kTransposeSetPitchId, texts.SetPitch);
        if (check.Ok()) run = {true, *pitch};
        return check;
    }
    const auto to = CheckedPitchField(check, kTransposeToId, texts.To);
    const auto from = CheckedPitchField(check, kTransposeFromId, texts.From);
    if (check.Ok()) run = {false, *to - *from};
    return check;
}

}  // namespace velmora
