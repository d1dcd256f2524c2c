/*
 * Describes the preferences file as a table of named fields and moves their values in and out of
 * the raw image. MakeFields builds the table once through Builder, and PreferencesFields hands out
 * that one copy to the lookup by name, the defaults and the checks. FieldValue and SetFieldValue
 * do the byte work for a field, while FieldAccepts judges a value separately, so a caller that
 * wants only valid values must ask it. Bytes that no field covers are reached by none of these and
 * stay as the image holds them.
 */
#include "files/PreferencesLayout.h"

#include <algorithm>
#include <cstring>

#include "song/SharedBlocks.h"

namespace velmora {

namespace {

// Name, offset and size. Each block starts where the one before ends (172 + 16 = 188), and the
// last ends at 461 + 50 = 511, the file's size. The offsets below repeat these and must change
// with them.
constexpr PreferencesBlock kBlocks[] = {
    {"tag", 0, 4},        {"windows", 4, 168},       {"setup", 172, 16},
    {"timer", 188, 2},    {"keyboard", 190, 100},    {"record-filter", 290, 66},
    {"general", 356, 95}, {"track-editor", 451, 10}, {"header-font", 461, 50},
};

constexpr int kWindows = 4;
constexpr int kSetup = 172;
constexpr int kTimer = 188;
constexpr int kKeyboard = 190;
constexpr int kRecordFilter = 290;
constexpr int kGeneral = 356;
constexpr int kTrackEditor = 451;
constexpr int kWindowKinds = 12;
constexpr int kPlacementBytes = 14;
// The graph window's kinds: pitch bend, channel and key pressure, modulation, controllers,
// program changes and the tempo map.
constexpr int kLastGraphKind = 6;

// Collects the fields in the order they are added; the other three methods go through Range and
// then adjust the field just added. Offsets count from the file's start, not from the block's.
struct Builder {
    std::vector<PreferencesField> fields;
    void Range(std::string name, int offset, int width, std::int64_t def, std::int64_t lo,
               std::int64_t hi, bool isSigned = false) {
        PreferencesField f;
        f.Name = std::move(name);
        f.Offset = offset;
        f.Width = width;
        f.Signed = isSigned;
        f.Default = def;
        f.Low = lo;
        f.High = hi;
        fields.push_back(std::move(f));
    }
    // The default comes before the width here, the reverse of Range: a call ending in "1, 2" means
    // on by default and two bytes wide.
    void Flag(std::string name, int offset, std::int64_t def, int width = 1) {
        Range(std::move(name), offset, width, def, 0, 1);
    }
    void OneOf(std::string name, int offset, int width, std::int64_t def,
               std::vector<std::int64_t> allowed) {
        // Low and High stay 0 and play no part, since FieldAccepts looks at a non-empty Allowed
        // first.
        Range(std::move(name), offset, width, def, 0, 0);
        fields.back().Allowed = std::move(allowed);
    }
    void Kept(std::string name, int offset, int width, std::int64_t def) {
        Range(std::move(name), offset, width, def, 0, 0);
        // Without this the range 0 to 0 would refuse every value but 0.
        fields.back().Checked = false;
    }
};

// Builds the names that lookups must match exactly: "window", 3 and "left" give "window[3].left",
// and without a field "chase.Only" and 2 give "chase.Only[2]".
std::string Indexed(const char* base, int k, const char* field = nullptr) {
    std::string s = std::string(base) + "[" + std::to_string(k) + "]";
    return field != nullptr ? s + "." + field : s;
}

// NOLINTBEGIN(readability-magic-numbers): the byte map of the preferences file, field by field,
// with each field's default and range as docs/preferences-file.md lists them
std::vector<PreferencesField> MakeFields() {
    Builder b;
    for (int k = 0; k < kWindowKinds; ++k) {
        // Each window takes 14 bytes, so window 3 starts at 4 + 3 * 14 = 46 and its open flag is
        // at 59; the twelve fill the block's 168 bytes.
        const int at = kWindows + k * kPlacementBytes;
        b.Range(Indexed("window", k, "left"), at, 2, 0, -32768, 32767, true);
        b.Range(Indexed("window", k, "top"), at + 2, 2, 0, -32768, 32767, true);
        // Read as signed, so stored bytes FF FF mean -1 and are refused rather than taken as a
        // width of 65535.
        b.Range(Indexed("window", k, "width"), at + 4, 2, 0, 0, 32767, true);
        b.Range(Indexed("window", k, "height"), at + 6, 2, 0, 0, 32767, true);
        b.Kept(Indexed("window", k, "style"), at + 8, 4, 0);
        b.Kept(Indexed("window", k, "flags"), at + 12, 1, 0);
        b.Flag(Indexed("window", k, "open"), at + 13, 0);
    }
    // Most setup defaults come from a freshly built SetupBlock, so changing its initial values
    // changes the defaults of this file too.
    const SetupBlock setup;
    b.Kept("setup.Reserved", kSetup, 1, 0);
    b.Kept("setup.RecordDevice", kSetup + 1, 1, setup.RecordDevice);
    b.Kept("setup.SyncDevice", kSetup + 2, 1, setup.SyncDevice);
    b.Range("setup.SendSync", kSetup + 3, 1, setup.SendSync, 0, 3);
    b.Range("setup.SyncSource", kSetup + 4, 1, setup.SyncSource, 0, 2);
    b.Range("setup.SmpteFormat", kSetup + 5, 1, setup.SmpteFormat, kSmpte24, kSmpte30Drop);
    b.Kept("setup.SyncInCopy", kSetup + 6, 1, setup.SyncInCopy);
    b.OneOf("setup.FramesPerSecond", kSetup + 7, 1, setup.FramesPerSecond, {24, 25, 30});
    b.Range("setup.SmpteStart.frame", kSetup + 8, 1, 0, 0, 29);
    b.Range("setup.SmpteStart.second", kSetup + 9, 1, 0, 0, 59);
    b.Range("setup.SmpteStart.minute", kSetup + 10, 1, 0, 0, 59);
    b.Range("setup.SmpteStart.hour", kSetup + 11, 1, 0, 0, 23);
    b.Kept("setup.PortADevice", kSetup + 12, 1, setup.PortADevice);
    b.Kept("setup.PortBDevice", kSetup + 13, 1, setup.PortBDevice);
    b.OneOf("setup.DropoutSeconds", kSetup + 14, 2, setup.DropoutSeconds, {2, 5, 6});
    b.Range("timer.Resolution", kTimer, 2, 1, 1, 4);

    b.Flag("keyboard.RemoteOn", kKeyboard + 0, 0);
    b.Flag("keyboard.StepEntryOn", kKeyboard + 1, 0);
    constexpr const char* kKeys[] = {"Play", "Stop", "Record", "Rewind", "FastForward", "Pause"};
    constexpr int kKeyDefaults[] = {24, 26, 28, 29, 31, 33};
    for (int k = 0; k < 6; ++k) {
        // A switch and its key number lie 32 bytes apart, here and in the step keys below: the
        // first switch is at 190 + 4 = 194 and its key at 226.
        b.Flag(std::string("keyboard.") + kKeys[k] + "On", kKeyboard + 4 + k, 1);
        b.Range(std::string("keyboard.") + kKeys[k] + "Key", kKeyboard + 36 + k, 1, kKeyDefaults[k],
                0, 127);
    }
    for (int k = 0; k < 11; ++k) {
        b.Flag(Indexed("keyboard.StepKeyOn", k), kKeyboard + 20 + k, 1);
        // The defaults are eleven keys in a row, 36 to 46.
        b.Range(Indexed("keyboard.StepKey", k), kKeyboard + 52 + k, 1, 36 + k, 0, 127);
    }

    // The record filter: the kinds of data kept, the channel, and quantize after recording.
    b.Flag("record.PitchBend", kRecordFilter + 0, 1);
    b.Flag("record.ChannelPressure", kRecordFilter + 1, 1);
    b.Flag("record.KeyPressure", kRecordFilter + 2, 1);
    b.Flag("record.ProgramChange", kRecordFilter + 3, 1);
    b.Flag("record.Modulation", kRecordFilter + 4, 1);
    // The switches are not packed: this one is at 16, the next at 32. The bytes between have no
    // field, so they pass through a read unchecked.
    b.Flag("record.Notes", kRecordFilter + 16, 1);
    b.Flag("record.Controllers", kRecordFilter + 32, 1);
    b.Flag("record.ChannelOnly", kRecordFilter + 48, 0);
    b.Range("record.Channel", kRecordFilter + 49, 1, 0, 0, 15);
    b.Flag("record.QuantizeAfter", kRecordFilter + 50, 0);
    b.Range("record.GridIndex", kRecordFilter + 51, 1, 10, 1, 14);
    b.Flag("record.TupletOn", kRecordFilter + 52, 0);
    b.Range("record.TupletTop", kRecordFilter + 53, 1, 3, 1, 16);
    b.Range("record.TupletBottom", kRecordFilter + 54, 1, 2, 1, 16);
    // Starts at 56 because byte 55 has no field; closing the gap would shift every later value.
    b.Range("record.GridClocks", kRecordFilter + 56, 2, 60, 1, 1440);
    b.Range("record.AheadPercent", kRecordFilter + 58, 2, 35, 0, 100);
    b.Flag("record.AttacksOnly", kRecordFilter + 60, 0);

    const int g = kGeneral;
    b.OneOf("general.Zoom", g + 0, 2, 12, {1, 2, 4, 8, 12, 24});
    b.Flag("general.CountIn", g + 2, 0);
    b.Flag("general.ClickOn", g + 3, 0);
    b.Flag("general.ThruOn", g + 4, 0);
    b.Range("general.ThruChannel", g + 5, 1, 0, 0, 16);
    b.Flag("general.ThruPort", g + 6, 0);
    b.Flag("general.KeyStart", g + 7, 0);
    b.Flag("general.AutoReturn", g + 8, 1);
    b.Flag("general.FollowPlayback", g + 9, 1);
    b.Flag("general.GridShown", g + 10, 1);
    b.Flag("general.MarkersShown", g + 11, 1);
    b.Flag("general.DevicesShown", g + 12, 1);
    b.Range("general.GraphKind", g + 13, 1, 0, 0, kLastGraphKind);
    b.Kept("general.TrackEditorA", g + 14, 1, 4);
    b.Kept("general.TrackEditorB", g + 15, 1, 1);
    b.Flag("general.MultiTrackRecord", g + 16, 0);
    b.Flag("click.Midi", g + 17, 1);
    // Chase: on, the five kinds of data, which controllers (1 all, 2 only, 3 all except) and
    // the four numbers of "only" and of "except".
    b.Flag("chase.On", g + 18, 0);
    constexpr const char* kChaseKinds[] = {"PitchBend", "ChannelPressure", "ProgramChange",
                                           "KeyPressure", "Controllers"};
    for (int k = 0; k < 5; ++k) b.Flag(std::string("chase.") + kChaseKinds[k], g + 19 + k, 1);
    b.Range("chase.Which", g + 24, 1, 1, 1, 3);
    for (int k = 0; k < 4; ++k) b.Range(Indexed("chase.Only", k), g + 25 + k, 1, 0, 0, 127);
    for (int k = 0; k < 4; ++k) b.Range(Indexed("chase.Except", k), g + 29 + k, 1, 0, 0, 127);
    // Slot 0 can only hold 0, while slots 1 to 11 take 1 to 11 and by default their own number.
    // That each kind occurs once cannot be said by a range, so the reader of the file checks it
    // over the eleven bytes from slot 1 on.
    for (int k = 0; k < 12; ++k)
        b.Range(Indexed("general.ActivationOrder", k), g + 35 + k, 1, k, k == 0 ? 0 : 1,
                k == 0 ? 0 : 11);
    // The click: port, channel, note, velocity and length of the accented beat, then of the
    // others.
    b.Range("click.AccentPort", g + 49, 1, 0, 0, 1);
    b.Range("click.AccentChannel", g + 50, 1, 9, 0, 15);
    b.Range("click.AccentNote", g + 51, 1, 33, 0, 127);
    b.Range("click.AccentVelocity", g + 52, 1, 127, 0, 127);
    b.Range("click.AccentLength", g + 53, 1, 3, 1, 8);
    b.Range("click.BeatPort", g + 55, 1, 0, 0, 1);
    b.Range("click.BeatChannel", g + 56, 1, 9, 0, 15);
    b.Range("click.BeatNote", g + 57, 1, 34, 0, 127);
    b.Range("click.BeatVelocity", g + 58, 1, 64, 0, 127);
    b.Range("click.BeatLength", g + 59, 1, 2, 1, 8);
    b.Kept("general.NewSongDevice", g + 60, 1, 0);
    // From here the switches are two bytes wide, so their offsets go up by 2. They are read
    // unsigned, and FF FF gives 65535, which is refused.
    b.Flag("general.PlayMci", g + 61, 1, 2);
    b.Flag("general.MciLogStrings", g + 63, 1, 2);
    b.Flag("general.MciLogErrors", g + 65, 1, 2);
    b.Flag("general.MciLogSuccesses", g + 67, 1, 2);
    b.Flag("general.MciCloseAllOnStop", g + 69, 1, 2);
    b.Range("general.OpenFilterIndex", g + 71, 2, 0, 0, 16, true);
    b.Flag("general.InitialSignatures", g + 73, 1, 2);
    constexpr int kNotation[] = {4, 0, 0, 3, 2};
    for (int k = 0; k < 5; ++k)
        b.Kept(Indexed("general.Notation", k), g + 75 + 2 * k, 2, kNotation[k]);
    // 0: measures per system by content.
    b.Range("general.MeasuresPerSystem", g + 85, 2, 3, 0, 16, true);
    b.Range("general.KeySignatureDisplay", g + 87, 2, 1, 0, 2, true);
    b.Flag("general.HeaderLine1On", g + 89, 1, 2);
    b.Flag("general.HeaderLine2On", g + 91, 1, 2);
    // The last field of the general block: its two bytes end at 356 + 95 = 451, where the Track
    // Editor block begins.
    b.Kept("general.Printing", g + 93, 2, 0);
    for (int k = 0; k < 5; ++k)
        b.Kept(Indexed("trackEditor", k), kTrackEditor + 2 * k, 2, k == 0 ? 1 : 0);
    return b.fields;
}
// NOLINTEND(readability-magic-numbers)

}  // namespace

std::int64_t PreferenceValue(const PreferencesImage& image, const std::string& name) {
    const PreferencesField* f = FindPreferencesField(name);
    return f != nullptr ? FieldValue(image, *f) : 0;
}

void SetPreferenceValue(PreferencesImage& image, const std::string& name, std::int64_t value) {
    // The value is not checked against the field's range.
    if (const PreferencesField* f = FindPreferencesField(name)) SetFieldValue(image, *f, value);
}

std::span<const PreferencesBlock> PreferencesBlocks() {
    return kBlocks;
}

const std::vector<PreferencesField>& PreferencesFields() {
    // Built on the first call and never changed after, so the pointers FindPreferencesField
    // returns stay valid.
    static const std::vector<PreferencesField> fields = MakeFields();
    return fields;
}

const PreferencesField* FindPreferencesField(const std::string& name) {
    for (const PreferencesField& f : PreferencesFields())
        if (f.Name == name) return &f;
    return nullptr;
}

std::int64_t FieldValue(const PreferencesImage& image, const PreferencesField& field) {
    std::uint64_t v = 0;
    // The lowest byte comes first: 34 12 in hexadecimal gives 0x1234.
    for (int i = 0; i < field.Width; ++i)
        v |= static_cast<std::uint64_t>(
                 image[static_cast<std::size_t>(field.Offset) + static_cast<std::size_t>(i)])
             << (8 * i);
    // Only two-byte fields can be negative: FE FF is 65534 as collected and becomes -2. Signed has
    // no effect at other widths.
    if (field.Signed && field.Width == 2) return static_cast<std::int16_t>(v);
    return static_cast<std::int64_t>(v);
}

// Keeps just the low Width bytes, so -2 in two bytes is stored as FE FF, and 300 in one byte would
// become 44.
void SetFieldValue(PreferencesImage& image, const PreferencesField& field, std::int64_t value) {
    const auto v = static_cast<std::uint64_t>(value);
    for (int i = 0; i < field.Width; ++i)
        image[static_cast<std::size_t>(field.Offset) + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(v >> (8 * i));
}

bool FieldAccepts(const PreferencesField& field, std::int64_t value) {
    // The order of the tests matters: kept fields and lists both carry a range of 0 to 0, which
    // must not be reached for them.
    if (!field.Checked) return true;
    if (!field.Allowed.empty())
        return std::find(field.Allowed.begin(), field.Allowed.end(), value) != field.Allowed.end();
    return value >= field.Low && value <= field.High;
}

// The tag is no field and is copied by itself. Bytes without a field stay zero, the whole
// header-font block among them.
PreferencesImage DefaultPreferences() {
    PreferencesImage image{};
    std::memcpy(image.data(), kPreferencesTag, sizeof kPreferencesTag);
    for (const PreferencesField& f : PreferencesFields()) SetFieldValue(image, f, f.Default);
    return image;
}

}  // namespace velmora
