/*
 * Moves window and Track Editor settings between the preferences image and the running program.
 * ApplyWindowPreferences copies fields of the image into CurrentTrackEditorSettings and the window
 * registry; CaptureWindowPreferences writes them back from there. Fields are found by name, except
 * the byte of exclusive switches, which is addressed by its offset. Apply fills the registry's
 * records, so it has to run before the windows are created from them. Its result and
 * StartState().PlacementsFromPreferences tell whether the saved placements stand.
 */
#include "shell/WindowPreferences.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <string>

#include "shell/Windows.h"
#include "tracks/TrackEditorSettings.h"

namespace velmora {

namespace {

constexpr int kGeneral = 356;
// The offset works out as 356 + 47 = 403 from the start of the image.
constexpr int kExclusiveByte = kGeneral + 47;  // bits 0-2: exclusive solo, loop, record
constexpr std::uint8_t kMaximisedFlag = 0x01;  // the placement's flag byte

// Window(4, "left") gives "window[4].left", the form of name under which the image's fields are
// looked up.
std::string Window(int kind, const char* field) {
    return "window[" + std::to_string(kind) + "]." + field;
}

std::int64_t Value(const PreferencesImage& image, const std::string& name) {
    return PreferenceValue(image, name);
}

}  // namespace

// The editor settings and the activation order are taken over before the placements are checked,
// so a false result leaves those applied while placements, open flags and maximised flags stay as
// they were.
bool ApplyWindowPreferences(const PreferencesImage& image) {
    TrackEditorSettings& t = CurrentTrackEditorSettings();
    TrackEditorBlock block{};
    for (int k = 0; k < 5; ++k)
        block[static_cast<std::size_t>(k)] =
            static_cast<std::uint16_t>(Value(image, "trackEditor[" + std::to_string(k) + "]"));
    t.Forms = FormsFromBlock(block);
    t.Ruler = RulerFromBytes(static_cast<std::uint8_t>(Value(image, "general.TrackEditorA")),
                             static_cast<std::uint8_t>(Value(image, "general.TrackEditorB")));
    const std::uint8_t exclusive = image[kExclusiveByte];
    t.Rules.ExclusiveSolo = (exclusive & 1) != 0;
    t.Rules.ExclusiveLoop = (exclusive & 2) != 0;
    t.Rules.ExclusiveRecord = (exclusive & 4) != 0;
    t.Rules.MultiTrackRecord = Value(image, "general.MultiTrackRecord") != 0;
    t.Layout.FollowPlayback = Value(image, "general.FollowPlayback") != 0;
    t.Layout.MarkersShown = Value(image, "general.MarkersShown") != 0;
    t.Layout.DeviceNamesShown = Value(image, "general.DevicesShown") != 0;
    t.Layout.GridShown = Value(image, "general.GridShown") != 0;

    std::array<std::uint8_t, kKindCount> order{};
    for (int k = 0; k < kKindCount; ++k)
        order[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(
            Value(image, "general.ActivationOrder[" + std::to_string(k) + "]"));
    // SetActivationOrder checks the order as a whole. An all-zero image fails at entry 1, since
    // kind 0 may stand at entry 0 alone, and the registry then keeps the order it had.
    ProgramWindows().SetActivationOrder(order);

    // Placements are there when every window has a size: a file that was never written by the
    // program (all zero) keeps the first-start layout.
    for (int k = 0; k < kKindCount; ++k)
        if (Value(image, Window(k, "width")) <= 0 || Value(image, Window(k, "height")) <= 0)
            return false;
    // The sizes of all kinds were checked first, so an incomplete image cannot leave some windows
    // on saved places and others on first-start ones. A negative left or top becomes 0: a window
    // saved at -20 comes back at 0.
    for (int k = 0; k < kKindCount; ++k) {
        WindowRecord& r = ProgramWindows().Record(k);
        r.Placement = {
            static_cast<std::int16_t>(std::max<std::int64_t>(0, Value(image, Window(k, "left")))),
            static_cast<std::int16_t>(std::max<std::int64_t>(0, Value(image, Window(k, "top")))),
            static_cast<std::int16_t>(Value(image, Window(k, "width"))),
            static_cast<std::int16_t>(Value(image, Window(k, "height")))};
        r.Open = Value(image, Window(k, "open")) != 0 ? 1 : 0;
        r.Maximized = (Value(image, Window(k, "flags")) & kMaximisedFlag) != 0 ? 1 : 0;
    }
    // The main window counts as open whatever its saved flag says.
    ProgramWindows().Record(kMainWindow).Open = 1;
    // Makes InitialLayoutPending answer false, so CreateAllKinds does not lay the first-start
    // placements over these.
    StartState().PlacementsFromPreferences = true;
    return true;
}

void CaptureWindowPreferences(PreferencesImage& image) {
    const TrackEditorSettings& t = CurrentTrackEditorSettings();
    const TrackEditorBlock block = FormsToBlock(t.Forms);
    for (int k = 0; k < 5; ++k)
        SetPreferenceValue(image, "trackEditor[" + std::to_string(k) + "]",
                           block[static_cast<std::size_t>(k)]);
    SetPreferenceValue(image, "general.TrackEditorA", t.Ruler.Step);
    // Stored inverted: 0 stands for a ruler with FromOne set, 1 for one without.
    SetPreferenceValue(image, "general.TrackEditorB", t.Ruler.FromOne ? 0 : 1);
    // Bits 0-2 are replaced and the upper five keep their value. With solo and record on, 0xF8
    // becomes 0xFD.
    image[kExclusiveByte] = static_cast<std::uint8_t>(
        (image[kExclusiveByte] & ~7) | (t.Rules.ExclusiveSolo ? 1 : 0) |
        (t.Rules.ExclusiveLoop ? 2 : 0) | (t.Rules.ExclusiveRecord ? 4 : 0));
    SetPreferenceValue(image, "general.MultiTrackRecord", t.Rules.MultiTrackRecord ? 1 : 0);
    SetPreferenceValue(image, "general.FollowPlayback", t.Layout.FollowPlayback ? 1 : 0);
    SetPreferenceValue(image, "general.MarkersShown", t.Layout.MarkersShown ? 1 : 0);
    SetPreferenceValue(image, "general.DevicesShown", t.Layout.DeviceNamesShown ? 1 : 0);
    SetPreferenceValue(image, "general.GridShown", t.Layout.GridShown ? 1 : 0);
    const auto& order = ProgramWindows().ActivationOrder();
    for (int k = 0; k < kKindCount; ++k)
        SetPreferenceValue(image, "general.ActivationOrder[" + std::to_string(k) + "]",
                           order[static_cast<std::size_t>(k)]);

    for (int k = 0; k < kKindCount; ++k) {
        const WindowRecord& r = ProgramWindows().Record(k);
        // A copy, so the main window's live geometry below reaches the image without changing the
        // record.
        WindowPlacement p = r.Placement;
        bool maximised = r.Maximized != 0;
        if (k == kMainWindow) {
            // Once the main window is destroyed KindWidget gives null, and the record's own
            // placement and maximised flag are written.
            if (const QWidget* main = KindWidget(kMainWindow)) {
                maximised = main->isMaximized() || main->isFullScreen();
                const QRect g = main->geometry();
                p = {static_cast<std::int16_t>(g.x()), static_cast<std::int16_t>(g.y()),
                     static_cast<std::int16_t>(g.width()), static_cast<std::int16_t>(g.height())};
                if (maximised && main->screen()) {
                    const QRect screen = main->screen()->geometry();
                    p = {0, 0, static_cast<std::int16_t>(screen.width()),
                         static_cast<std::int16_t>(screen.height())};
                }
            }
        }
        SetPreferenceValue(image, Window(k, "left"), p.X);
        SetPreferenceValue(image, Window(k, "top"), p.Y);
        SetPreferenceValue(image, Window(k, "width"), p.Width);
        SetPreferenceValue(image, Window(k, "height"), p.Height);
        SetPreferenceValue(image, Window(k, "style"), r.Style);
        SetPreferenceValue(image, Window(k, "flags"), maximised ? kMaximisedFlag : 0);
        SetPreferenceValue(image, Window(k, "open"), k == kMainWindow || r.Open ? 1 : 0);
    }
}

}  // namespace velmora
