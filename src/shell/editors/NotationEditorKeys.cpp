// The Notation Editor's keys: the toolbar's fields and buttons, the tools, step entry's rest and
// step back, the markers, and Clear.
#include <QKeyEvent>

#include "commands/CommandTable.h"
#include "shell/ShellCalls.h"
#include "shell/editors/EditorRuler.h"
#include "shell/editors/NotationEditorView.h"
#include "song/Measures.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"

namespace velmora {
namespace {

constexpr int kClearCommand = 214;

}  // namespace

void NotationEditorView::keyPressEvent(QKeyEvent* event) {
    // The order decides who gets a key: transport first, then the editor, then the base class. A
    // key taken early never reaches the later ones.
    if (TakeTransportKey(Kind(), event->key(), event->modifiers())) return;
    if (EditorKey(event->key(), event->modifiers())) return;
    KindView::keyPressEvent(event);
}

bool NotationEditorView::EditorKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // The digit is added to Step1 as an offset, so key 3 presses the control two after Step1. The
    // seven step controls must therefore stay consecutive in the enum.
    if (key >= Qt::Key_1 && key <= Qt::Key_7 && !ctrl) {
        PressToolbar(static_cast<ToolbarControl>(static_cast<int>(ToolbarControl::Step1) +
                                                 (key - Qt::Key_1)),
                     shift);
        return true;
    }
    const bool keyboardTool = tools_.Tool == EditorTool::Keyboard;
    const bool stopped = GetTransportState().Mode.load() == kModeStopped;
    switch (key) {
        case Qt::Key_T:
            if (ctrl) return false;
            PressToolbar(ToolbarControl::Track, false);
            return true;
        case Qt::Key_N:
            if (ctrl) return false;
            PressToolbar(ToolbarControl::Name, false);
            return true;
        case Qt::Key_D:
            PressToolbar(ToolbarControl::Dot, false);
            return true;
        case Qt::Key_E:
            PressToolbar(ToolbarControl::Eraser, false);
            return true;
        case Qt::Key_P:
            PressToolbar(ToolbarControl::Pencil, false);
            return true;
        case Qt::Key_A:
            if (ctrl) return false;
            PressToolbar(ToolbarControl::Pointer, false);
            return true;
        case Qt::Key_K:
            PressToolbar(ToolbarControl::Keyboard, false);
            return true;
        case Qt::Key_R:
            if (!keyboardTool || shift) return false;
            StepRest();
            return true;
        case Qt::Key_Backspace:
            // With the keyboard tool this steps back, otherwise it clears the selection, and that
            // only while the transport is stopped. The key counts as taken even when there was
            // nothing to clear.
            if (keyboardTool) {
                StepBackOnce();
            } else if (CurrentSelection().HasSelection && stopped) {
                DispatchCommand(kClearCommand);
                SongChanged();
            }
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (keyboardTool) return false;
            JumpToMarker(key == Qt::Key_Backtab || shift);
            return true;
        default:
            return false;
    }
}

void NotationEditorView::JumpToMarker(bool backward) {
    JumpEditorsToMarker(Kind(), backward, LastMeasure());
    Redraw();
}

void NotationEditorView::StepRest() {
    step_.Rest(StepLength(tools_.Steps));
    FollowStepPosition();
}

void NotationEditorView::StepBackOnce() {
    // The call names no measures, so the whole score is built again.
    if (step_.Back(SharedEditorPlace().Track, StepLength(tools_.Steps)) > 0) SongChanged();
    FollowStepPosition();
}

// A chord is first looked up as a remote key, which may mean a rest, a step back or a tool value;
// only a chord that is none of these is entered as notes.
void NotationEditorView::TakeStepChord(const StepChord& chord) {
    if (tools_.Tool != EditorTool::Keyboard || chord.Count < 1) return;
    const int remote = RemoteKeyOf(RemoteKeys ? RemoteKeys() : StepRemoteKeys{}, chord);
    if (remote == kRemoteRest) return StepRest();
    if (remote == kRemoteStepBack) return StepBackOnce();
    if (remote != 0) {
        PressRemoteValue(tools_, remote);
        ShowToolCursor();
        // The rectangle ends inside the toolbar, so the score is not marked for rebuilding.
        Invalidate(QRect(0, 0, width(), kNotationToolbarHeight));
        update();
        return;
    }
    const int step = StepLength(tools_.Steps);
    if (step < 1) return;
    // The score must match the song before the edit, since afterwards only the measures named to
    // SongChanged are rebuilt.
    BringScoreUpToDate();
    const AxisPoint at = step_.Position();
    const int length = EnteredLength(tools_.Steps, tools_.Articulation);
    if (step_.Enter(SharedEditorPlace().Track, SharedEditorPlace().Channel, chord, length, step))
        SongChanged(at.Measure, StepForward(at, std::max(0, length - 1)).Measure);
    FollowStepPosition();
}

void NotationEditorView::FollowStepPosition() {
    const AxisPoint at = step_.Position();
    SelectRange(at, at, 0, 127);
    const TimeAxis axis = Axis();
    // With measures 4, 5 and 6 shown, 5 is the last whole one, so a position in 6 scrolls the
    // view. A measure shown alone counts as whole, or the view would scroll again and again.
    const auto& shown = axis.Measures();
    // The last shown measure may be cut by the window's edge: it does not count as shown.
    const int lastWhole = shown.size() > 1 ? shown[shown.size() - 2].Measure
                                           : (shown.empty() ? -1 : shown.back().Measure);
    if (shown.empty() || at.Measure < shown.front().Measure || at.Measure > lastWhole) {
        MoveEditorStart(AxisStart{std::min(at.Measure, LastMeasure()), 0}, Kind());
        Redraw();
    }
}

}  // namespace velmora
