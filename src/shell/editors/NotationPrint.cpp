/*
 * Prints the track shown in the notation editor and puts the print and print setup commands into
 * the command table. A job opens the editor if need be, lets the user choose printer and measures,
 * copies the print settings into export options and hands a track source to PrintScore, which
 * reports each measure back through a progress callback. Setup and job share one settings object,
 * and the header texts in it are filled from the song while its flag asks for that. The printer
 * choice and the progress display can each be replaced through the shared questions object.
 */
#include "shell/editors/NotationPrint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>

#include "commands/CommandTable.h"
#include "editors/EditContext.h"
#include "files/SongSlots.h"
#include "files/SongTitles.h"
#include "notation/PrintSettings.h"
#include "notation/draw/NotationFont.h"
#include "notation/draw/ScoreExport.h"
#include "notation/draw/ScoreSource.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "resources/WindowKinds.h"
#include "shell/ErrorBox.h"
#include "shell/ShellCalls.h"
#include "shell/WindowRegistry.h"
#include "shell/Windows.h"
#include "shell/editors/NotationEditorView.h"
#include "shell/editors/NotationPrintSetupDialog.h"
#include "song/Measures.h"

namespace velmora {
namespace {

// Takes the slot's Title, not its Path. Without a current slot it is empty, and so is the fallback
// title made from it.
std::string SongFileName() {
    const SongSlot* slot = CurrentSlot();
    return slot ? slot->Title : std::string();
}

// Finding the view is not enough: the window's record must also say it is open, otherwise the
// result is null.
NotationEditorView* OpenEditor() {
    auto* view = qobject_cast<NotationEditorView*>(KindViewOf(kNotationEditor));
    if (!view || !ProgramWindows().Record(kNotationEditor).Open) return nullptr;
    return view;
}

// The source is built only to be asked for the name, so an empty title and default settings do.
std::string ShownTrackName() {
    SongTrackSource source(SharedEditorPlace().Track, "", NotationSettings{});
    return source.TrackName();
}

// The PDF file printed to where the system has no printer: the song's name beside its file.
QString PdfPathForSong() {
    // Only the last suffix is dropped: a song at /music/tune.v2.abc prints to /music/tune.v2.pdf.
    // Without a slot the result is score.pdf in the working directory.
    const SongSlot* slot = CurrentSlot();
    const QFileInfo song(QString::fromStdString(slot ? slot->Path : std::string("score")));
    return QDir(song.absolutePath()).filePath(song.completeBaseName() + ".pdf");
}

// The system's print dialog choosing measures, not pages: its range reads "All" or "Measures
// from ... to", and the choices of pages that do not apply to a score are hidden (each time it
// shows, since showing sets its widgets up again).
class MeasurePrintDialog : public QPrintDialog {
public:
    using QPrintDialog::QPrintDialog;
    void setVisible(bool visible) override {
        QPrintDialog::setVisible(visible);
        if (!visible) return;
        // These are the object names inside Qt's own print dialog. Where the platform shows its
        // native dialog findChild gives null, hence the tests, and the wording stays as it is.
        if (auto* all = findChild<QAbstractButton*>("printAll")) all->setText("&All");
        if (auto* range = findChild<QAbstractButton*>("printRange"))
            range->setText("&Measures from");
        for (const char* name :
             {"pagesRadioButton", "pagesLineEdit", "pageSetLabel", "pageSetCombo", "reverse"}) {
            if (auto* widget = findChild<QWidget*>(name)) widget->hide();
        }
    }
};

// The page range carries measure numbers throughout, so fromPage and toPage of the printer hold
// measures afterwards. False means the dialog was not accepted.
bool RunPrintDialog(QPrinter& printer, int highest, QWidget* owner) {
    MeasurePrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setMinMax(1, highest);
    return dialog.exec() == QDialog::Accepted;
}

// The progress box of one job: "Measure :" with the measure being printed, and Cancel.
class PrintProgress {
public:
    explicit PrintProgress(QWidget* owner) : box_(owner) {
        box_.setObjectName("PRINT_INFORMATOR");
        box_.setWindowTitle("Printing Score...");
        box_.setCancelButton(new QPushButton("&Cancel"));
        // An empty range shows a busy bar, since no total is given; the measure number stands in
        // the label.
        box_.setRange(0, 0);
        box_.setMinimumDuration(0);
        // Modal: while the job runs only the box can be used.
        box_.setWindowModality(Qt::ApplicationModal);
        // With closing and resetting off, the box stays until this object is destroyed.
        box_.setAutoClose(false);
        box_.setAutoReset(false);
        box_.show();
    }
    bool Go(int measure) {
        box_.setLabelText(QString("Measure : %1\n\nPlease wait or press the cancel button to stop.")
                              .arg(measure));
        // The job runs in the thread of the user interface, so events must be handled here for the
        // label to be drawn and a click on Cancel to arrive. Without this call wasCanceled would
        // not change during the job.
        QApplication::processEvents();
        return !box_.wasCanceled();
    }

private:
    QProgressDialog box_;
};

ExportOptions OptionsOf(const NotationPrintSettings& settings, int first, int count) {
    ExportOptions options;
    options.FirstMeasure = first;
    options.MeasureCount = count;
    options.MeasuresPerSystem = settings.MeasuresPerSystem;
    options.KeySignatureDisplay = settings.KeySignatureDisplay;
    options.HeaderLine1On = settings.HeaderLine1On;
    options.HeaderLine2On = settings.HeaderLine2On;
    options.HeaderTextsGiven = true;
    options.HeaderText1 = settings.HeaderText1;
    options.HeaderText2 = settings.HeaderText2;
    options.HeaderFontFace = settings.HeaderFont.Face;
    options.HeaderFontPoints = settings.HeaderFont.Points;
    // A weight becomes a plain yes or no: 600 prints as not bold, 700 as bold.
    options.HeaderFontBold = settings.HeaderFont.Weight >= 700;
    options.HeaderFontItalic = settings.HeaderFont.Italic;
    return options;
}

// Adapts a plain function to the command table; the int the table passes is dropped.
void Routine(int command, void (*run)(), std::function<bool()> available) {
    SetCommandRoutine(command, CommandRoutine{[run](int) { run(); }, std::move(available)});
}

}  // namespace

// One object for the whole run, so a hook set here stays in force for later jobs until it is
// cleared.
NotationPrintQuestions& TheNotationPrintQuestions() {
    static NotationPrintQuestions questions;
    return questions;
}

std::unique_ptr<NotationPrintSetupDialog> NotationPrintSetupForSong(QWidget* parent) {
    // The header is filled with the song's own title; the dialog's File Name button still gives
    // the file's name.
    NotationPrintSettings& settings = ProgramPrintSettings();
    if (settings.HeaderTextsNeedFilling) {
        FillHeaderTexts(settings, CurrentSongTitles().TitleOr(SongFileName()), ShownTrackName());
        // Cleared so that texts edited in the dialog are not overwritten when the setup is opened
        // again.
        settings.HeaderTextsNeedFilling = false;
    }
    return std::make_unique<NotationPrintSetupDialog>(parent, settings, SongFileName(),
                                                      ShownTrackName());
}

void OpenNotationPrintSetup() {
    NotationPrintSetupForSong(KindWidget(kMainWindow))->exec();
}

void PrintNotation() {
    NotationEditorView* view = OpenEditor();
    if (!view) {
        // Without a questions object the editor is opened unasked; with one, a refusal ends the
        // job.
        SongQuestions* questions = CurrentSongQuestions();
        if (questions && !questions->AskOkCancel(std::string(LoadText(kTextAreYouSure)),
                                                 std::string(LoadText(kTextOpenNotationToPrint))))
            return;
        BringKindToFront(ProgramWindows().Record(kNotationEditor));
        // Looked up again because the window may not have opened, and the view is needed further
        // down.
        view = OpenEditor();
        if (!view) return;
    }
    const int songMeasures = SongMeasureCount();
    // The choice reaches one past the song's count: a song of 32 measures offers 1 to 33.
    const int highest = songMeasures + 1;
    // Titled and credited from the song's texts, as the score export does.
    const SongTitles titles = CurrentSongTitles();
    const std::string title = titles.TitleOr(SongFileName());
    // Set up afresh for every job: no printer choice is kept from an earlier one.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(PrintDocumentName(title)));
    printer.setFromTo(1, highest);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PdfPathForSong());
    }
    QWidget* owner = KindWidget(kMainWindow);
    NotationPrintQuestions& questions = TheNotationPrintQuestions();
    const bool chosen = questions.ChoosePrinter ? questions.ChoosePrinter(printer, highest, owner)
                                                : RunPrintDialog(printer, highest, owner);
    if (!chosen) return;

    NotationPrintSettings& settings = ProgramPrintSettings();
    // The flag is left set here, so as long as it stays set each job takes the texts afresh from
    // the current song and track.
    if (settings.HeaderTextsNeedFilling) FillHeaderTexts(settings, title, ShownTrackName());
    CheckPrintSetup(settings);
    // Everything but an explicit range counts as the whole song. With the range 5 to 12 chosen, 5
    // and 12 go to MeasuresToPrint.
    const bool all = printer.printRange() != QPrinter::PageRange;
    const PrintedMeasures measures =
        MeasuresToPrint(all, printer.fromPage(), printer.toPage(), songMeasures);
    // The options are copies, so the settings must be filled and checked before this point to
    // reach the job.
    const ExportOptions options = OptionsOf(settings, measures.First, measures.Count);

    NotationSettings notation;
    notation.ShowInitialSignatures = true;  // every system begins with clefs and signatures
    // Taken from the open editor, so the print uses the same octave view and transcribe value as
    // the window.
    notation.OctaveView = view->Place().OctaveView;
    notation.TranscribeValue = view->Place().TranscribeValue;
    const int track = SharedEditorPlace().Track;
    SongTrackSource source(track, title, notation, Track(track).SplitPoint);
    source.SetComposer(titles.Composer);
    // A printer that makes its own copies is told the count; otherwise each copy is drawn.
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();

    std::string error;
    PrintOutcome outcome;
    if (questions.Progress) {
        outcome = PrintScore(source, options, printer, copies, questions.Progress, error);
    } else {
        // The box lives only in this block, so it is gone before a message below appears.
        PrintProgress progress(owner);
        outcome = PrintScore(
            source, options, printer, copies, [&progress](int m) { return progress.Go(m); }, error);
    }
    switch (outcome) {
        case PrintOutcome::NotStarted:
        case PrintOutcome::PageFailed:
            ShowMessage(kTextCannotPrint);
            break;
        // Only a refusal shows the error text, on a line of its own below the general message.
        case PrintOutcome::Refused:
            ShowMessageWith(kTextCannotPrint, "\n" + error);
            break;
        case PrintOutcome::Printed:
        case PrintOutcome::Cancelled:
            break;
    }
    view->update();  // the window's score is drawn anew after the job
}

void InstallNotationPrint() {
    ShellCalls& calls = Calls();
    // The earlier installer is kept by value and run first, so chaining this one loses no commands
    // of other parts. This must happen before InstallPartCommands is called.
    auto before = calls.InstallPartCommands;
    calls.InstallPartCommands = [before] {
        if (before) before();
        // Evaluated whenever availability is asked for, not once at installation.
        const auto notationFont = [] { return StartState().NotationFontPresent; };
        Routine(kCmdNotationPrintSetup, OpenNotationPrintSetup, notationFont);
        Routine(kCmdPrintNotation, PrintNotation, notationFont);
    };
}

}  // namespace velmora
