/*
 * Holds the records, activation order and message queue behind the program's windows, and the
 * rules that give each kind its first-start place, style and open flag. Reset fills the records;
 * SetInitialPlacements adds the rectangles once the workspace's size is known. Notifications go
 * two ways: Send runs a kind's handler at once, while Post queues them for DeliverPosted to hand
 * over later. postedLock_ guards the queue and the wake callback; the records and the order have
 * no lock.
 */
#include "shell/WindowRegistry.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr std::uint32_t kEditorStyle = kStylePopup | kStyleCaption | kStyleSystemMenu |
                                       kStyleSizingFrame | kStyleMaximiseBox | kStyleVScroll |
                                       kStyleHScroll;
constexpr std::uint32_t kListStyle = kStylePopup | kStyleCaption | kStyleSystemMenu |
                                     kStyleSizingFrame | kStyleMaximiseBox | kStyleVScroll;
constexpr std::uint32_t kTextStyle =
    kStylePopup | kStyleCaption | kStyleSystemMenu | kStyleSizingFrame | kStyleMaximiseBox;

// Placements hold 16-bit numbers. A value outside their range sticks at the nearest end, as 40000
// does at 32767, instead of wrapping to a negative one.
std::int16_t Clamp16(int v) {
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

WindowPlacement Make(int x, int y, int w, int h) {
    return {Clamp16(x), Clamp16(y), Clamp16(w), Clamp16(h)};
}

}  // namespace

Invalidation InvalidationFor(InvalidateHow how) {
    switch (how) {
        case InvalidateHow::Client:
            return {RepaintArea::Client, HeaderChange::Unchanged};
        case InvalidateHow::DataHeadersOff:
            return {RepaintArea::Data, HeaderChange::Off};
        case InvalidateHow::DataHeadersOn:
            return {RepaintArea::Data, HeaderChange::On};
        case InvalidateHow::Headers:
            return {RepaintArea::Headers, HeaderChange::Unchanged};
        case InvalidateHow::Data:
            return {RepaintArea::Data, HeaderChange::Unchanged};
        case InvalidateHow::TrackMeasures:
        case InvalidateHow::TrackMeasuresToo:
            return {RepaintArea::TrackMeasures, HeaderChange::Unchanged};
        default:
            return {};
    }
}

bool HeadersRewrittenAtOnce(int kind) {
    return kind == kPianoRoll || kind == kGraphWindow || kind == kEventEditor;
}

bool ValidateRaisesHeaderRefresh(int kind) {
    return kind == kTrackEditor || kind == kEventEditor || kind == kPianoRoll ||
           kind == kGraphWindow;
}

WindowRegistry::WindowRegistry() {
    Reset();
}

// postWake_ is left in place, so a later Post can still wake the message loop. The queue is
// emptied under its lock because other threads may be posting.
void WindowRegistry::Reset() {
    {
        std::lock_guard lock(postedLock_);
        posted_.clear();
    }
    HeaderRefresh = false;
    Alive = true;
    LastActiveKind = kNoKind;
    for (int k = 0; k < kKindCount; ++k) {
        WindowRecord& r = records_[k];
        r = WindowRecord{};
        r.Kind = k;
        r.TitleText = CaptionText(k);
        r.Style = InitialStyle(k);
        r.Open = OpenAtFirstStart(k) ? 1 : 0;
        r.Maximized = k == kMainWindow ? 1 : 0;
        order_[k] = static_cast<std::uint8_t>(k);
    }
}

// A bad kind yields the main window's record, so writing through the result would change that
// window. Send and Post test ValidKind themselves and do nothing instead.
WindowRecord& WindowRegistry::Record(int kind) {
    return records_[ValidKind(kind) ? kind : kMainWindow];
}

const WindowRecord& WindowRegistry::Record(int kind) const {
    return records_[ValidKind(kind) ? kind : kMainWindow];
}

WindowPlacement WindowRegistry::InitialPlacement(int kind, const WorkspaceMetrics& m) {
    const int capH = m.CaptionHeight, menuH = m.MenuHeight, frameH = m.FrameHeight;
    // With H 600, captions 20, menu 20 and frame 4, the Track Editor starts at 64 and is 422 high.
    // The Piano Roll starts 24 lower, at 88, and ends at 510, 2 pixels above the Transport's top
    // at 600 - 20 - 68 = 512.
    const int editorY = 2 * capH + menuH + frameH;
    const int editorH = m.H - menuH - 4 * capH - 2 * frameH - 70;
    switch (kind) {
        case kMainWindow:
            return Make(0, 0, m.W, m.H);
        case kTrackEditor:
            return Make(2, editorY, 600, editorH);
        case kEventEditor:
            return Make(35, 55, 325, 190);
        case kPianoRoll:
            return Make(67, editorY + capH + frameH, 593, editorH);
        case kTransportWindow:
            // The Transport ends at W - 399 + 396 = W - 3. The Conductor ends at W - 570 + 168 = W
            // - 402, 3 pixels left of the Transport.
            return Make(m.W - 399, m.H - capH - 68, 396, 66 + capH);
        case kConductorWindow:
            return Make(m.W - 570, m.H - capH - 68, 168, 66 + capH);
        case kMemoryWindow:
            return Make(m.W - m.FrameWidth - 192, capH + menuH, 190, 128);
        case kMarkersWindow:
            return Make(72, 75, 497, 175);
        case kGraphWindow:
            return Make(10, 65, 600, 220);
        case kNotepadWindow:
            return Make(10, 65, 600, 220);
        case kMciLogWindow:
            return Make(10, 65, 501, 220);
        case kNotationEditor:
            return Make(67, 75, 593, 290);
        default:
            return {};
    }
}

std::uint32_t WindowRegistry::InitialStyle(int kind) {
    switch (kind) {
        case kMainWindow:
            return kStyleOverlapped | kStyleCaption | kStyleSystemMenu | kStyleSizingFrame |
                   kStyleMinimiseBox | kStyleMaximiseBox | kStyleMaximised;
        case kTrackEditor:
        case kPianoRoll:
        case kGraphWindow:
        case kMciLogWindow:
            return kEditorStyle;
        case kEventEditor:
        case kMarkersWindow:
            return kListStyle;
        // Without kStyleSizingFrame PlaceFrame fixes the window's size, and without
        // kStyleSystemMenu FlagsForStyle gives it no close button.
        case kTransportWindow:
            return kStylePopup | kStyleCaption;
        case kConductorWindow:
            return kStylePopup | kStyleCaption | kStyleSystemMenu;
        case kMemoryWindow:
            return kStylePopup | kStyleCaption | kStyleSystemMenu | kStyleSizingFrame;
        case kNotepadWindow:
        case kNotationEditor:
            return kTextStyle;
        default:
            return 0;
    }
}

bool WindowRegistry::OpenAtFirstStart(int kind) {
    return kind == kMainWindow || kind == kTrackEditor || kind == kTransportWindow ||
           kind == kConductorWindow;
}

std::optional<std::pair<int, int>> WindowRegistry::LargestTrackingSize(
    int kind, const WindowPlacement& first) {
    if (kind == kEventEditor) return std::pair{325, -1};  // -1: the height is not limited
    // A first placement of 190 by 128 allows 222 by 148.
    if (kind == kMemoryWindow) return std::pair{first.Width + 32, first.Height + 20};
    return std::nullopt;
}

void WindowRegistry::SetInitialPlacements(const WorkspaceMetrics& metrics) {
    for (int k = 0; k < kKindCount; ++k) records_[k].Placement = InitialPlacement(k, metrics);
}

void WindowRegistry::NoteActivation(int kind) {
    if (kind < 1 || kind >= kKindCount) return;
    // The search and the rotation start at entry 1, so entry 0 stays 0. Activating 3 turns 0, 1,
    // 2, 3, 4 into 0, 3, 1, 2, 4.
    auto first = order_.begin() + 1;
    auto it = std::find(first, order_.end(), static_cast<std::uint8_t>(kind));
    if (it == order_.end()) return;
    // Entries before its old place move down by one; the kind takes entry 1.
    std::rotate(first, it, it + 1);
}

bool WindowRegistry::SetActivationOrder(const std::array<std::uint8_t, kKindCount>& order) {
    if (order[0] != 0) return false;
    // Eleven entries within 1-11 and none repeated must name each kind once, so no count is needed
    // at the end. order_ is written after the last check, so a refused order changes nothing.
    std::array<bool, kKindCount> seen{};
    for (int i = 1; i < kKindCount; ++i) {
        int k = order[i];
        if (k < 1 || k >= kKindCount || seen[k]) return false;
        seen[k] = true;
    }
    order_ = order;
    return true;
}

std::vector<int> WindowRegistry::RestoreWalk() const {
    std::vector<int> walk;
    for (int i = kKindCount - 1; i >= 1; --i) walk.push_back(order_[i]);
    return walk;
}

long WindowRegistry::Send(int kind, int message, std::uint16_t wparam, std::int32_t lparam) {
    if (!ValidKind(kind)) return 0;
    WindowRecord& r = records_[kind];
    if (!r.Handler) return 0;
    Notification n;
    n.Message = message;
    n.WParam = wparam;
    n.LParam = lparam;
    return r.Handler(n);
}

void WindowRegistry::Post(int kind, Notification notification) {
    // Keeps bad kinds out of the queue, which lets DeliverPosted index records_ without a check.
    if (!ValidKind(kind)) return;
    std::function<void()> wake;
    {
        std::lock_guard lock(postedLock_);
        posted_.emplace_back(kind, std::move(notification));
        // The callback is copied under the lock and called after its release: std::mutex is not
        // recursive, so a callback that posts or asks for PostedCount would otherwise hang.
        wake = postWake_;
    }
    if (wake) wake();
}

std::size_t WindowRegistry::PostedCount() const {
    std::lock_guard lock(postedLock_);
    return posted_.size();
}

int WindowRegistry::DeliverPosted() {
    // Only what is queued now: a routine that posts again must not keep this loop going.
    std::deque<std::pair<int, Notification>> due;
    {
        std::lock_guard lock(postedLock_);
        due.swap(posted_);
    }
    int delivered = 0;
    for (auto& [kind, n] : due) {
        WindowRecord& r = records_[kind];
        // Alive is tested for each notification because a handler may shut the windows down
        // midway. A notification without a handler is dropped, not queued again: three queued with
        // one such give a result of 2.
        if (!Alive || !r.Handler) continue;
        r.Handler(n);
        ++delivered;
    }
    return delivered;
}

}  // namespace velmora
