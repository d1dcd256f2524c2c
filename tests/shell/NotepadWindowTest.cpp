// The Notepad window on real songs: typing and its commands mark the song, each song's text comes
// back when the song does, the text stays within what the song keeps, and the notes written in
// it come back after saving and opening again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <filesystem>

#include "files/CurrentSong.h"
#include "files/FileCommands.h"
#include "files/ScriptedQuestions.h"
#include "files/SongSlots.h"
#include "resources/CommandIds.h"
#include "shell/ErrorBox.h"
#include "shell/MenuBar.h"
#include "shell/NotepadWindow.h"
#include "shell/ShellCalls.h"
#include "shell/Windows.h"
#include "song/SongState.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Types the text into the widget key by key, as the user would.
void Type(QWidget& widget, const QString& text) {
    // Each character travels as the event's text with key code 0, so it can only arrive as typed
    // text, not as a shortcut or arrow key. sendEvent delivers at once, so the widget has handled
    // the whole string when Type returns.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &press);
    }
}

// The windows, the songs and the hooks set here are shared by the whole process. SetUp therefore
// starts from a fresh state with one new, unmodified song, and TearDown takes everything back so
// the next test inherits nothing.
struct NotepadFixture : ::testing::Test {
    // SetSongQuestions gets a pointer to this member, so TearDown must unset it before the fixture
    // is destroyed.
    test::ScriptedQuestions questions;
    fs::path folder;

    void SetUp() override {
        ProgramWindows().Reset();
        StartState() = WindowStart{};
        // The factory has to be in place before CreateAllKinds so that the notepad window is built
        // with a real NotepadView. TearDown goes the other way round: windows first, then the
        // factory.
        SetKindViewFactory(kNotepadWindow, [](int kind) { return new NotepadView(kind); });
        CreateAllKinds();
        ConnectNotepad();
        StartState().InMainLoop = true;
        SetSongQuestions(&questions);
        SetMessageBoxSink([](const MessageBoxText&) {});
        DiscardAllSongs();
        ASSERT_TRUE(NewSong());
        BringKindToFront(ProgramWindows().Record(kNotepadWindow));
        QApplication::processEvents();
        // The process id keeps test processes running at the same time out of each other's folder.
        // An id can come round again, so leftovers are removed before the folder is created.
        folder = fs::temp_directory_path() / ("velmora-notepad-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        DiscardAllSongs();
        SetSongQuestions(nullptr);
        SetMessageBoxSink(nullptr);
        DestroyAllKinds();
        SetKindViewFactory(kNotepadWindow, nullptr);
        SongHooksOfList() = SongListHooks{};
        Calls() = ShellCalls{};
        fs::remove_all(folder);
    }
    NotepadView& Notepad() { return *TheNotepad(); }
    QPlainTextEdit& Field() { return *Notepad().Field(); }
    // Hands out a copy in the test's own folder, so saving never touches the corpus. copy_file
    // throws when the target exists, so a test can ask for each name only once.
    std::string Corpus(const char* name) {
        const fs::path to = folder / name;
        fs::copy_file(std::string(VELMORA_CORPUS_DIR) + "/" + name, to);
        return to.string();
    }
};

TEST_F(NotepadFixture, TypingAndEveryCommandMarkTheSong) {
    ASSERT_FALSE(SongModified());
    Type(Field(), "Verse in D");
    EXPECT_TRUE(SongModified());
    EXPECT_EQ(CurrentNotepadText(), "Verse in D");
    for (int command : {kCmdTrackInfo, kCmdMarkerInfo, kCmdNotepadUndo, kCmdNotepadCut,
                        kCmdNotepadCopy, kCmdNotepadPaste, kCmdNotepadClear}) {
        SCOPED_TRACE(command);
        // The mark is cleared before each command, so every one has to set it anew. That includes
        // Copy, although copying by itself changes no text.
        CurrentSongState().Modified = false;
        Notepad().Command(command);
        EXPECT_TRUE(SongModified());
    }
}

TEST_F(NotepadFixture, AnUntouchedTextKeepsItsBytesAndShowsItsLines) {
    // A text from a song made elsewhere: Latin-1, report lines ending CR CR LF.
    CurrentNotepadText() = "Caf\xE9 song\r\r\nsecond line";
    // Showing is one-way: byte E9 appears as é and CR CR LF as a single line break, while the
    // stored bytes stay as they were and the song stays unmarked.
    Notepad().ShowSongText();
    EXPECT_EQ(Field().toPlainText(), QString::fromUtf8("Caf\u00e9 song\nsecond line"));
    EXPECT_EQ(CurrentNotepadText(), "Caf\xE9 song\r\r\nsecond line");
    EXPECT_FALSE(SongModified());
    Field().moveCursor(QTextCursor::End);
    Type(Field(), "!");
    // One typed character rewrites the whole stored text, not just the end: E9 becomes the UTF-8
    // pair C3 A9, and CR CR LF becomes CR LF.
    EXPECT_EQ(CurrentNotepadText(), "Caf\xC3\xA9 song\r\nsecond line!");
}

TEST_F(NotepadFixture, TheMenuInsertsTheReportsAtTheCaret) {
    QAction* trackInfo = Notepad().Menu()->findChild<QAction*>("command701");
    ASSERT_NE(trackInfo, nullptr);
    Field().setPlainText("before");
    Field().moveCursor(QTextCursor::End);
    // Triggering the menu's action also checks that the menu is connected to the command, which a
    // direct call to Command would miss.
    trackInfo->trigger();
    const std::string text = CurrentNotepadText();
    EXPECT_EQ(text.rfind("beforeTrack Information For: Untitled", 0), 0u) << text;
    // The window shows plain line ends; the song keeps CR LF once the user changed the text.
    EXPECT_FALSE(Field().toPlainText().contains('\r'));
    EXPECT_NE(text.find("Track Channel Program Volume Name\r\n"), std::string::npos);
}

TEST_F(NotepadFixture, DeleteClearsTheSelectionWhileTheNotepadIsActive) {
    Field().setPlainText("keep this, drop that");
    QTextCursor c = Field().textCursor();
    c.setPosition(9);
    // Positions 9 to 20 cover ", drop that", from the comma to the end of the text. The cursor is
    // a copy, so the selection takes effect only once it is set back on the field.
    c.setPosition(20, QTextCursor::KeepAnchor);
    Field().setTextCursor(c);
    // The delete command goes through the program's general menu path, and it reaches the text
    // only while the notepad is the active window.
    Workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(KindWidget(kNotepadWindow)));
    ASSERT_EQ(ActiveKind(), kNotepadWindow);
    // Filling the field may already have marked the song, so the mark is cleared to leave the
    // deletion as its only cause.
    CurrentSongState().Modified = false;
    RunMenuCommand(kCmdDeleteMeasure);
    EXPECT_EQ(CurrentNotepadText(), "keep this");
    EXPECT_TRUE(SongModified());
}

TEST_F(NotepadFixture, TheTextStopsAtWhatTheSongKeeps) {
    QApplication::clipboard()->setText(QString(9000, 'n'));
    Field().setPlainText("start ");
    Field().moveCursor(QTextCursor::End);
    Notepad().Command(kCmdNotepadPaste);
    // The paste is cut short, not refused: the 6 characters of "start " stay and 8153 of the 9000
    // pasted ones fit, which makes 8159. Field and song must agree on that length.
    EXPECT_EQ(CurrentNotepadText().size(), 8159u);
    EXPECT_EQ(CurrentNotepadText().rfind("start n", 0), 0u);
    EXPECT_EQ(Field().toPlainText().size(), 8159);
}

TEST_F(NotepadFixture, EachSongHasItsOwnTextAndClosingKeepsIt) {
    Type(Field(), "first song");
    ASSERT_TRUE(NewSong());
    EXPECT_TRUE(Field().toPlainText().isEmpty());
    Type(Field(), "second song");
    ASSERT_TRUE(SwitchToSong(0));
    EXPECT_EQ(Field().toPlainText(), "first song");
    // Closing only hides the window. The widget lives on, so it can be asked about its visibility
    // and brought to the front again with the same text.
    KindWidget(kNotepadWindow)->close();
    EXPECT_FALSE(KindWidget(kNotepadWindow)->isVisible());
    BringKindToFront(ProgramWindows().Record(kNotepadWindow));
    EXPECT_EQ(Field().toPlainText(), "first song");
    ASSERT_TRUE(SwitchToSong(1));
    EXPECT_EQ(Field().toPlainText(), "second song");
}

TEST_F(NotepadFixture, NotesComeBackAfterSavingAndOpening) {
    ASSERT_TRUE(OpenSongByName(Corpus("test-c-major-scale.mid")));
    Type(Field(), "Scale for the warm-up");
    Field().moveCursor(QTextCursor::End);
    Notepad().Command(kCmdTrackInfo);
    // Taken before saving, this holds the typed line plus the inserted report, line ends included,
    // so the comparison after reopening is byte for byte.
    const std::string written = CurrentNotepadText();
    const std::string path = (folder / "scale.vsg").string();
    // The answer must be queued before SaveSongAs asks for a name and type.
    questions.saveAsChoices.push_back(SaveAsChoice{path, SaveType::Native});
    ASSERT_TRUE(SaveSongAs());
    // With the song closed, its text can only come back from the saved file.
    ASSERT_TRUE(CloseCurrentSong(false));
    ASSERT_TRUE(OpenSongByName(path));
    EXPECT_EQ(CurrentNotepadText(), written);
    EXPECT_TRUE(Field().toPlainText().startsWith("Scale for the warm-up"));
    // Filling the field on opening must not count as an edit.
    EXPECT_FALSE(SongModified());
}

TEST_F(NotepadFixture, AFileDroppedOnTheNotepadOpensAsASongAndBringsItsText) {
    Type(Field(), "notes of the first song");
    const std::string song = Corpus("test-c-major-scale.mid");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(song))});
    QDragEnterEvent enter(QPoint(10, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Qt delivers drags over a scrolling text field to its viewport, so the events go there. A
    // real drop follows only after the drag was accepted, hence the check before the drop is sent.
    QApplication::sendEvent(Field().viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Field().viewport(), &drop);
    // The dropped file joins the song made in SetUp instead of replacing it.
    EXPECT_EQ(SongCount(), 2);
    EXPECT_EQ(CurrentSlot()->Title, "test-c-major-scale.mid");
    // The path was not typed into the text: the new song's (empty) text is shown.
    EXPECT_TRUE(Field().toPlainText().isEmpty());
}

}  // namespace
}  // namespace velmora
