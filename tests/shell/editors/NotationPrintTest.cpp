// Print Notation through the program's own boxes, driven offscreen as a user would answer them:
// with the Notation Editor closed the question 519 comes first (Cancel prints and opens nothing,
// OK opens the editor); then the system's print dialog, whose range is of measures, prints to a
// PDF file under the progress box, and Cancel in that box stops the job between systems. The page
// is titled and credited from the song's texts, and measures per system may be left to content.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "commands/CommandTable.h"
#include "files/SongFiles.h"
#include "notation/PrintSettings.h"
#include "notation/draw/NotationFont.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "resources/WindowKinds.h"
#include "shell/ChangeCommands.h"
#include "shell/DesktopQuestions.h"
#include "shell/ShellCalls.h"
#include "shell/WindowRegistry.h"
#include "shell/Windows.h"
#include "shell/editors/NotationEditorView.h"
#include "shell/editors/NotationPrint.h"
#include "song/ClearSong.h"
#include "song/Measures.h"

namespace velmora {
namespace {

// What a PDF tool prints about the file; empty when it fails.
std::string PdfTool(const char* tool, const QString& path, const char* after = "") {
    std::string output;
    FILE* pipe = popen(
        (std::string(tool) + " '" + path.toStdString() + "' " + after + " 2>/dev/null").c_str(),
        "r");
    if (pipe == nullptr) return {};
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    if (pclose(pipe) != 0) return {};
    return output;
}

int PdfPages(const QString& path) {
    const std::string info = PdfTool("pdfinfo", path);
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// Answers whichever box of the job is up, each time the event loop turns (the boxes run their
// own loops, and the progress box turns it between systems).
class BoxAnswers {
public:
    std::function<void(QMessageBox&)> Question;
    std::function<void(QPrintDialog&)> Print;
    std::function<void(QProgressDialog&)> Progress;

    BoxAnswers() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start();
    }

private:
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
            if (Question) Question(*box);
        } else if (auto* dialog = qobject_cast<QPrintDialog*>(modal);
                   dialog && dialog->isVisible()) {
            if (Print) Print(*dialog);
        } else if (auto* progress = qobject_cast<QProgressDialog*>(modal);
                   progress && progress->isVisible()) {
            if (Progress) Progress(*progress);
        }
    }
    QTimer timer_;
};

struct NotationPrintTest : ::testing::Test {
    DesktopQuestions questions;
    QTemporaryDir folder;
    void SetUp() override {
        ProgramWindows().Reset();
        StartState() = WindowStart{};
        StartState().NotationFontPresent = NotationFontAvailable();
        SetSongQuestions(&questions);
        SetKindViewFactory(kNotationEditor, [](int kind) { return new NotationEditorView(kind); });
        CreateKind(kMainWindow);
        CreateKind(kNotationEditor);  // closed until the job opens it
        ClearSong(true);
        ASSERT_TRUE(LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid").Ok);
        ProgramPrintSettings() = NotationPrintSettings{};
        ProgramPrintSettings().MeasuresPerSystem = 2;
        TheNotationPrintQuestions() = NotationPrintQuestions{};  // the real dialogs
    }
    void TearDown() override {
        DestroyAllKinds();
        SetKindViewFactory(kNotationEditor, nullptr);
        SetSongQuestions(nullptr);
        ClearSong(true);
    }
    bool EditorOpen() { return ProgramWindows().Record(kNotationEditor).Open; }
    // The print dialog's answer: to a PDF file, all measures or a range.
    std::function<void(QPrintDialog&)> PrintTo(const QString& pdf, int from = 0, int to = 0) {
        return [pdf, from, to](QPrintDialog& dialog) {
            auto* all = dialog.findChild<QAbstractButton*>("printAll");
            auto* range = dialog.findChild<QAbstractButton*>("printRange");
            ASSERT_TRUE(all && range);
            EXPECT_EQ(all->text(), "&All");
            EXPECT_EQ(range->text(), "&Measures from");
            if (auto* pages = dialog.findChild<QWidget*>("pagesRadioButton")) {
                EXPECT_FALSE(pages->isVisible());
            }
            if (auto* last = dialog.findChild<QSpinBox*>("to")) {
                EXPECT_EQ(last->maximum(), SongMeasureCount() + 1);
            }
            if (auto* name = dialog.findChild<QLineEdit*>("filename")) name->setText(pdf);
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(pdf);
            if (from > 0) {
                range->click();
                dialog.findChild<QSpinBox*>("from")->setValue(from);
                dialog.findChild<QSpinBox*>("to")->setValue(to);
            } else {
                all->click();
            }
            dialog.accept();
        };
    }
};

TEST_F(NotationPrintTest, CancelInTheQuestionPrintsAndOpensNothing) {
    ASSERT_FALSE(EditorOpen());
    BoxAnswers answers;
    QString asked, caption;
    bool printDialog = false;
    answers.Question = [&](QMessageBox& box) {
        asked = box.text();
        caption = box.windowTitle();
        box.button(QMessageBox::Cancel)->click();
    };
    answers.Print = [&](QPrintDialog& dialog) {
        printDialog = true;
        dialog.reject();
    };
    PrintNotation();
    EXPECT_EQ(asked.toStdString(), std::string(LoadText(kTextOpenNotationToPrint)));
    EXPECT_EQ(caption.toStdString(), std::string(LoadText(kTextAreYouSure)));
    EXPECT_FALSE(printDialog);
    EXPECT_FALSE(EditorOpen());
}

TEST_F(NotationPrintTest, OkOpensTheEditorAndTheMeasuresChosenPrintUnderTheProgressBox) {
    const QString pdf = folder.filePath("scale.pdf");
    BoxAnswers answers;
    bool asked = false;
    QStringList progress;
    answers.Question = [&](QMessageBox& box) {
        asked = true;
        box.button(QMessageBox::Ok)->click();
    };
    answers.Print = PrintTo(pdf, 1, 2);
    answers.Progress = [&](QProgressDialog& box) {
        if (progress.isEmpty() || progress.back() != box.labelText())
            progress.push_back(box.labelText());
        EXPECT_EQ(box.windowTitle(), "Printing Score...");
    };
    PrintNotation();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(EditorOpen());
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(progress.front().startsWith("Measure : 1")) << progress.front().toStdString();
    EXPECT_EQ(progress.size(), 1);  // measures 1-2: one system of two
    EXPECT_EQ(PdfPages(pdf), 1);

    // Open already: no question, straight to the print dialog; All prints one measure past the
    // song's end, two systems here, each shown in the box.
    asked = false;
    progress.clear();
    QFile::remove(pdf);
    answers.Print = PrintTo(pdf);
    PrintNotation();
    EXPECT_FALSE(asked);
    EXPECT_EQ(PdfPages(pdf), 1);
    ASSERT_EQ(progress.size(), (SongMeasureCount() + 2) / 2);
    EXPECT_TRUE(progress.back().startsWith("Measure : 3")) << progress.back().toStdString();
}

// The file names its title (the conductor's track name) and a copyright notice: the page shows
// both, whatever the file is called.
TEST_F(NotationPrintTest, ThePageIsTitledAndCreditedFromTheSongsTexts) {
    ClearSong(true);
    ASSERT_TRUE(LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-2-tracks-type-1.mid").Ok);
    const QString pdf = folder.filePath("titled.pdf");
    BoxAnswers answers;
    answers.Question = [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); };
    answers.Print = PrintTo(pdf);
    PrintNotation();
    const std::string text = PdfTool("pdftotext", pdf, "-");
    EXPECT_NE(text.find("Standard MIDI"), std::string::npos)
        << text;  // "file" may read as a ligature
    EXPECT_NE(text.find("https://jazz-soft.net"), std::string::npos) << text;
    EXPECT_EQ(text.find("test-2-tracks"), std::string::npos) << text;
}

// By content the scale's measures of quarter notes fill more of a line than a fixed two do.
TEST_F(NotationPrintTest, MeasuresByContentFillTheLineUnlikeAFixedCount) {
    const QString pdf = folder.filePath("lines.pdf");
    BoxAnswers answers;
    answers.Question = [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); };
    answers.Print = PrintTo(pdf);
    auto systemsPrinted = [&](int perSystem) {
        ProgramPrintSettings().MeasuresPerSystem = perSystem;
        std::vector<int> firsts;
        TheNotationPrintQuestions().Progress = [&firsts](int measure) {
            firsts.push_back(measure);
            return true;
        };
        QFile::remove(pdf);
        PrintNotation();
        TheNotationPrintQuestions() = NotationPrintQuestions{};
        EXPECT_EQ(PdfPages(pdf), 1) << perSystem;
        return firsts;
    };
    const std::vector<int> fixed = systemsPrinted(2);
    const std::vector<int> byContent = systemsPrinted(kMeasuresByContent);
    ASSERT_EQ(fixed.size(), static_cast<std::size_t>((SongMeasureCount() + 2) / 2));
    ASSERT_GE(byContent.size(), 1U);
    EXPECT_LT(byContent.size(), fixed.size());
    EXPECT_EQ(byContent.front(), 1);
    if (byContent.size() > 1) {
        EXPECT_GT(byContent[1] - byContent[0], 2);
    }
}

TEST_F(NotationPrintTest, CancelInTheProgressBoxStopsBetweenSystems) {
    ASSERT_GE(SongMeasureCount(), 3);  // All: two systems of two measures
    const QString pdf = folder.filePath("cancelled.pdf");
    BoxAnswers answers;
    answers.Question = [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); };
    answers.Print = PrintTo(pdf);
    QStringList seen;
    answers.Progress = [&](QProgressDialog& box) {
        if (seen.isEmpty() || seen.back() != box.labelText()) seen.push_back(box.labelText());
        if (auto* cancel = box.findChild<QPushButton*>(); cancel && cancel->isEnabled())
            cancel->click();
    };
    PrintNotation();
    ASSERT_FALSE(seen.isEmpty());
    for (const QString& label : seen) EXPECT_TRUE(label.startsWith("Measure : 1"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // the box went with the job
}

TEST_F(NotationPrintTest, PrintSetupPrintAndKeySignatureAreGreyedWithoutTheMusicFont) {
    InstallNotationPrint();
    Calls().InstallPartCommands();
    InstallChangeCommands();
    for (const bool font : {false, true}) {
        StartState().NotationFontPresent = font;
        for (int command : {kCmdNotationPrintSetup, kCmdPrintNotation, kCmdKeySignature})
            EXPECT_EQ(CommandAvailable(command), font) << command << (font ? " with" : " without");
    }
    ClearCommandRoutines();
    Calls() = ShellCalls{};
}

}  // namespace
}  // namespace velmora
