/*
 * Adds random amounts to the notes of a region and checks the dialog fields that set their ranges.
 * RunHumanize walks the selection, passes each entry through HumanizeEntry and puts it back, then
 * registers the undo and the redraws. All runs draw from one program-wide generator, so a result
 * depends on every draw made before it, and changing the number or order of draws changes all
 * later results.
 */
#include "transform/Humanize.h"

#include <algorithm>

#include "resources/WindowKinds.h"
#include "song/Undo.h"

namespace velmora {

HumanizeSettings& CurrentHumanizeSettings() {
    static HumanizeSettings settings;
    return settings;
}

int HumanizeRandom::Next() {
    // Unsigned arithmetic supplies the wrap at 2^32. From seed 1 the state becomes 2745024, whose
    // upper bits give 41; Draw(10) then returns 41 % 11 = 8.
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7fff);
}

HumanizeRandom& ProgramHumanizeRandom() {
    static HumanizeRandom random(1);
    return random;
}

void HumanizeEntry(const HumanizeSettings& s, HumanizeRandom& random, WorkEntry& entry) {
    if (s.StartOn && s.StartRange > 0) entry.Time += random.Draw(s.StartRange);
    if (s.LengthOn && s.LengthRange > 0) entry.TotalDuration += random.Draw(s.LengthRange);
    if (s.VelocityOn && s.VelocityRange > 0) {
        // The sum is made as an int and limited before narrowing, so 120 + 20 becomes 127 instead
        // of wrapping.
        entry.OffVelocity = static_cast<std::uint8_t>(
            std::clamp(entry.OffVelocity + random.Draw(s.VelocityRange), 1, 127));
        entry.OnVelocity = static_cast<std::uint8_t>(
            std::clamp(entry.OnVelocity + random.Draw(s.VelocityRange), 1, 127));
    }
}

CollectOutcome RunHumanize(const HumanizeSettings& s, const ChangeRegion& region) {
    CommitPendingChange();
    HumanizeRandom& random = ProgramHumanizeRandom();
    const CollectOutcome outcome = CollectSelection(
        [&s, &random](CollectedMeasure& m) {
            for (WorkEntry& e : m.Entries) {
                HumanizeEntry(s, random, e);
                // A note that cannot be put back ends the walk for this measure by returning
                // false.
                if (!PutBackNote(m, e)) return false;
            }
            return true;
        },
        {.NotesOnly = true}, region);
    constexpr int kRedrawn[] = {kPianoRoll, kTrackEditor, kEventEditor, kNotationEditor};
    FinishMarkedChange(outcome, ChangeUndoRegion(region.Region(), {0, 0}), kUndoHumanize, kRedrawn);
    return outcome;
}

HumanizeTexts HumanizeFieldTexts(const HumanizeSettings& s) {
    return {std::to_string(s.StartRange), std::to_string(s.LengthRange),
            std::to_string(s.VelocityRange)};
}

FieldCheck CheckHumanizeInput(const HumanizeSettings& boxes, const HumanizeTexts& texts,
                              HumanizeSettings& result) {
    FieldCheck check;
    HumanizeSettings s = boxes;
    const struct {
        bool on;
        int id;
        const std::string& text;
        int HumanizeSettings::*range;
    } fields[] = {
        {boxes.StartOn, kHumanizeStartId, texts.Start, &HumanizeSettings::StartRange},
        {boxes.LengthOn, kHumanizeLengthId, texts.Length, &HumanizeSettings::LengthRange},
        {boxes.VelocityOn, kHumanizeVelocityId, texts.Velocity, &HumanizeSettings::VelocityRange},
    };
    for (const auto& field : fields) {
        // Each field gets its own check, so a failure in one does not keep the later ones from
        // being read. An unticked field with bad text keeps the range from boxes and raises no
        // error.
        FieldCheck own;
        const std::optional<int> value =
            CheckedField(own, field.id, field.text, 0, kMaxHumanizeRange);
        if (value) {
            s.*field.range = *value;
        } else if (field.on && check.Ok()) {
            check = own;
        }
    }
    // The caller's result changes only when every ticked field passed.
    if (check.Ok()) result = s;
    return check;
}

}  // namespace velmora
