#pragma once
// The Notation Editor's printing: Notation Print Setup (120) and Print Notation (121). Printing
// asks to open the Notation Editor when it is closed (519), takes the printer, the measures and
// the copies from the print dialog (a PDF file where the system has no printer), and prints the
// shown track system by system under a progress box whose Cancel stops between systems.
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "resources/TextIds.h"

class QPrinter;
class QWidget;

namespace velmora {

class NotationPrintSetupDialog;

// What the job asks of the user; tests answer in place of the dialogs.
struct NotationPrintQuestions {
    // The print dialog over a printer set up with the measure range 1 ... highest; false on
    // Cancel. The program's runs the system's print dialog.
    std::function<bool(QPrinter& printer, int highest, QWidget* owner)> ChoosePrinter;
    // Polled between systems with the measure about to print; false when the user cancelled.
    // The program's shows the progress box.
    std::function<bool(int measure)> Progress;
};
NotationPrintQuestions& TheNotationPrintQuestions();

// The Setup dialog for the Notation Editor's track, its header filled from the song's title when
// it needs filling; Open runs it.
std::unique_ptr<NotationPrintSetupDialog> NotationPrintSetupForSong(QWidget* parent);
void OpenNotationPrintSetup();
// The whole print job.
void PrintNotation();

// Installs commands 120 and 121 beside the parts' other commands (greyed without the music font).
void InstallNotationPrint();

}  // namespace velmora
