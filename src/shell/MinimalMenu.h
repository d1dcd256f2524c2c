#pragma once
// A small menu bar for the main window until the full menu tree and its command dispatcher are
// in: File > Exit, and a Windows menu that opens and brings forward each window kind. Replace
// the call in MainWindow's constructor to install the full menus.
namespace velmora {

class MainWindow;

inline constexpr int kCommandExit = 122;
inline constexpr int kCommandNotationEditor = 422;

void BuildMinimalMenu(MainWindow* window);
// Greys the commands that need the notation font when it is missing.
void EnableNotationCommands(MainWindow* window, bool fontPresent);

}  // namespace velmora
