/*
 * Moves the record filter between the preferences image and a settings struct through two tables
 * of field names and members, and checks the dialog's entries. The grid in clocks is derived from
 * the note value and tuplet, and the check recomputes it before accepting the settings. Fields
 * whose option is off are not read from the text and keep what the caller passed in.
 */
#include "setup/RecordFilterSettings.h"

#include <algorithm>

#include "resources/StringTable.h"
#include "song/NoteValues.h"

namespace velmora {

namespace {

// Pairs a preference name with a pointer to member, so that one loop can read or write every flag.
struct BoolField {
    const char* name;
    bool RecordFilterSettings::*member;
};
// Reading and writing both walk this table, so a new flag needs only a row here to be loaded and
// saved.
constexpr BoolField kFlags[] = {
    {"record.PitchBend", &RecordFilterSettings::PitchBend},
    {"record.ChannelPressure", &RecordFilterSettings::ChannelPressure},
    {"record.KeyPressure", &RecordFilterSettings::KeyPressure},
    {"record.ProgramChange", &RecordFilterSettings::ProgramChange},
    {"record.Modulation", &RecordFilterSettings::Modulation},
    {"record.Notes", &RecordFilterSettings::Notes},
    {"record.Controllers", &RecordFilterSettings::Controllers},
    {"record.ChannelOnly", &RecordFilterSettings::OnlyChannel},
    {"record.QuantizeAfter", &RecordFilterSettings::QuantizeOn},
    {"record.TupletOn", &RecordFilterSettings::TupletOn},
};
struct IntField {
    const char* name;
    int RecordFilterSettings::*member;
};
constexpr IntField kNumbers[] = {
    {"record.Channel", &RecordFilterSettings::Channel},
    {"record.GridIndex", &RecordFilterSettings::NoteIndex},
    {"record.TupletTop", &RecordFilterSettings::TupletTop},
    {"record.TupletBottom", &RecordFilterSettings::TupletBottom},
    {"record.GridClocks", &RecordFilterSettings::GridClocks},
    {"record.AheadPercent", &RecordFilterSettings::AheadPercent},
};

}  // namespace

// The two tables together cover every member, so none of the struct's defaults survive a load.
RecordFilterSettings RecordFilterOf(const PreferencesImage& image) {
    RecordFilterSettings s;
    for (const BoolField& f : kFlags) s.*f.member = PreferenceValue(image, f.name) != 0;
    for (const IntField& f : kNumbers)
        s.*f.member = static_cast<int>(PreferenceValue(image, f.name));
    return s;
}

void PutRecordFilter(PreferencesImage& image, const RecordFilterSettings& s) {
    for (const BoolField& f : kFlags) SetPreferenceValue(image, f.name, s.*f.member ? 1 : 0);
    for (const IntField& f : kNumbers) SetPreferenceValue(image, f.name, s.*f.member);
}

// The note index is held to the known note values before the lookup. A value of 60 clocks with a
// tuplet of 3 over 2 gives 60 x 2 / 3 = 40.
int RecordGridClocks(int noteIndex, bool tupletOn, int top, int bottom) {
    const int value = NoteValueClocks(std::clamp(noteIndex, kFirstNoteValue, kLastNoteValue));
    return tupletOn ? TupletClocks(value, std::clamp(top, 1, 16), std::clamp(bottom, 1, 16))
                    : value;
}

// The channel is stored from 0 and shown from 1; CheckRecordFilter takes the 1 off again.
RecordFilterTexts RecordFilterTextsOf(const RecordFilterSettings& s) {
    return {std::to_string(s.Channel + 1), std::to_string(s.GridClocks),
            std::to_string(s.TupletTop), std::to_string(s.TupletBottom),
            std::to_string(s.AheadPercent)};
}

// Works on a copy of `boxes`, so a failure at any step leaves `out` unchanged.
FieldCheck CheckRecordFilter(const RecordFilterSettings& boxes, const RecordFilterTexts& texts,
                             RecordFilterSettings& out) {
    FieldCheck check;
    RecordFilterSettings s = boxes;
    if (s.OnlyChannel) {
        const auto channel = CheckedField(check, kRecFilterChannelId, texts.Channel, 1, 16);
        if (!check.Ok()) return check;
        s.Channel = *channel - 1;
    }
    if (s.QuantizeOn) {
        // Both results are dereferenced only after the shared check has passed.
        const auto clocks = CheckedField(check, kRecFilterGridClocksId, texts.GridClocks, 1, 1440);
        const auto ahead = CheckedField(check, kRecFilterAheadId, texts.Ahead, 1, 100);
        if (!check.Ok()) return check;
        // The typed clocks must be in range, but the grid computed below replaces them.
        s.GridClocks = *clocks;
        s.AheadPercent = *ahead;
        // Without the tuplet its two numbers stay as passed in and do not affect the grid.
        if (s.TupletOn) {
            const auto top = CheckedField(check, kRecFilterTupletTopId, texts.TupletTop, 1, 16);
            const auto bottom =
                CheckedField(check, kRecFilterTupletBottomId, texts.TupletBottom, 1, 16);
            if (!check.Ok()) return check;
            s.TupletTop = *top;
            s.TupletBottom = *bottom;
        }
        // The grid follows the note value and tuplet; a tuplet may take it out of its range.
        s.GridClocks = RecordGridClocks(s.NoteIndex, s.TupletOn, s.TupletTop, s.TupletBottom);
        // Valid numbers can still give too large a grid: 120 clocks with a tuplet of 1 over 16
        // come to 1920. The highlighted field is the tuplet's top number if the tuplet is on,
        // otherwise the clocks.
        if (s.GridClocks < 1 || s.GridClocks > 1440) {
            check.FailedId = s.TupletOn ? kRecFilterTupletTopId : kRecFilterGridClocksId;
            check.Message = RangeMessage(LoadText(kTextRecordGridLabel), 1, 1440);
            return check;
        }
    }
    out = s;
    return check;
}

}  // namespace velmora
