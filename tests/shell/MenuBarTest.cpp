// The menu bar of the real main window: songs opened, switched, closed with the save check,
// saved as a native song and read back, reverted, exported as MusicXML through the save dialog,
// and items greyed while playing. File dialogs and questions are answered by the test.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "commands/CommandTable.h"
#include "files/FileCommands.h"
#include "files/ScriptedQuestions.h"
#include "files/SongListing.h"
#include "notation/PrintSettings.h"
#include "resources/CommandIds.h"
#include "resources/Menus.h"
#include "resources/StringTable.h"
#include "shell/DesktopQuestions.h"
#include "shell/EditCommands.h"
#include "shell/ErrorBox.h"
#include "shell/MainWindow.h"
#include "shell/MenuBar.h"
#include "shell/ShellCalls.h"
#include "shell/Windows.h"
#include "song/ClearSong.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "transform/dialogs/ChangeChannelDialog.h"
#include "transform/dialogs/ChangeVelocityDialog.h"
#include "transform/dialogs/QuantizeDialog.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Writes one line a note with track, pitch, start and end, so two songs can be compared as text.
// Velocity is left out; a test that changes it has to compare ListSongNotes() itself.
std::string NotesText() {
    std::ostringstream out;
    for (const ListedNote& n : ListSongNotes())
        out << n.Track << ' ' << n.Pitch << ' ' << n.StartClock << ' ' << n.EndClock << '\n';
    return out.str();
}

// Each test starts with a stopped transport, one unchanged song named Untitled1 and a folder of
// its own. Questions are answered from the queues in questions, which a test fills before it
// chooses the command, and the texts of message boxes are gathered in boxes.
struct MenuBarFixture : ::testing::Test {
    void SetUp() override {
        ProgramWindows().Reset();
        StartState() = WindowStart{};
        CreateAllKinds();
        QApplication::processEvents();
        StartState().InMainLoop = true;
        SetSongQuestions(&questions);
        SetMessageBoxSink([this](const MessageBoxText& box) { boxes.push_back(box.Text); });
        // Songs left by an earlier test are dropped without asking, so that NewSong begins again
        // at Untitled1.
        DiscardAllSongs();
        GetTransportState().Mode.store(kModeStopped);
        ASSERT_TRUE(NewSong());
        // Test name and process id together keep tests that run side by side out of each other's
        // files.
        folder = fs::temp_directory_path() /
                 ("velmora-menus-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "-" + std::to_string(::getpid()));
        // Removes what a broken-off run may have left under the same name.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // A test that stopped at a failed assertion may have left the mode at playing, so it is
        // set back before the songs are dropped.
        GetTransportState().Mode.store(kModeStopped);
        DiscardAllSongs();
        // The questions and the box sink both belong to the fixture and are withdrawn before it is
        // destroyed.
        SetSongQuestions(nullptr);
        SetMessageBoxSink(nullptr);
        DestroyAllKinds();
        Calls() = ShellCalls{};
        fs::remove_all(folder);
    }

    // Works on a copy, so saving never touches the corpus. copy_file throws when the target
    // exists, so a test can copy each name only once.
    std::string Copy(const char* name) {
        const fs::path to = folder / name;
        fs::copy_file(std::string(VELMORA_CORPUS_DIR) + "/" + name, to);
        return to.string();
    }
    // Chooses a command as the user does: the drop-down opens, then the item is clicked.
    static bool Choose(int command) {
        // Ids from kFirstSongItem upward belong to the list of open songs; other commands are
        // looked up in the menu table.
        const int dropDown = command >= kFirstSongItem ? kSongsMenu : DropDownOfCommand(command);
        UpdateDropDown(dropDown);
        QAction* action = CommandAction(command);
        // False means the item is absent or greyed. True says only that it was triggered: a
        // command that is cancelled, refused or fails afterwards still gives true, so tests check
        // its effect separately.
        if (!action || !action->isEnabled()) return false;
        action->trigger();
        QApplication::processEvents();
        return true;
    }
    static bool ItemEnabled(int command) {
        UpdateDropDown(DropDownOfCommand(command));
        QAction* action = CommandAction(command);
        return action && action->isEnabled();
    }
    // Answers are taken in the order they were queued. Open with no answer queued behaves as a
    // cancelled dialog.
    void OpenAnswer(const std::string& path) {
        questions.openChoices.push_back(OpenChoice{path, 1});
    }
    // Lists the open songs in menu order with a star before the checked one, which is the current
    // song.
    static std::vector<std::string> SongItems() {
        UpdateDropDown(kSongsMenu);
        std::vector<std::string> titles;
        for (QAction* a : SongItemActions())
            titles.push_back((a->isChecked() ? "*" : "") + a->text().toStdString());
        return titles;
    }

    test::ScriptedQuestions questions;
    std::vector<std::string> boxes;
    fs::path folder;
};

TEST_F(MenuBarFixture, TheMenuBarHoldsEveryDropDownAndCommand) {
    const auto menus = TheMainWindow()->menuBar()->actions();
    ASSERT_EQ(menus.size(), kMainDropDownCount);
    EXPECT_EQ(menus[0]->text(), "&File");
    EXPECT_EQ(menus[6]->text(), "&Goodies");
    for (const MenuDropDown& d : MainMenu()) {
        for (const MenuEntry& e : d.Entries) {
            if (e.Id == kMenuSeparator) continue;
            // An assertion that stops the test, because the lines below use the action without
            // checking it.
            ASSERT_NE(CommandAction(e.Id), nullptr) << e.Id;
            // Close carries the song's title, and Save As and Exit carry further keys, so their
            // labels differ from the table's text. They are compared one by one below.
            if (e.Id != kCmdClose && (e.Id < kCmdHideGrid || e.Id > kCmdHideDevices) &&
                e.Id != kCmdSaveAs && e.Id != kCmdExit) {
                EXPECT_EQ(CommandAction(e.Id)->text().toStdString(), MenuItemLabel(e.Text));
            }
            // Keys stand behind a tab, where the menu aligns them; no padding is left.
            EXPECT_EQ(CommandAction(e.Id)->text().indexOf("  "), -1) << e.Text;
        }
    }
    EXPECT_EQ(CommandAction(kCmdNew)->text(), "&New\tCtrl+N");
    EXPECT_EQ(CommandAction(kCmdZoomOut)->text(), "Zoom &Out\t-");
    EXPECT_EQ(CommandAction(kCmdSaveAs)->text(), "Save &As...\tCtrl+Shift+S");
    EXPECT_EQ(CommandAction(kCmdExit)->text(), "E&xit\tCtrl+E/Ctrl+Q");
    // Each entry of the two accelerator tables has its own shortcut object, named after the
    // command id it triggers.
    EXPECT_EQ(TheMainWindow()->findChildren<QShortcut*>(QRegularExpression("^accelerator")).size(),
              static_cast<qsizetype>(MainAccelerators().size() + DesktopAccelerators().size()));
    // The desktop's keys beside the program's own: Ctrl+Q leaves, Ctrl+Shift+S saves as.
    QStringList exitKeys;
    // Exit has two shortcuts under the same object name, so all children of that name are
    // collected, not just the first.
    for (QShortcut* s : TheMainWindow()->findChildren<QShortcut*>("accelerator122"))
        exitKeys << s->key().toString();
    EXPECT_EQ(exitKeys, (QStringList{"Ctrl+E", "Ctrl+Q"}));
    EXPECT_EQ(TheMainWindow()->findChild<QShortcut*>("accelerator115")->key(),
              QKeySequence("Ctrl+Shift+S"));
    // Labels are brought up to date when the drop-down opens, so this has to come before the title
    // is read.
    UpdateDropDown(kFileMenu);
    EXPECT_EQ(CommandAction(kCmdClose)->text(), "&Close Untitled1");
    // Ctrl+R opens the Record Filter; the keys of commands that are not there stay with the
    // focused window.
    EXPECT_TRUE(TheMainWindow()->findChild<QShortcut*>("accelerator622")->isEnabled());
    EXPECT_FALSE(TheMainWindow()->findChild<QShortcut*>("accelerator516")->isEnabled());
    EXPECT_TRUE(TheMainWindow()->findChild<QShortcut*>("accelerator421")->isEnabled());
    // Commands of parts that are not there stay greyed.
    for (int command : {kCmdNotationPrintSetup, kCmdPrintNotation, kCmdUndo, kCmdCut,
                        kCmdChangeChannel, kCmdHideGrid, kCmdFollowPlayback, kCmdZoomIn})
        EXPECT_FALSE(ItemEnabled(command)) << command;
    EXPECT_TRUE(ItemEnabled(kCmdSysex)) << "the sysex librarian opens while the song is stopped";
    EXPECT_TRUE(ItemEnabled(kCmdPreferences));
    for (int command : {kCmdSongPlayList, kCmdOpenSongSet, kCmdSaveSongSet})
        EXPECT_TRUE(ItemEnabled(command)) << command;
}

TEST(MenuItemLabel, KeysMoveBehindATab) {
    struct Case {
        const char* text;
        std::vector<std::string> more;
        const char* shown;
    };
    // A key set off by spaces moves behind one tab, and trailing spaces go. Further keys join the
    // first with a slash: Ctrl+E with Ctrl+Q added gives Ctrl+E/Ctrl+Q. A text without a key takes
    // the added one as its only key.
    const Case cases[] = {
        {"&New          Ctrl+N", {}, "&New\tCtrl+N"},
        {"Record &Filter...  Ctrl+R", {}, "Record &Filter...\tCtrl+R"},
        {"Zoom &In     +", {}, "Zoom &In\t+"},
        {"&Undo\tCtrl+Z/Alt+Bksp ", {}, "&Undo\tCtrl+Z/Alt+Bksp"},
        {"C&lear                 ", {}, "C&lear"},
        {"Track  Info", {}, "Track  Info"},  // two words, no key
        {"Save &As...", {"Ctrl+Shift+S"}, "Save &As...\tCtrl+Shift+S"},
        {"E&xit         Ctrl+E", {"Ctrl+Q"}, "E&xit\tCtrl+E/Ctrl+Q"},
        {"&Track Editor\tF1", {}, "&Track Editor\tF1"},
    };
    for (const Case& c : cases) EXPECT_EQ(MenuItemLabel(c.text, c.more), c.shown) << c.text;
}

TEST_F(MenuBarFixture, TwoSongsOpenAndTheSongsMenuSwitchesBetweenThem) {
    const std::string a = Copy("test-c-major-scale.mid");
    const std::string b = Copy("test-2-tracks-type-1.mid");
    OpenAnswer(a);
    ASSERT_TRUE(Choose(kCmdOpen));
    const std::string notesA = NotesText();
    OpenAnswer(b);
    ASSERT_TRUE(Choose(kCmdOpen));
    const std::string notesB = NotesText();
    // If both files held the same notes, the comparisons after each switch would prove nothing.
    ASSERT_NE(notesA, notesB);
    // The untouched Untitled1 gave way to the first file opened, so only the two files are listed.
    EXPECT_EQ(SongItems(),
              (std::vector<std::string>{"test-c-major-scale.mid", "*test-2-tracks-type-1.mid"}));
    // Opening brought an editor forward.
    EXPECT_TRUE(KindWidget(kTrackEditor)->isVisible());

    // Song items have consecutive ids in the order of the list, so the first id is the scale and
    // the next one the two-track song.
    ASSERT_TRUE(Choose(kFirstSongItem));
    EXPECT_EQ(NotesText(), notesA);
    EXPECT_EQ(SongItems(),
              (std::vector<std::string>{"*test-c-major-scale.mid", "test-2-tracks-type-1.mid"}));
    ASSERT_TRUE(Choose(kFirstSongItem + 1));
    EXPECT_EQ(NotesText(), notesB);

    // While the transport plays a song item is refused, saying to stop first.
    GetTransportState().Mode.store(kModePlaying);
    // The item is not greyed while playing, so Choose gives true; the refusal shows only as
    // message 2800 and in the unchanged notes.
    ASSERT_TRUE(Choose(kFirstSongItem));
    GetTransportState().Mode.store(kModeStopped);
    EXPECT_EQ(NotesText(), notesB);
    EXPECT_EQ(questions.messages, std::vector<std::string>{std::string(LoadText(2800))});
}

TEST_F(MenuBarFixture, TheCaptionNamesTheCurrentSongAndMarksItsChanges) {
    // Without a song the title is the program's name alone.
    EXPECT_EQ(MainWindowTitle({}, false), "Velmora");
    // The test refreshes the title by hand before each look at it.
    RefreshMainWindowTitle();
    EXPECT_EQ(TheMainWindow()->windowTitle(), "Untitled1 \u2014 Velmora");
    MarkSongModified();
    RefreshMainWindowTitle();
    EXPECT_EQ(TheMainWindow()->windowTitle(), "*Untitled1 \u2014 Velmora");
    OpenAnswer(Copy("test-c-major-scale.mid"));
    ASSERT_TRUE(Choose(kCmdOpen));
    RefreshMainWindowTitle();
    EXPECT_EQ(TheMainWindow()->windowTitle(), "test-c-major-scale.mid \u2014 Velmora");
    // Untitled1 was changed, so opening a file left it in the list, where it is still the first
    // item.
    ASSERT_TRUE(Choose(kFirstSongItem));  // back to the changed one
    RefreshMainWindowTitle();
    EXPECT_EQ(TheMainWindow()->windowTitle(), "*Untitled1 \u2014 Velmora");
}

TEST_F(MenuBarFixture, TheGraphWindowShowsOneKindCheckedAndNamed) {
    // Refreshes the check marks, then gathers every checked command in the id range of the graphs.
    // A list is returned so that two checked kinds at once would show up.
    auto checkedGraphItems = [] {
        UpdateDropDown(kWindowsMenu);
        std::vector<int> checked;
        for (int command = kCmdFirstGraph; command <= kCmdLastGraph; ++command)
            if (CommandAction(command)->isChecked()) checked.push_back(command);
        return checked;
    };
    ASSERT_TRUE(Choose(kCmdPitchBendGraph));  // F5
    EXPECT_EQ(checkedGraphItems(), std::vector<int>{kCmdPitchBendGraph});
    EXPECT_EQ(KindWidget(kGraphWindow)->windowTitle(), "Pitch Bend");
    // The same window changes its kind: the earlier item loses its check mark and the title
    // follows.
    ASSERT_TRUE(Choose(kCmdTempoMapGraph));  // F12
    EXPECT_EQ(checkedGraphItems(), std::vector<int>{kCmdTempoMapGraph});
    EXPECT_EQ(KindWidget(kGraphWindow)->windowTitle(), "Tempo Map");
    ASSERT_TRUE(Choose(kCmdControllersGraph));
    EXPECT_EQ(KindWidget(kGraphWindow)->windowTitle(), "Controllers");
    // With the window closed no graph kind is checked.
    KindWidget(kGraphWindow)->close();
    EXPECT_TRUE(checkedGraphItems().empty());
}

TEST_F(MenuBarFixture, OnlyASongOpenedFillsTheScoreHeaderAgain) {
    // Cleared by hand, so that the flag seen set at the end can only come from the song opened.
    ProgramPrintSettings().HeaderTextsNeedFilling = false;
    ASSERT_TRUE(Choose(kCmdOpen));  // the Open dialog cancelled: the header typed stays
    EXPECT_FALSE(ProgramPrintSettings().HeaderTextsNeedFilling);
    OpenAnswer(Copy("test-c-major-scale.mid"));
    ASSERT_TRUE(Choose(kCmdOpen));
    EXPECT_TRUE(ProgramPrintSettings().HeaderTextsNeedFilling);
}

TEST_F(MenuBarFixture, ClosingAChangedSongAsksFirst) {
    OpenAnswer(Copy("test-c-major-scale.mid"));
    ASSERT_TRUE(Choose(kCmdOpen));
    MarkSongModified();
    // The answers are used in turn: the first Close meets Cancel and the song stays, the second
    // meets No and the changes are dropped.
    questions.saveAnswers = {SaveAnswer::Cancel, SaveAnswer::No};
    ASSERT_TRUE(Choose(kCmdClose));
    EXPECT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(SongItems(), std::vector<std::string>{"*test-c-major-scale.mid"});
    ASSERT_TRUE(Choose(kCmdClose));
    EXPECT_EQ(questions.asked.size(), 2u);
    // Closing the last song leaves a new Untitled1, so there is always a current song here.
    EXPECT_EQ(SongItems(), std::vector<std::string>{"*Untitled1"});
}

TEST_F(MenuBarFixture, SavedAsANativeSongItReadsBackTheSame) {
    OpenAnswer(Copy("test-2-tracks-type-1.mid"));
    ASSERT_TRUE(Choose(kCmdOpen));
    const std::string notes = NotesText();
    EXPECT_FALSE(ItemEnabled(kCmdSave));  // not changed yet
    const std::string saved = (folder / "song.vsg").string();
    // The name is given without an extension; saving as a native song adds .vsg, which is why the
    // file is looked for as song.vsg.
    questions.saveAsChoices.push_back(SaveAsChoice{(folder / "song").string(), SaveType::Native});
    ASSERT_TRUE(Choose(kCmdSaveAs));
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(DetectSongFileKind(saved), kDetectNative);
    ASSERT_TRUE(Choose(kCmdClose));
    // The save left nothing unsaved, so closing asked no question.
    EXPECT_TRUE(questions.asked.empty());
    OpenAnswer(saved);
    ASSERT_TRUE(Choose(kCmdOpen));
    EXPECT_EQ(NotesText(), notes);
    EXPECT_EQ(CurrentSlot()->Kind, 2);
    // The song that was closed left Untitled1 behind, which is no start-up song.
    EXPECT_EQ(SongItems(), (std::vector<std::string>{"Untitled1", "*song.vsg"}));
}

TEST_F(MenuBarFixture, RevertGivesBackTheSavedSong) {
    OpenAnswer(Copy("test-c-major-scale.mid"));
    ASSERT_TRUE(Choose(kCmdOpen));
    const std::string notes = NotesText();
    EXPECT_FALSE(ItemEnabled(kCmdRevert));
    ClearSong(false);  // the edit: every track emptied (the blocks stay with the parked copy)
    MarkSongModified();
    // Save is enabled because the song is now marked changed; while it was unchanged, Revert was
    // greyed.
    ASSERT_TRUE(ItemEnabled(kCmdSave));
    ASSERT_TRUE(Choose(kCmdRevert));
    EXPECT_EQ(NotesText(), notes);
    // Revert also clears the changed mark, and with it greys its own item again.
    EXPECT_FALSE(SongModified());
    EXPECT_FALSE(ItemEnabled(kCmdRevert));
}

TEST_F(MenuBarFixture, FileCommandsAreGreyedWhileTheSongPlays) {
    // An unchanged song greys Save and Revert anyway. Marking it changed makes the playing
    // transport the only reason left.
    MarkSongModified();
    GetTransportState().Mode.store(kModePlaying);
    for (int command :
         {kCmdNew, kCmdOpen, kCmdClose, kCmdCloseAll, kCmdSave, kCmdSaveAs, kCmdRevert})
        EXPECT_FALSE(ItemEnabled(command)) << command;
    EXPECT_TRUE(ItemEnabled(kCmdExit));
    // The accelerator of New is checked by the same rules.
    QShortcut* ctrlN = TheMainWindow()->findChild<QShortcut*>("accelerator110");
    ASSERT_NE(ctrlN, nullptr);
    // Emitting the signal stands for the keystroke, so the test does not depend on which window
    // has the focus.
    emit ctrlN->activated();
    EXPECT_EQ(SongCount(), 1);
    GetTransportState().Mode.store(kModeStopped);
    // Stopped, the same shortcut makes a new song. Untitled1 was changed and stays beside it,
    // hence two songs.
    emit ctrlN->activated();
    EXPECT_EQ(SongCount(), 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MenuBarFixture, WindowItemsOpenAndCloseTheirWindows) {
    QWidget* editor = KindWidget(kEventEditor);
    // The command toggles the window, so the test records the state it finds and does not rely on
    // the editor starting open or closed.
    const bool shown = editor->isVisible();
    ASSERT_TRUE(Choose(kCmdEventEditor));
    EXPECT_NE(editor->isVisible(), shown);
    UpdateDropDown(kWindowsMenu);
    EXPECT_EQ(CommandAction(kCmdEventEditor)->isChecked(), editor->isVisible());
    ASSERT_TRUE(Choose(kCmdEventEditor));
    EXPECT_EQ(editor->isVisible(), shown);
    ASSERT_TRUE(Choose(kCmdTransport));
    EXPECT_TRUE(KindWidget(kTransportWindow)->isVisible());
    // The MCI Status Log checks its Goodies item while it is open.
    ASSERT_TRUE(Choose(kCmdMciStatusLog));
    // Check marks are refreshed as the drop-down opens, so the Goodies menu is updated before its
    // item is read.
    UpdateDropDown(kGoodiesMenu);
    EXPECT_TRUE(CommandAction(kCmdMciStatusLog)->isCheckable());
    EXPECT_TRUE(KindWidget(kMciLogWindow)->isVisible());
    EXPECT_TRUE(CommandAction(kCmdMciStatusLog)->isChecked());
}

TEST_F(MenuBarFixture, DroppedFilesOpenAsSongsAndSongSetsAreRefused) {
    const std::string song = Copy("test-c-major-scale.mid");
    const fs::path set = folder / "set.vpl";
    std::ofstream(set) << "x\r\n";
    QMimeData data;
    // The song set comes first on purpose: refusing it must not keep the song behind it from
    // opening.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(set.string())),
                  QUrl::fromLocalFile(QString::fromStdString(song))});
    // A drop follows the drag entering the window.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(TheMainWindow(), &enter);
    // Qt delivers a drop only to a widget that accepted the drag, so the acceptance is checked on
    // its own.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(TheMainWindow(), &drop);
    EXPECT_EQ(questions.messages, std::vector<std::string>{std::string(LoadText(119))});
    // The dropped song took the place of the untouched Untitled1, as one chosen through Open does.
    EXPECT_EQ(SongItems(), std::vector<std::string>{"*test-c-major-scale.mid"});
}

// Runs what while the folder refuses new files. Root passes by folder permissions, so a file
// size limit makes a write fail there as a full disk would.
bool WithFolderRefusingFiles(const fs::path& folder, const std::function<bool()>& what) {
    // Without write permission the files in the folder can still be listed and read, but none can
    // be created or replaced by a rename.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    struct rlimit old;
    if (getrlimit(RLIMIT_FSIZE, &old) != 0) return false;
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // afterwards. At 64 bytes the limit is passed by any file longer than that.
    small.rlim_cur = 64;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that the program can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // For an ordinary user the permissions are enough and the limit is not touched. If root cannot
    // set the limit, what is not run and the result is false.
    const bool limited = geteuid() != 0 || setrlimit(RLIMIT_FSIZE, &small) == 0;
    const bool done = limited && what();
    // The limit is lifted before the signal's old handling returns, so no write in between can end
    // the process.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    // The folder has to be writable again, or TearDown could not remove the files in it.
    fs::permissions(folder, fs::perms::owner_all);
    return done;
}

TEST_F(MenuBarFixture, ASaveIntoAReadOnlyFolderFailsAndLosesNothing) {
    const std::string song = Copy("test-c-major-scale.mid");
    OpenAnswer(song);
    ASSERT_TRUE(Choose(kCmdOpen));
    const std::string notes = NotesText();
    MarkSongModified();
    std::ifstream before(song, std::ios::binary);
    // The file's bytes are read before the save is tried, to be compared with those on disk after
    // it.
    const std::string bytes((std::istreambuf_iterator<char>(before)),
                            std::istreambuf_iterator<char>());
    // True here means that Save was enabled and ran; that it failed is seen from the message.
    ASSERT_TRUE(WithFolderRefusingFiles(folder, [] { return Choose(kCmdSave); }));
    // The file-error box says why; the file on disk and the song are as they were.
    std::vector<std::string> shown = questions.messages;
    // The error may arrive through the questions or through the message box sink. Both are joined,
    // and together they have to hold exactly one text.
    shown.insert(shown.end(), boxes.begin(), boxes.end());
    ASSERT_EQ(shown.size(), 1u);
    // rfind with position 0 looks only at the start, so this tests that the message begins with
    // both texts and leaves the rest open.
    EXPECT_EQ(shown[0].rfind(std::string(LoadText(433)) + std::string(LoadText(352)), 0), 0u)
        << shown[0];
    std::ifstream after(song, std::ios::binary);
    const std::string bytesAfter((std::istreambuf_iterator<char>(after)),
                                 std::istreambuf_iterator<char>());
    EXPECT_EQ(bytesAfter, bytes);
    // The song still counts as changed, so it can be saved elsewhere and closing it would still
    // ask.
    EXPECT_TRUE(SongModified());
    EXPECT_EQ(NotesText(), notes);
    EXPECT_EQ(SongItems(), std::vector<std::string>{"*test-c-major-scale.mid"});
}

// Answers the export's save dialog once it shows: the proposed name kept, the name typed and
// accepted; when the dialog asks before it replaces a file, the answer given, and after a No the
// dialog is left with Cancel.
void AnswerExportDialog(const std::string& typed, std::string* proposed, bool replace) {
    // Queued before the command is chosen, this runs inside the event loop of the modal dialog,
    // when the function itself has long returned. Everything is therefore captured by copy, and
    // the string behind proposed has to live until the dialog closes.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // The name field is found by the object name Qt gives it in its own file dialog; a dialog
        // drawn by the platform would have no such child.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name) return;
        if (proposed) *proposed = name->text().toStdString();
        name->setText(QString::fromStdString(typed));
        // The question about replacing a file opens while the dialog's accept is still running. A
        // repeating timer looks for it every 10 milliseconds, and as a child of the dialog it ends
        // with it when no question comes.
        auto* question = new QTimer(dialog);
        QObject::connect(question, &QTimer::timeout, [=] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            // Stopped before the click, so the box is answered once.
            question->stop();
            box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            // After a No the file dialog stays open and would keep the test waiting. The queued
            // reject closes it once the box is gone.
            if (!replace) QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        });
        question->start(10);
        // Queued, so that this callback has returned before accept starts its work.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
}

// The parts, part names and written pitches (as key numbers) of a MusicXML file.
struct ReadBackScore {
    std::vector<std::string> PartNames;
    int Parts = 0;
    std::set<int> Pitches;
};
// Reads the file as a stream of elements. A file that cannot be opened gives an empty score, which
// then fails the caller's comparisons.
ReadBackScore ReadMusicXml(const std::string& path) {
    QFile file(QString::fromStdString(path));
    ReadBackScore score;
    if (!file.open(QIODevice::ReadOnly)) return score;
    QXmlStreamReader xml(&file);
    // Semitones above C for each note letter.
    const std::map<QString, int> steps = {{"C", 0}, {"D", 2}, {"E", 4}, {"F", 5},
                                          {"G", 7}, {"A", 9}, {"B", 11}};
    int step = 0;
    int alter = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QStringView tag = xml.name();
        if (tag == u"part-name") score.PartNames.push_back(xml.readElementText().toStdString());
        if (tag == u"part") ++score.Parts;
        // The alter element is optional, so it is reset at every pitch; otherwise a natural would
        // inherit the sharp of the note before.
        if (tag == u"pitch") alter = 0;
        if (tag == u"step") step = steps.at(xml.readElementText());
        if (tag == u"alter") alter = xml.readElementText().toInt();
        // Octave is the last element of a pitch, so step and alter are known by now. C in octave 4
        // gives 12 * (4 + 1) + 0 + 0 = 60.
        if (tag == u"octave")
            score.Pitches.insert(12 * (xml.readElementText().toInt() + 1) + step + alter);
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return score;
}

TEST_F(MenuBarFixture, ExportMusicXmlWritesTheScoreThroughTheSaveDialog) {
    OpenAnswer(Copy("test-2-tracks-type-1.mid"));
    ASSERT_TRUE(Choose(kCmdOpen));
    DesktopQuestions desktop;
    // Takes the place of the scripted answers, so the real save dialog opens and
    // AnswerExportDialog has something to fill in.
    SetSongQuestions(&desktop);
    const std::string out = (folder / "exported.musicxml").string();
    std::string proposed;
    AnswerExportDialog((folder / "exported").string(), &proposed, true);
    ASSERT_TRUE(Choose(kCmdExportMusicXml));
    // The proposed name is the song's file name with its extension changed. The typed one has no
    // extension, and the file is still found as exported.musicxml.
    EXPECT_EQ(proposed, "test-2-tracks-type-1.musicxml");
    EXPECT_TRUE(boxes.empty());
    // The score holds a part for each track with notes and every pitch the song plays.
    std::set<int> tracks;
    std::set<int> pitches;
    // Collected in sets, so a pitch or track counts once however many notes it has.
    for (const ListedNote& n : ListSongNotes()) {
        tracks.insert(n.Track);
        pitches.insert(n.Pitch);
    }
    const ReadBackScore score = ReadMusicXml(out);
    EXPECT_EQ(score.Parts, static_cast<int>(tracks.size()));
    EXPECT_EQ(score.PartNames.size(), tracks.size());
    EXPECT_EQ(score.Pitches, pitches);

    // The file exists now: the dialog asks first, and No leaves it as it is.
    std::ofstream(out) << "kept";
    AnswerExportDialog(out, nullptr, false);
    ASSERT_TRUE(Choose(kCmdExportMusicXml));
    std::ifstream kept(out);
    // The marker text written above is still there, so answering No changed nothing in the file.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()),
              "kept");
    AnswerExportDialog(out, nullptr, true);
    ASSERT_TRUE(Choose(kCmdExportMusicXml));
    // After a Yes the file holds the whole score again and nothing of the marker text.
    EXPECT_EQ(ReadMusicXml(out).Pitches, pitches);
    EXPECT_TRUE(boxes.empty());

    // A folder that takes no file and one that is not there: a box says which file was not
    // written.
    const std::string full = (folder / "full.musicxml").string();
    const std::string missing = (folder / "gone" / "score.musicxml").string();
    // The first path lies in a folder that exists but refuses files; the second names a folder
    // that was never made.
    for (const std::string& path : {full, missing}) {
        SCOPED_TRACE(path);
        // Emptied for each path, so that the count of one below belongs to this export alone.
        boxes.clear();
        AnswerExportDialog(path, nullptr, true);
        ASSERT_TRUE(WithFolderRefusingFiles(folder, [] { return Choose(kCmdExportMusicXml); }));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind(std::string(LoadText(kTextCannotWriteFile)) + path, 0), 0u)
            << boxes[0];
        EXPECT_FALSE(fs::exists(path));
    }
    // Nothing was left behind but the song and its score.
    std::set<std::string> names;
    // A temporary or half-written file from one of the failed exports would appear as an extra
    // name here.
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"test-2-tracks-type-1.mid", "exported.musicxml"}));
}

// The score is laid out with the Notation Editor's transcribe value: at a quarter note the
// karaoke song's sixteenths are written no more.
TEST_F(MenuBarFixture, ExportMusicXmlLaysTheScoreOutAsTheNotationEditorDoes) {
    OpenAnswer(Copy("test-karaoke-kar.mid"));
    ASSERT_TRUE(Choose(kCmdOpen));
    const std::string out = (folder / "score.musicxml").string();
    // In clocks, with 240 to the quarter note: 60 is a sixteenth and 240 a quarter.
    for (const int transcribe : {60, 240}) {
        // Stands in for the Notation Editor's answer. The value is captured by copy, as the hook
        // stays in place after this turn of the loop, until TearDown clears it.
        Calls().NotationTranscribeValue = [transcribe] { return transcribe; };
        questions.exportPaths = {out};
        ASSERT_TRUE(Choose(kCmdExportMusicXml));
        std::ifstream in(out);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        // Sixteenths have to appear at 60 and be absent at 240; both halves are needed to show
        // that the value is used.
        EXPECT_EQ(text.find("<type>16th</type>") != std::string::npos, transcribe == 60);
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(questions.messages.empty());
}

TEST_F(MenuBarFixture, ABadFileLeavesTheCurrentSongUntouched) {
    OpenAnswer(Copy("test-c-major-scale.mid"));
    ASSERT_TRUE(Choose(kCmdOpen));
    const std::string notes = NotesText();
    for (const char* bad :
         {"test-not-a-midi-file.mid", "test-2-tracks-type-2.mid", "test-empty-file.mid"}) {
        questions.messages.clear();
        boxes.clear();
        OpenAnswer(Copy(bad));
        ASSERT_TRUE(Choose(kCmdOpen));
        // Whichever way the error is shown, it has to be shown once, so the two lists are counted
        // together.
        EXPECT_EQ(questions.messages.size() + boxes.size(), 1u) << bad;
        EXPECT_EQ(NotesText(), notes) << bad;
        // A file that fails to load adds no entry to the Songs menu and does not take the current
        // place.
        EXPECT_EQ(SongItems(), std::vector<std::string>{"*test-c-major-scale.mid"}) << bad;
    }
}

TEST_F(MenuBarFixture, SelectAllCutUndoAndPasteFromTheEditMenu) {
    OpenAnswer(Copy("test-c-major-scale.mid"));
    ASSERT_TRUE(Choose(111));
    const std::string notes = NotesText();
    ASSERT_FALSE(notes.empty());
    // The main window is the active one: Select All takes the whole song.
    Workspace()->setActiveSubWindow(nullptr);
    QApplication::setActiveWindow(TheMainWindow());
    QApplication::processEvents();
    // Select All depends on the active window, so the test makes certain of the main window before
    // choosing it.
    ASSERT_EQ(ActiveKind(), kMainWindow);
    EXPECT_FALSE(ItemEnabled(210));
    ASSERT_TRUE(Choose(218));
    ASSERT_TRUE(Choose(211));
    EXPECT_EQ(NotesText(), "");
    // Cutting everything also takes the measures away, so the song's length drops to zero.
    EXPECT_EQ(GetTransportState().SongMeasureCount.load(), 0);
    UpdateDropDown(kEditMenu);
    EXPECT_EQ(CommandAction(210)->text().toStdString(), "&Undo Cut \tCtrl+Z/Alt+Bksp");
    // One item serves both ways: after undoing the cut it offers to redo it, and the next edit
    // turns it back to Undo.
    ASSERT_TRUE(Choose(210));
    EXPECT_EQ(NotesText(), notes);
    UpdateDropDown(kEditMenu);
    EXPECT_EQ(CommandAction(210)->text().toStdString(), "&Redo Cut \tCtrl+Z/Alt+Bksp");
    // The clip of the whole song goes back over itself: the song is as it was, and the paste
    // can be undone in its turn.
    ASSERT_TRUE(Choose(213));
    EXPECT_EQ(NotesText(), notes);
    UpdateDropDown(kEditMenu);
    EXPECT_EQ(CommandAction(210)->text().toStdString(), "&Undo Paste \tCtrl+Z/Alt+Bksp");
    // The paste had put the same notes over themselves, so undoing it shows no difference in them
    // either.
    ASSERT_TRUE(Choose(210));
    EXPECT_EQ(NotesText(), notes);
    // The song still counts as changed, although its notes equal those it was opened with.
    EXPECT_TRUE(SongModified());
    // Insert Measure through its dialog, and its undo.
    SetMeasureDialogRunner([](bool insert, const Selection&) {
        // Stands in for the measure dialog: two measures for an insert, and no choice, as from a
        // cancelled dialog, for anything else.
        return insert ? std::optional(MeasureDialogChoice{2, false, 0}) : std::nullopt;
    });
    const int measures = GetTransportState().SongMeasureCount.load();
    ASSERT_TRUE(Choose(216));
    EXPECT_EQ(GetTransportState().SongMeasureCount.load(), measures + 2);
    ASSERT_TRUE(Choose(210));
    EXPECT_EQ(GetTransportState().SongMeasureCount.load(), measures);
    EXPECT_EQ(NotesText(), notes);
    // The runner is program-wide, so it is taken out again for later tests.
    SetMeasureDialogRunner({});
    ASSERT_TRUE(Choose(220));
    // After command 220 there is nothing left to undo, so the item is greyed.
    EXPECT_FALSE(ItemEnabled(210));
}

// A selection of measures, Quantize from the Change menu with swing, then Undo from the Edit
// menu.
TEST_F(MenuBarFixture, QuantizeFromTheChangeMenuAndUndo) {
    OpenAnswer(Copy("test-c-major-scale.mid"));
    ASSERT_TRUE(Choose(111));
    // Ends at clock 959 of measure 1, the last of 4 * 240 clocks in a 4/4 measure, so two whole
    // measures are taken.
    SelectRegion(MakeSelection(0, 0, 0, 0, 1, 959), kOwnerTrackEditor);
    const std::string before = NotesText();
    // The dialog is modal and Choose does not return until it closes, so the steps that fill it in
    // are queued beforehand.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QuantizeDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QCheckBox*>(QString::number(kQuantizeSwingOnId))->setChecked(true);
        // The scale's notes stand on beats, where swing keeps them: a slide shows the change.
        dialog->findChild<QCheckBox*>(QString::number(kQuantizeSlideOnId))->setChecked(true);
        // Thirty clocks is an eighth of a quarter note, enough to alter the notes' times and so
        // the text compared below.
        dialog->findChild<QLineEdit*>(QString::number(kQuantizeSlideClocksId))->setText("30");
        dialog->accept();
    });
    ASSERT_TRUE(Choose(318));
    EXPECT_NE(NotesText(), before);
    EXPECT_TRUE(SongModified());
    UpdateDropDown(DropDownOfCommand(210));
    EXPECT_EQ(CommandAction(210)->text().toStdString(), "&Undo Quantize \tCtrl+Z/Alt+Bksp");
    ASSERT_TRUE(Choose(210));
    EXPECT_EQ(NotesText(), before);
}

// Velocity (modal) and Channel (modeless over disabled edit windows) from the Change menu on a
// Track Editor selection, each undone from the Edit menu.
TEST_F(MenuBarFixture, VelocityAndChannelFromTheChangeMenuAndUndo) {
    OpenAnswer(Copy("test-c-major-scale.mid"));
    ASSERT_TRUE(Choose(111));
    SelectRegion(MakeSelection(0, 0, 0, 0, 0, 959), kOwnerTrackEditor);
    // Full notes are kept here, because NotesText() would not show a changed velocity.
    const std::vector<ListedNote> before = ListSongNotes();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<ChangeVelocityDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QString::number(kVelocityPercentId))->setText("50");
        dialog->accept();
    });
    ASSERT_TRUE(Choose(312));
    std::vector<ListedNote> after = ListSongNotes();
    // The loop reads both lists by the same index, so their sizes have to agree first.
    ASSERT_EQ(after.size(), before.size());
    // The selection covers measure 0, which holds the scale's first four notes. These are halved
    // in whole numbers, so 101 would become 50; the notes from the fifth on keep their velocity.
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].Velocity, i < 4 ? before[i].Velocity / 2 : before[i].Velocity);
    EXPECT_TRUE(SongModified());
    UpdateDropDown(DropDownOfCommand(210));
    EXPECT_EQ(CommandAction(210)->text().toStdString(), "&Undo Change Velocity \tCtrl+Z/Alt+Bksp");
    ASSERT_TRUE(Choose(210));
    EXPECT_EQ(ListSongNotes().front().Velocity, before.front().Velocity);

    // This dialog is modeless, so Choose returns while it is still open, and the test fills it in
    // directly, without a timer.
    ASSERT_TRUE(Choose(310));
    ChangeChannelDialog* channel = nullptr;
    // Looks for the dialog among the top-level windows and takes only a visible one, passing over
    // any that is hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ChangeChannelDialog*>(w); d && d->isVisible()) channel = d;
    ASSERT_NE(channel, nullptr);
    // The edit windows are disabled as long as the dialog is open, which keeps the selection it
    // works on in place.
    EXPECT_FALSE(KindWidget(kTrackEditor)->isEnabled());
    channel->ChannelField()->setText("4");
    channel->accept();
    // Pending events are worked off after accept, before the test checks that the Track Editor is
    // enabled again.
    QApplication::processEvents();
    EXPECT_TRUE(KindWidget(kTrackEditor)->isEnabled());
    UpdateDropDown(DropDownOfCommand(210));
    EXPECT_EQ(CommandAction(210)->text().toStdString(), "&Undo Change Channel \tCtrl+Z/Alt+Bksp");
    ASSERT_TRUE(Choose(210));
}

}  // namespace
}  // namespace velmora
