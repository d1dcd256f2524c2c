/*
 * Creates the Qt windows behind the registry's records and keeps the two in step. CreateAllKinds
 * makes the main window first, then for each other kind a KindWindow frame holding a KindView
 * inside the main window's workspace. PlaceFrame and ShowKind carry the records out to the
 * windows; the frames' move, resize and close events and the activation signal carry the user's
 * changes back. Posted notifications cross to the application's thread through ScheduleDelivery.
 * The shared state sits in one WindowSet, reached through Set(), and DestroyAllKinds takes the
 * windows down with the main window last.
 */
#include "shell/Windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <array>
#include <atomic>

#include "resources/StringTable.h"
#include "shell/KindView.h"
#include "shell/MainWindow.h"
#include "shell/ProgramIcon.h"
#include "shell/ShellCalls.h"
#include "song/Selection.h"

namespace velmora {

namespace {

// A window of kinds 1-11. Its Close only hides it; shut-down destroys it.
class KindWindow : public QMdiSubWindow {
public:
    explicit KindWindow(int kind) : kind_(kind) { setObjectName(QString("kind%1").arg(kind)); }
    int Kind() const { return kind_; }
    // DestroyAllKinds calls this; until then closeEvent turns a close into a hide.
    void AllowClose() { destroying_ = true; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void NoteGeometry();
    int kind_;
    bool destroying_ = false;
};

constexpr int kSmallestFrame = 60;

// The QPointers turn null when Qt deletes their window, so a null test is enough to tell whether a
// window exists.
struct WindowSet {
    WindowRegistry registry;
    std::array<KindViewFactory, kKindCount> factories;
    QPointer<MainWindow> main;
    std::array<QPointer<KindWindow>, kKindCount> frames;
    std::array<QPointer<KindView>, kKindCount> views;
    // LargestTrackingSize measures its limits from these; a Width of 0 means that none is set yet.
    std::array<WindowPlacement, kKindCount> firstPlacements;
    // Cleared by KeepPlacements or by the user's first move or resize in the main loop, and set
    // again by DestroyAllKinds.
    bool layoutPending = true;
    bool placing = false;    // our own moves, not the user's
    bool restoring = false;  // the restore walk activates windows without reordering them
    WindowStart start;
    // Atomic because Post, and with it ScheduleDelivery, may run on any thread.
    std::atomic<bool> deliveryScheduled{false};
};

WindowSet& Set() {
    static WindowSet set;
    return set;
}

QRect ToQRect(const WindowPlacement& p) {
    return QRect(p.X, p.Y, p.Width, p.Height);
}

WindowPlacement ToPlacement(const QRect& r) {
    auto c = [](int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
    return {c(r.x()), c(r.y()), c(r.width()), c(r.height())};
}

void KindWindow::closeEvent(QCloseEvent* event) {
    if (destroying_) {
        event->accept();
        return;
    }
    // Closing a window hides it; it stays alive until shut-down.
    event->ignore();
    hide();
    // With the flag at 0, ShowKind and the restore walk pass the window over, and the preferences
    // save it as closed.
    ProgramWindows().Record(kind_).Open = 0;
}

void KindWindow::NoteGeometry() {
    WindowSet& s = Set();
    // A maximised or minimised frame's geometry must not replace the rectangle it will be restored
    // to.
    if (isMaximized() || isMinimized()) return;
    ProgramWindows().Record(kind_).Placement = ToPlacement(geometry());
    // Moves made by PlaceFrame or during start-up are recorded too, but do not count as the user's
    // own arrangement.
    if (!s.placing && isVisible() && s.start.InMainLoop) s.layoutPending = false;
}

void KindWindow::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    NoteGeometry();
}

void KindWindow::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    NoteGeometry();
    if (KindView* v = Set().views[kind_]) {
        // QRect's right and bottom lie inside the rectangle, the record's outside it, hence the
        // added 1: a view 394 pixels wide has a right() of 393 and is recorded with 394.
        const QRect c = v->rect();
        ProgramWindows().Record(kind_).ClientRect = {c.left(), c.top(), c.right() + 1,
                                                     c.bottom() + 1};
    }
}

Qt::WindowFlags FlagsForStyle(std::uint32_t style) {
    // CustomizeWindowHint switches off Qt's default title bar parts, leaving those that the style
    // asks for.
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint;
    if ((style & kStyleCaption) == kStyleCaption) flags |= Qt::WindowTitleHint;
    if (style & kStyleSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & kStyleMinimiseBox) flags |= Qt::WindowMinimizeButtonHint;
    if (style & kStyleMaximiseBox) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// The Transport and Conductor windows have no sizing frame: their client areas have fixed sizes
// (the width and 66 pixels of height inside a one-pixel border), kept exactly whatever frame the
// workspace draws. The Transport stays 3 pixels from the workspace's right edge, the Conductor 3
// pixels left of the Transport, both 2 pixels above the bottom edge.
WindowPlacement FitFixedClient(int kind, WindowPlacement p, const QMargins& frame,
                               const WorkspaceMetrics& m) {
    if (kind != kTransportWindow && kind != kConductorWindow) return p;
    // With W 1000, H 600 and margins of 4 left, 20 top, 4 right and 4 bottom, the Transport's 396
    // becomes 394 + 8 = 402 wide and 66 + 24 = 90 high. Its right edge stays at 601 + 396 = 997,
    // so it lands at x 595, y 508.
    const int clientW = p.Width - 2;
    const int clientH = 66;
    const int w = clientW + frame.left() + frame.right();
    const int h = clientH + frame.top() + frame.bottom();
    int right = p.X + p.Width;
    if (kind == kConductorWindow) {
        // The Conductor's right edge follows from the Transport's fitted width, since a wider
        // frame pushes the Transport's left edge outwards. In the same example it is 997 - 402 - 3
        // = 592, 3 pixels short of 595.
        const WindowPlacement transport = WindowRegistry::InitialPlacement(kTransportWindow, m);
        const int transportW = transport.Width - 2 + frame.left() + frame.right();
        right = transport.X + transport.Width - transportW - 3;
    }
    return ToPlacement(QRect(right - w, m.H - 2 - h, w, h));
}

void PlaceFrame(int kind) {
    WindowSet& s = Set();
    KindWindow* f = s.frames[kind];
    if (!f) return;
    const WindowRecord& r = s.registry.Record(kind);
    s.placing = true;
    // The Transport and the Conductor get a fixed size here. Of the other kinds, those with a
    // limit get a maximum, and a height limit of -1 is passed over.
    if (!(r.Style & kStyleSizingFrame)) {
        f->setFixedSize(r.Placement.Width, r.Placement.Height);
    } else if (auto largest = WindowRegistry::LargestTrackingSize(kind, s.firstPlacements[kind])) {
        f->setMaximumWidth(largest->first);
        if (largest->second > 0) f->setMaximumHeight(largest->second);
    }
    // A maximised frame keeps filling the workspace; its placement is applied when it is restored.
    if (!f->isMaximized()) f->setGeometry(ToQRect(r.Placement));
    s.placing = false;
}

// The Transport and the Conductor are the program's control strip: whatever the other windows
// do (an editor maximised, another brought forward) they stay above them, captioned, in their
// places.
constexpr int kStripKinds[] = {kConductorWindow, kTransportWindow};

void RaiseControlStrip() {
    WindowSet& s = Set();
    // The Transport is raised last and so ends above the Conductor.
    for (int kind : kStripKinds) {
        KindWindow* f = s.frames[kind];
        if (f && f->isVisible() && !f->isMinimized()) f->raise();
    }
}

// The stacking changes after the activation signal; the strip is raised once it settled.
void RaiseControlStripSoon() {
    if (!qApp) return;
    QMetaObject::invokeMethod(
        qApp, [] { RaiseControlStrip(); }, Qt::QueuedConnection);
}

// The smallest main window that still holds the Transport whole beside the Conductor, under the
// menu bar.
void SetSmallestMainWindow() {
    WindowSet& s = Set();
    KindWindow* transport = s.frames[kTransportWindow];
    KindWindow* conductor = s.frames[kConductorWindow];
    if (!s.main || !transport) return;
    QMdiArea* area = s.main->Workspace();
    // The 3 is the gap between the two windows; a missing Conductor adds nothing. Frames 402 and
    // 174 wide and 90 high need 402 + 177 + 6 = 585 by 94.
    const int width = transport->width() + (conductor ? conductor->width() + 3 : 0) + 6;
    const int height = transport->height() + 4;
    // The minimum applies to the whole main window, so what it needs beyond the workspace, such as
    // the menu bar, is added.
    const QSize around = s.main->size() - area->viewport()->size();
    s.main->setMinimumSize(std::max(width, 0) + std::max(around.width(), 0),
                           std::max(height, 0) + std::max(around.height(), 0));
}

void ScheduleDelivery() {
    WindowSet& s = Set();
    // The exchange lets the first post of a burst queue a delivery; the later ones rely on it.
    if (!qApp || s.deliveryScheduled.exchange(true)) return;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            // Cleared before delivering, so a notification posted by a handler schedules another
            // turn. Cleared afterwards, such a notification would wait until some later post.
            Set().deliveryScheduled = false;
            ProgramWindows().DeliverPosted();
        },
        Qt::QueuedConnection);
}

void RestoreWindowOrder() {
    WindowSet& s = Set();
    // Showing the windows sends activation signals, which would otherwise reorder the very list
    // being restored.
    s.restoring = true;
    QMdiSubWindow* top = nullptr;
    for (int kind : s.registry.RestoreWalk()) {
        if (!s.registry.Record(kind).Open || !s.frames[kind]) continue;
        ShowKind(kind);
        // The walk runs from least to most recently active, so the last visible window found is
        // the one to activate. With the open kinds in the order 4, 1, 5 it visits 5, 1, 4 and ends
        // on 4.
        if (s.frames[kind]->isVisible()) top = s.frames[kind];
    }
    if (top && s.main) s.main->Workspace()->setActiveSubWindow(top);
    s.restoring = false;
}

long MainRoutine(const Notification& n) {
    switch (n.Message) {
        case kMsgRestoreOrder:
            RestoreWindowOrder();
            return 1;
        case kMsgMciMarker:
            ReachedMciMarker(n.Text);
            return 0;
        case kMsgSelectAll:
            // The main window shows the whole song: Select All takes every track and measure,
            // as the Track Editor's overview does.
            SelectWholeSong(kOwnerTrackEditor);
            return 1;
        default:
            return 0;
    }
}

}  // namespace

WindowRegistry& ProgramWindows() {
    return Set().registry;
}

WindowStart& StartState() {
    return Set().start;
}

void SetKindViewFactory(int kind, KindViewFactory factory) {
    if (ValidKind(kind)) Set().factories[kind] = std::move(factory);
}

int KindOfWindow(const QWidget* window) {
    WindowSet& s = Set();
    // Needed before the comparisons: a null window would equal the QPointer of a window that does
    // not exist.
    if (!window) return kNoKind;
    if (window == s.main) return kMainWindow;
    for (int k = 1; k < kKindCount; ++k) {
        if (window == s.frames[k] || window == s.views[k]) return k;
    }
    return kNoKind;
}

int ActiveKind() {
    WindowSet& s = Set();
    QWidget* active = QApplication::activeWindow();
    // Frames in the workspace are not top-level windows, so Qt reports the main window as active
    // and the kind has to come from the active subwindow. Another top-level window, such as a
    // dialog, gives kNoKind.
    if (!s.main || active != s.main) return KindOfWindow(active);
    QMdiSubWindow* sub = s.main->Workspace()->activeSubWindow();
    return sub ? KindOfWindow(sub) : kMainWindow;
}

QWidget* KindWidget(int kind) {
    if (kind == kMainWindow) return Set().main;
    return ValidKind(kind) ? Set().frames[kind].data() : nullptr;
}

KindView* KindViewOf(int kind) {
    return ValidKind(kind) ? Set().views[kind].data() : nullptr;
}

MainWindow* TheMainWindow() {
    return Set().main;
}

QMdiArea* Workspace() {
    return Set().main ? Set().main->Workspace() : nullptr;
}

bool CtrlDown() {
    return QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
}

bool ShiftDown() {
    return QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
}

void SetKindTitle(int kind, const std::string& title) {
    WindowRecord& r = ProgramWindows().Record(kind);
    // The title is kept even when the window does not exist yet; CreateKind then uses it in place
    // of the string table's caption.
    r.Title = title;
    if (QWidget* w = KindWidget(kind)) w->setWindowTitle(QString::fromStdString(title));
    if (KindView* v = KindViewOf(kind)) v->RewriteHeader();
}

WorkspaceMetrics CurrentWorkspaceMetrics() {
    WindowSet& s = Set();
    WorkspaceMetrics m;
    if (!s.main) return m;
    QMdiArea* area = s.main->Workspace();
    m.W = area->viewport()->width();
    m.H = area->viewport()->height();
    QStyleOptionTitleBar option;
    option.initFrom(area);
    m.CaptionHeight = area->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, area);
    m.FrameWidth = m.FrameHeight =
        area->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, area);
    m.MenuHeight = s.main->menuBar()->sizeHint().height();
    return m;
}

void ApplyInitialPlacements() {
    WindowSet& s = Set();
    if (!s.main) return;
    const WorkspaceMetrics m = CurrentWorkspaceMetrics();
    for (int k = 1; k < kKindCount; ++k) {
        WindowPlacement p = WindowRegistry::InitialPlacement(k, m);
        // Estimated margins serve while a frame has not been created; a real frame reports its
        // own.
        QMargins frame(m.FrameWidth, m.CaptionHeight, m.FrameWidth, m.FrameWidth);
        if (s.frames[k]) frame = s.frames[k]->contentsMargins();
        p = FitFixedClient(k, p, frame, m);
        // A workspace smaller than the program was laid out for keeps every window reachable.
        p.X = static_cast<std::int16_t>(std::max<int>(0, p.X));
        p.Y = static_cast<std::int16_t>(std::max<int>(0, p.Y));
        p.Width = static_cast<std::int16_t>(std::max<int>(kSmallestFrame, p.Width));
        p.Height = static_cast<std::int16_t>(std::max<int>(kSmallestFrame, p.Height));
        // Both copies must be set before PlaceFrame, which reads the record for the geometry and
        // firstPlacements for the size limit.
        s.firstPlacements[k] = p;
        s.registry.Record(k).Placement = p;
        PlaceFrame(k);
    }
}

bool InitialLayoutPending() {
    return Set().layoutPending && !Set().start.PlacementsFromPreferences;
}

void KeepPlacements() {
    Set().layoutPending = false;
}

void CreateKind(int kind) {
    WindowSet& s = Set();
    if (!ValidKind(kind)) return;
    WindowRecord& r = s.registry.Record(kind);
    if (r.Created) return;
    if (r.Title.empty()) r.Title = std::string(LoadText(r.TitleText));
    if (kind == kMainWindow) {
        s.main = new MainWindow();
        s.main->setWindowIcon(ProgramIcon());
        s.main->setAttribute(Qt::WA_DeleteOnClose, false);
        r.Handler = MainRoutine;
        r.Created = true;
        s.registry.Alive = true;
        s.registry.SetPostWake(ScheduleDelivery);
        QObject::connect(s.main->Workspace(), &QMdiArea::subWindowActivated,
                         [](QMdiSubWindow* sub) {
                             WindowSet& set = Set();
                             const int k = KindOfWindow(sub);
                             if (k < 1) return;
                             set.registry.LastActiveKind = k;
                             // Windows opened during start-up and by the restore walk also send
                             // this signal; noting them would overwrite the saved order.
                             // LastActiveKind follows them all the same.
                             if (set.start.InMainLoop && !set.restoring)
                                 set.registry.NoteActivation(k);
                             RaiseControlStripSoon();
                         });
        // An editor maximised stays so when another window comes forward; the one that comes
        // forward keeps its own size.
        s.main->Workspace()->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        return;
    }
    // The other kinds live in the main window's workspace; called too early, this leaves the kind
    // uncreated.
    if (!s.main) return;
    auto* frame = new KindWindow(kind);
    KindView* view = s.factories[kind] ? s.factories[kind](kind) : nullptr;
    if (!view) view = new KindView(kind);
    frame->setWidget(view);
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->setWindowFlags(FlagsForStyle(r.Style));
    frame->setWindowTitle(QString::fromStdString(r.Title));
    frame->setWindowIcon(ProgramIcon());
    s.main->Workspace()->addSubWindow(frame);
    frame->hide();
    s.frames[kind] = frame;
    s.views[kind] = view;
    // When the placements come from the preferences, CreateAllKinds skips ApplyInitialPlacements
    // and the saved size becomes the base: a Memory window saved at 200 by 130 may grow to 232 by
    // 150.
    if (s.firstPlacements[kind].Width == 0) s.firstPlacements[kind] = r.Placement;
    PlaceFrame(kind);
    // The QPointer lets a notification that outlives the view end with 0 instead of reaching a
    // deleted object.
    r.Handler = [view = QPointer<KindView>(view)](const Notification& n) -> long {
        return view ? view->Notify(n) : 0;
    };
    QObject::connect(frame, &QMdiSubWindow::windowStateChanged,
                     [kind](Qt::WindowStates old, Qt::WindowStates now) {
                         WindowRecord& rec = ProgramWindows().Record(kind);
                         if ((now & Qt::WindowMaximized) && !(old & Qt::WindowMaximized)) {
                             rec.Maximized = 1;
                             RaiseControlStripSoon();
                         } else if (!(now & Qt::WindowMaximized) && (old & Qt::WindowMaximized)) {
                             rec.Maximized = 0;
                             RestorePlacement(rec);
                         }
                     });
    const QRect c = view->rect();
    r.ClientRect = {c.left(), c.top(), c.right() + 1, c.bottom() + 1};
    r.Created = true;
}

void CreateAllKinds() {
    WindowSet& s = Set();
    CreateKind(kMainWindow);
    // The first placements need the workspace's size, which the main window has once shown.
    ShowKind(kMainWindow);
    // Gives PlaceFrame inside CreateKind a size to work with. ApplyInitialPlacements repeats the
    // layout below, once the frames exist and report their real margins.
    if (InitialLayoutPending()) {
        s.registry.SetInitialPlacements(CurrentWorkspaceMetrics());
    }
    for (int k = 1; k < kKindCount; ++k) CreateKind(k);
    if (InitialLayoutPending()) ApplyInitialPlacements();
    // Reads the sizes of the strip's frames, so it has to follow their placement.
    SetSmallestMainWindow();
    if (!s.start.Minimised) {
        for (int k = kKindCount - 1; k >= 1; --k) ShowKind(k);
    }
    RaiseControlStrip();
}

void ShowKind(int kind) {
    WindowSet& s = Set();
    if (kind == kMainWindow) {
        if (!s.main) return;
        const WindowRecord& r = s.registry.Record(kMainWindow);
        if (s.start.Minimised)
            s.main->showMinimized();
        else if (s.start.PlacementsFromPreferences && !r.Maximized) {
            s.main->setGeometry(ToQRect(r.Placement));
            s.main->showNormal();
        } else {
            // Without a window manager nothing maximises the window: it takes the screen itself.
            if (QScreen* screen = s.main->screen())
                s.main->setGeometry(screen->availableGeometry());
            s.main->showMaximized();
        }
        s.main->setAcceptDrops(true);
        return;
    }
    if (!ValidKind(kind) || !s.views[kind]) return;
    if (!s.registry.Record(kind).Open) return;
    if (kind == kNotationEditor && !s.start.NotationFontPresent) return;
    s.views[kind]->OpenKind();
}

void BringKindToFront(WindowRecord& record) {
    WindowSet& s = Set();
    if (record.Kind == kMainWindow) {
        if (s.main) {
            s.main->show();
            s.main->raise();
            s.main->activateWindow();
        }
        return;
    }
    KindWindow* f = ValidKind(record.Kind) ? s.frames[record.Kind].data() : nullptr;
    if (!f) return;
    // Tested before Open is set, so a window that cannot be shown is not marked as open.
    if (record.Kind == kNotationEditor && !s.start.NotationFontPresent) return;
    // ShowKind refuses a closed kind, so the flag has to be set first.
    record.Open = 1;
    if (!f->isVisible()) ShowKind(record.Kind);
    f->raise();
    s.main->Workspace()->setActiveSubWindow(f);
}

void RestorePlacement(WindowRecord& record) {
    WindowSet& s = Set();
    KindWindow* f = ValidKind(record.Kind) ? s.frames[record.Kind].data() : nullptr;
    record.Style &= ~kStyleMaximised;
    record.Maximized = 0;
    if (!f) return;
    s.placing = true;
    // The windowStateChanged handler arrives here with the frame already normal and skips this
    // step; a caller that finds it still maximised needs it.
    if (f->isMaximized()) f->showNormal();
    f->setGeometry(ToQRect(record.Placement));
    s.placing = false;
}

void InvalidateKind(int kind, InvalidateHow how) {
    WindowSet& s = Set();
    const Invalidation inv = InvalidationFor(how);
    // The flag changes before the view is looked up, so it takes effect even for a kind without a
    // window.
    if (inv.Header == HeaderChange::Off) s.registry.HeaderRefresh = false;
    if (inv.Header == HeaderChange::On) s.registry.HeaderRefresh = true;
    if (inv.Area == RepaintArea::Headers) {
        // Here the kind passed in plays no part: the open windows that qualify are rewritten
        // together.
        for (int k = 0; k < kKindCount; ++k) {
            if (HeadersRewrittenAtOnce(k) && s.registry.Record(k).Open && s.views[k])
                s.views[k]->RewriteHeader();
        }
        return;
    }
    KindView* v = KindViewOf(kind);
    if (!v) return;
    switch (inv.Area) {
        case RepaintArea::Client:
            v->Invalidate(v->rect());
            break;
        case RepaintArea::Data:
            v->Invalidate(v->DataArea());
            break;
        case RepaintArea::TrackMeasures:
            v->Invalidate(v->MeasureArea());
            break;
        default:
            break;
    }
}

void ValidateKind(int kind) {
    if (KindView* v = KindViewOf(kind)) v->Validate();
    // Raised even when the kind has no view, so that the next paint rewrites the headers.
    if (ValidateRaisesHeaderRefresh(kind)) ProgramWindows().HeaderRefresh = true;
}

void DestroyAllKinds() {
    WindowSet& s = Set();
    // The frames go before the main window, whose deletion would take its children with it, and
    // each frame deletes the view inside it. Placements and open flags stay in the records, where
    // CaptureWindowPreferences can still read them.
    for (int k = kKindCount - 1; k >= 1; --k) {
        if (KindWindow* f = s.frames[k]) {
            f->AllowClose();
            delete f;
        }
        s.frames[k] = nullptr;
        s.views[k] = nullptr;
        s.registry.Record(k).Created = false;
        s.registry.Record(k).Handler = nullptr;
    }
    if (s.main) {
        s.main->AllowClose();
        delete s.main;
    }
    s.main = nullptr;
    s.registry.Record(kMainWindow).Created = false;
    s.registry.Record(kMainWindow).Handler = nullptr;
    // From here on DeliverPosted drops whatever is still queued.
    s.registry.Alive = false;
    s.layoutPending = true;
}

}  // namespace velmora
