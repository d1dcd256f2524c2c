#pragma once
// The window registry: one record per window kind with its placement, style, open state,
// caption and message routine, and the program state shared by all windows (activation order,
// header refresh, the queue of posted notifications). Window-free, so the rules can be tested
// without a display; src/shell/Windows.h ties the records to the real windows.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "resources/WindowKinds.h"

namespace velmora {

// Left, top, right, bottom; right and bottom are outside the rectangle.
struct Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const Rect&) const = default;
};

// Where a window sits: x, y, width and height of its whole frame in the workspace. The record
// keeps this one form at all times (also while the window is maximised, when it is the
// rectangle to restore); the preferences file converts at its own boundary.
struct WindowPlacement {
    std::int16_t X = 0;
    std::int16_t Y = 0;
    std::int16_t Width = 0;
    std::int16_t Height = 0;
    bool operator==(const WindowPlacement&) const = default;
};

struct Notification {
    int Message = 0;
    std::uint16_t WParam = 0;
    std::int32_t LParam = 0;
    std::string Text;  // owned copy of any text the message refers to (the MCI command of 1033)
};

using KindHandler = std::function<long(const Notification&)>;

struct WindowRecord {
    int Kind = kNoKind;
    bool Created = false;  // the window exists
    WindowPlacement Placement;
    std::uint32_t Style = 0;
    std::uint8_t Maximized = 0;
    std::uint8_t Open = 0;
    KindHandler Handler;
    int TitleText = 0;  // string number of the first caption
    std::string Title;  // caption now (the Transport shows the song's title)
    Rect ClientRect;
    Rect DataRect;  // the part of the client area that shows song data, set by the kind
};

// System measures the initial placements are computed from: the workspace's size and the
// heights of a caption, the menu bar and a sizing frame, and a sizing frame's width.
struct WorkspaceMetrics {
    int W = 0;
    int H = 0;
    int CaptionHeight = 0;
    int MenuHeight = 0;
    int FrameHeight = 0;
    int FrameWidth = 0;
};

// What InvalidateKind does for each of its "how" values.
enum class RepaintArea { Nothing, Client, Data, TrackMeasures, Headers };
enum class HeaderChange { Unchanged, Off, On };
struct Invalidation {
    RepaintArea Area = RepaintArea::Nothing;
    HeaderChange Header = HeaderChange::Unchanged;
};
Invalidation InvalidationFor(InvalidateHow how);

// The kinds whose headers InvalidateHow::Headers rewrites, and whose ValidateKind raises
// HeaderRefresh.
bool HeadersRewrittenAtOnce(int kind);
bool ValidateRaisesHeaderRefresh(int kind);

class WindowRegistry {
public:
    WindowRegistry();
    // Back to the first-start records (captions, styles, open flags, activation order); the
    // routines and the posted queue are dropped.
    void Reset();

    // The record of a kind; an unknown kind gets the main window's record.
    WindowRecord& Record(int kind);
    const WindowRecord& Record(int kind) const;

    // Puts every kind at its first-start place and style for the given workspace.
    void SetInitialPlacements(const WorkspaceMetrics& metrics);
    static WindowPlacement InitialPlacement(int kind, const WorkspaceMetrics& metrics);
    static std::uint32_t InitialStyle(int kind);
    static bool OpenAtFirstStart(int kind);
    // The largest size a kind's window may be dragged to, when the kind limits it.
    static std::optional<std::pair<int, int>> LargestTrackingSize(int kind,
                                                                  const WindowPlacement& first);

    // Activation order: entries 1-11 list the kinds from the most recently activated; entry 0
    // stays 0.
    const std::array<std::uint8_t, kKindCount>& ActivationOrder() const { return order_; }
    void NoteActivation(int kind);
    // Takes an order read from a file; an order that is not a permutation of the kinds 1-11
    // (with 0 first) is refused and the first-start order kept. Returns whether it was taken.
    bool SetActivationOrder(const std::array<std::uint8_t, kKindCount>& order);
    // The kinds in the order the restore walk shows them: least recently active first, so the
    // most recently active window ends on top.
    std::vector<int> RestoreWalk() const;

    // Direct call of the kind's routine; 0 when the kind has none.
    long Send(int kind, int message, std::uint16_t wparam = 0, std::int32_t lparam = 0);
    // Queues a notification for the kind; the queue holds its own copy of the text. May be
    // called from any thread (the engine reports MCI markers from its own).
    void Post(int kind, Notification notification);
    // Delivers what was queued before the call (notifications posted meanwhile wait for the
    // next call). Returns how many were delivered.
    int DeliverPosted();
    std::size_t PostedCount() const;
    // Called after each Post so that the owner of the message loop can schedule delivery.
    void SetPostWake(std::function<void()> wake) {
        std::lock_guard lock(postedLock_);
        postWake_ = std::move(wake);
    }

    bool HeaderRefresh = false;  // headers are to be rewritten at the next paint
    bool Alive = true;           // false once the main window is gone
    int LastActiveKind = kNoKind;

private:
    std::array<WindowRecord, kKindCount> records_;
    std::array<std::uint8_t, kKindCount> order_{};
    mutable std::mutex postedLock_;
    std::deque<std::pair<int, Notification>> posted_;
    std::function<void()> postWake_;
};

}  // namespace velmora
