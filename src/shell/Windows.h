#pragma once
// The program's windows, addressed by kind: the registry records tied to the real windows. The
// main window (kind 0) holds the menu bar over the workspace; kinds 1-11 are windows inside the
// workspace, placed by their records in workspace coordinates.
#include <functional>
#include <string>

#include "shell/WindowRegistry.h"

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace velmora {

class KindView;
class MainWindow;

// The registry of the running program.
WindowRegistry& ProgramWindows();

// Makes the view of a kind; kinds without a factory get a view that shows the caption and an
// empty data area. Set before CreateAllKinds.
using KindViewFactory = std::function<KindView*(int kind)>;
void SetKindViewFactory(int kind, KindViewFactory factory);

int KindOfWindow(const QWidget* window);
int ActiveKind();
void CreateKind(int kind);
void CreateAllKinds();
void ShowKind(int kind);
void BringKindToFront(WindowRecord& record);
void RestorePlacement(WindowRecord& record);
void InvalidateKind(int kind, InvalidateHow how);
void ValidateKind(int kind);
// Destroys every window from the last kind to the first (shut-down).
void DestroyAllKinds();

// The frame of a kind's window (the main window for kind 0), its view, the workspace.
QWidget* KindWidget(int kind);
KindView* KindViewOf(int kind);
MainWindow* TheMainWindow();
QMdiArea* Workspace();

// Ctrl and Shift as they were at the last input event (for the kinds' routines).
bool CtrlDown();
bool ShiftDown();

// Sets a kind's caption and shows it on its window.
void SetKindTitle(int kind, const std::string& title);

// The measures of the workspace the placements are computed from.
WorkspaceMetrics CurrentWorkspaceMetrics();
// Moves every kind to its first-start place in the current workspace. Start-up keeps doing this
// whenever the workspace changes size until a window is moved by the user or placements came
// from the preferences.
void ApplyInitialPlacements();
bool InitialLayoutPending();
void KeepPlacements();  // placements are the user's or the preferences': stop re-laying out

// Start-up state that changes how windows are shown.
struct WindowStart {
    bool Minimised = false;  // the command line asked for a minimised start
    bool PlacementsFromPreferences = false;
    bool NotationFontPresent = true;
    bool InMainLoop = false;  // activations count for the activation order
};
WindowStart& StartState();

}  // namespace velmora
