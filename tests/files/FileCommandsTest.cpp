// New, Open, Close, Close All, Save, Save As, Revert, drops and the command-line song over real
// song files, with scripted answers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "OpenSongsFixture.h"
#include "SongFixture.h"
#include "files/CurrentSong.h"
#include "files/FileCommands.h"
#include "files/SaveAsTarget.h"
#include "files/SongFileKind.h"
#include "files/SongListing.h"
#include "resources/StringTable.h"
#include "song/ClearSong.h"
#include "song/Markers.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// The titles in the song list are file names, so these constants serve both to find the corpus
// file and to check Titles() and CurrentTitle().
constexpr const char* kTwoTracks = "test-2-tracks-type-1.mid";
constexpr const char* kScale = "test-c-major-scale.mid";

// Makes a std::string of the table's text, so that expected messages can be joined with a path.
// Tests name texts by id and so don't depend on most of the wording.
std::string Text(int id) {
    return std::string(LoadText(id));
}

// The notes of the current song as one text, to compare songs.
std::string NotesText(bool withTracks = true) {
    // A note on track 1, channel 0, pitch 60, velocity 90 from clock 0 to 240 gives "1 0 60 90 0
    // 240". Without tracks the first number is 0 and the rest stays, which lets a song be compared
    // with its one-track copy. Order counts: the same notes listed in another order give another
    // text.
    std::ostringstream out;
    for (const ListedNote& n : ListSongNotes())
        out << (withTracks ? n.Track : 0) << ' ' << n.Channel << ' ' << n.Pitch << ' ' << n.Velocity
            << ' ' << n.StartClock << ' ' << n.EndClock << '\n';
    return out.str();
}

// Tests start with an untouched Untitled1 open. Answers are queued in questions before the command
// that will ask for them, and each is used up by one question. What the command asked and reported
// is then read back from asked, messages and captions, which a test clears when it needs to count
// from a certain point.
class FileCommandsTest : public OpenSongsTest {
protected:
    // A corpus file copied into the test's folder, so that saving may write it.
    std::string Copy(const char* name, const std::string& as = {}) {
        const std::string to = PathIn(as.empty() ? name : as);
        // Overwriting lets a test that loops over cases call this again and get the corpus bytes
        // back, even after an earlier case saved over the copy.
        fs::copy_file(CorpusFile(name), to, fs::copy_options::overwrite_existing);
        return to;
    }
    void WriteFile(const std::string& path, const std::string& bytes) {
        // Binary mode writes zero bytes and line ends as given. The stream is a temporary, closed
        // at the end of the statement, so the file is complete when the caller opens it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Queues one choice for the save dialog. When none is queued, SaveSongAs returns false as
    // after a cancelled dialog, and several tests count on that.
    void SaveAsAnswer(const std::string& path, SaveType type) {
        questions.saveAsChoices.push_back(SaveAsChoice{path, type});
    }
};

TEST_F(FileCommandsTest, NewSongsAreNumberedAndStartEmpty) {
    ASSERT_TRUE(OpenSongByName(Copy(kScale)));  // replaces the untouched Untitled1
    ASSERT_TRUE(NewSong());
    ASSERT_TRUE(NewSong());
    ASSERT_TRUE(NewSong());
    EXPECT_EQ(Titles(), (std::vector<std::string>{kScale, "Untitled2", "Untitled3", "Untitled4"}));
    const SongSlot& slot = *CurrentSlot();
    EXPECT_FALSE(slot.HasFile);
    // Kind 2 is the native kind, the same number a song gets when it is saved as song.vsg.
    EXPECT_EQ(slot.Kind, 2);
    // A song without a file already has a full path, in the song folder. HasFile, not an empty
    // path, tells whether there is a file behind it.
    EXPECT_EQ(slot.Path, PathIn("Untitled4"));
    // A new song has its first track ready to record, and the header's count of armed tracks has
    // to agree with the track's flag.
    EXPECT_EQ(GetTrackTable()[0].Flags, kTrackRecord);
    EXPECT_EQ(CurrentSongHeader().ArmedTracks, 1);
    EXPECT_EQ(GetTransportState().SongMeasureCount.load(), 0);
    EXPECT_TRUE(ListSongNotes().empty());
    EXPECT_FALSE(SongModified());

    // Closed one by one down to the last: the next new song is Untitled1 again.
    while (SongCount() > 1 || CurrentSlot()->HasFile) ASSERT_TRUE(CloseCurrentSong());
    // Closing the last song puts a new one in its place, so the count doesn't reach 0 here. That
    // is why the loop above ends on one song without a file, and why this further close still
    // succeeds.
    ASSERT_TRUE(CloseCurrentSong());
    EXPECT_EQ(Titles(), std::vector<std::string>{"Untitled1"});
    EXPECT_TRUE(questions.asked.empty());
}

TEST_F(FileCommandsTest, OpeningAnOpenFileAgainChangesNothing) {
    const std::string path = Copy(kScale);
    ASSERT_TRUE(OpenSongByName(path));
    ASSERT_TRUE(NewSong());
    const std::string other = folder.string() + "/./" + kScale;  // the same file, spelt otherwise
    // Open files are recognised as the same file, not by comparing the text of the paths. The call
    // returns false and does not switch to the song already open; the notice shows the path as it
    // was given.
    EXPECT_FALSE(OpenSongByName(other));
    ASSERT_EQ(questions.messages.size(), 1u);
    EXPECT_EQ(questions.messages[0], Text(660) + other + Text(541));
    EXPECT_EQ(questions.captions, std::vector<std::string>{"Velmora"});  // a notice, no error
    EXPECT_EQ(Titles(), (std::vector<std::string>{kScale, "Untitled2"}));
    EXPECT_EQ(CurrentTitle(), "Untitled2");
}

TEST_F(FileCommandsTest, TheStartUpSongGivesWayOnlyWhileUntouched) {
    struct Case {
        bool edit;
        std::vector<std::string> titles;
    };
    for (const Case& c : {Case{false, {kScale}}, Case{true, {"Untitled1", kScale}}}) {
        SCOPED_TRACE(c.edit);
        // Each case needs its own first Untitled1, so the songs of the case before are thrown away
        // and the list is set up again.
        DiscardAllSongs();
        OpenSongs().SongDirectory = folder.string();
        ASSERT_TRUE(NewSong());
        if (c.edit) MarkSongModified();
        ASSERT_TRUE(OpenSongByName(Copy(kScale)));
        EXPECT_EQ(Titles(), c.titles);
        EXPECT_EQ(CurrentTitle(), kScale);
        // Only the first open may replace it.
        ASSERT_TRUE(CloseCurrentSong(false));
        ASSERT_TRUE(OpenSongByName(PathIn(kScale)));
        // Both cases end with two songs. Unedited, closing the only song leaves a fresh Untitled1,
        // which the second open must keep. Edited, the changed Untitled1 is what remains. The file
        // then opens beside it either way.
        EXPECT_EQ(SongCount(), 2);
    }
}

TEST_F(FileCommandsTest, ClosingTheOnlySongLeavesUntitled1) {
    ASSERT_TRUE(OpenSongByName(Copy(kTwoTracks)));
    ASSERT_EQ(Titles(), std::vector<std::string>{kTwoTracks});
    ASSERT_TRUE(CloseCurrentSong());
    EXPECT_EQ(Titles(), std::vector<std::string>{"Untitled1"});
    EXPECT_TRUE(ListSongNotes().empty());
}

TEST_F(FileCommandsTest, AFailedOpenBringsThePreviousSongBack) {
    ASSERT_TRUE(OpenSongByName(Copy(kTwoTracks)));
    // The mark is part of what must come back. The notes alone would also look right if the song
    // had simply been read from its file again.
    MarkSongModified();
    const std::string before = NotesText();
    ASSERT_FALSE(before.empty());

    struct Case {
        const char* name;
        std::string bytes;  // empty: no such file
        int firstText;      // the text the first message starts with
    };
    // The bytes of damaged.vsg are given with their length of 8, since the string would otherwise
    // end at the first zero, right after "RO". Where firstText is 0, some message must appear but
    // its text is left open.
    const Case cases[] = {
        {"missing.vsg", "", 644},
        {"short.vsg", "RO", 114},
        {"damaged.vsg", std::string("RO\0\0\x40\0\0\0", 8) + std::string(200, '\x7f'), 0},
        {"test-2-tracks-type-2.mid", "", 0},  // copied below: a format the reader refuses
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.messages.clear();
        if (!c.bytes.empty()) WriteFile(PathIn(c.name), c.bytes);
        if (c.name == std::string("test-2-tracks-type-2.mid")) Copy(c.name);
        EXPECT_FALSE(OpenSongByName(PathIn(c.name)));
        ASSERT_FALSE(questions.messages.empty());
        if (c.firstText) {
            EXPECT_EQ(questions.messages[0].rfind(Text(c.firstText), 0), 0u);
        }
        // A failed open may leave no trace in the list either: no empty slot for the refused file
        // and no fresh Untitled song.
        EXPECT_EQ(Titles(), std::vector<std::string>{kTwoTracks});
        EXPECT_EQ(NotesText(), before);
        EXPECT_TRUE(SongModified());
    }
    // The song is whole: it saves and reads back the same.
    SaveAsAnswer(PathIn("kept.vsg"), SaveType::Native);
    ASSERT_TRUE(SaveSongAs());
    ASSERT_TRUE(CloseCurrentSong(false));
    ASSERT_TRUE(OpenSongByName(PathIn("kept.vsg")));
    EXPECT_EQ(NotesText(), before);
}

TEST_F(FileCommandsTest, ASaveThatFailsKeepsTheSongItsNameAndItsChanges) {
    ASSERT_TRUE(OpenSongByName(Copy(kScale)));
    MarkSongModified();
    const std::string path = CurrentSlot()->Path;
    const std::string name = CurrentSongHeader().Name;

    SaveAsAnswer("/nonexistent-folder-of-velmora/new.vsg", SaveType::Native);
    EXPECT_FALSE(SaveSongAs());
    ASSERT_FALSE(questions.messages.empty());
    EXPECT_NE(questions.messages.back().find(Text(352)), std::string::npos);  // "writing to"
    // Path, header name and changed mark may move to the new file only after the write has
    // succeeded. If one of them moved earlier, the next Save would go to a place that doesn't
    // exist, or a close would drop the changes without asking.
    EXPECT_EQ(CurrentSlot()->Path, path);
    EXPECT_EQ(std::string(CurrentSongHeader().Name), name);
    EXPECT_TRUE(SongModified());

    // The song's folder is gone: Close with "Yes" cannot save, so the song stays open.
    fs::remove_all(folder);
    questions.saveAnswers = {SaveAnswer::Yes};
    // A "Yes" that cannot be carried out counts like Cancel: the close is given up, since going on
    // would lose the changes the user wanted kept.
    EXPECT_FALSE(CloseCurrentSong());
    EXPECT_EQ(Titles(), std::vector<std::string>{kScale});
    EXPECT_TRUE(SongModified());
    fs::create_directories(folder);
}

TEST_F(FileCommandsTest, CloseAskingToSaveFollowsTheAnswer) {
    struct Case {
        SaveAnswer answer;
        bool closed;
        bool saved;
    };
    for (const Case& c : {Case{SaveAnswer::Yes, true, true}, Case{SaveAnswer::No, true, false},
                          Case{SaveAnswer::Cancel, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        const std::string path = Copy(kScale, "close.mid");
        ASSERT_TRUE(OpenSongByName(path));
        MarkSongModified();
        // Puts the file an hour into the past, so that a save shows as a new time even if it
        // follows within the clock's resolution.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
        // Read back instead of using the value just set, because a file system may round the time
        // it stores, and the comparison below needs the stored one.
        const auto written = fs::last_write_time(path);
        questions.asked.clear();
        questions.saveAnswers = {c.answer};
        const std::string songPath = CurrentSlot()->Path;
        EXPECT_EQ(CloseCurrentSong(), c.closed);
        ASSERT_EQ(questions.asked.size(), 1u);
        EXPECT_EQ(questions.asked[0], Text(658) + songPath + Text(659));
        EXPECT_EQ(fs::last_write_time(path) != written, c.saved);
        if (!c.closed) {
            EXPECT_EQ(CurrentTitle(), "close.mid");
            // After Cancel the song is still open and still marked as changed. Passing false
            // closes it without a save question, for which no answer is queued.
            ASSERT_TRUE(CloseCurrentSong(false));
        }
    }
}

TEST_F(FileCommandsTest, CloseAllStopsAtCancelAndKeepsTheRest) {
    MarkSongModified();  // Untitled1
    ASSERT_TRUE(OpenSongByName(Copy(kScale)));
    MarkSongModified();
    ASSERT_TRUE(NewSong());
    MarkSongModified();

    // Close All goes through the list from the front: No drops Untitled1, Cancel then stops at the
    // scale song. What was closed before the Cancel stays closed, and the song asked about becomes
    // the current one.
    questions.closeAllAnswers = {CloseAllAnswer::No, CloseAllAnswer::Cancel};
    EXPECT_FALSE(CloseAllSongs());
    EXPECT_EQ(Titles(), (std::vector<std::string>{kScale, "Untitled2"}));
    EXPECT_EQ(CurrentTitle(), kScale);
    EXPECT_TRUE(SongModified());
    EXPECT_EQ(questions.asked, (std::vector<std::string>{"Untitled1", kScale}));

    // "Yes" for an untitled song goes to Save As; cancelling it stops Close All as well.
    questions.closeAllAnswers = {CloseAllAnswer::No, CloseAllAnswer::Yes};
    // No drops the scale song. Yes leads Untitled2 to Save As, where no choice is queued, so the
    // dialog counts as cancelled and the song stays.
    EXPECT_FALSE(CloseAllSongs());
    EXPECT_EQ(Titles(), std::vector<std::string>{"Untitled2"});

    questions.closeAllAnswers = {CloseAllAnswer::IgnoreAll};
    EXPECT_TRUE(CloseAllSongs());
    EXPECT_EQ(Titles(), std::vector<std::string>{"Untitled1"});

    // Leaving the program, or a song set about to open its own songs: no new song follows.
    EXPECT_TRUE(CloseAllSongs(AfterCloseAll::Nothing));
    EXPECT_EQ(SongCount(), 0);
}

TEST_F(FileCommandsTest, NothingReplacesTheSongWhilePlaying) {
    const std::string a = Copy(kScale);
    const std::string b = Copy(kTwoTracks);
    ASSERT_TRUE(OpenSongByName(a));
    ASSERT_TRUE(NewSong());
    // With a changed song, a command that got as far as its save question would show up in asked.
    // The refusal has to come before that.
    MarkSongModified();
    // Each row holds a command and the text it is refused with. Switching has a text of its own;
    // the others share one.
    struct Case {
        const char* name;
        std::function<void()> run;
        int text;
    };
    const Case cases[] = {
        {"new", [] { NewSong(); }, 2302},
        {"open", [&] { OpenSongByName(b); }, 2302},
        {"close", [] { CloseCurrentSong(); }, 2302},
        {"close all", [] { CloseAllSongs(); }, 2302},
        {"revert", [] { RevertSong(); }, 2302},
        {"drop",
         [&] {
             // Two files are dropped but one message is expected: the drop is refused as a whole,
             // not file by file.
             OpenDroppedFiles({b, b});
         },
         2302},
        {"command line", [&] { OpenFromCommandLine(b); }, 2302},
        {"switch", [] { SwitchToSong(0); }, 2800},
    };
    for (int mode : {kModePlaying, kModeRecording}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            questions.messages.clear();
            questions.captions.clear();
            // Nothing really plays: the mode alone is what the commands look at. It goes back to
            // stopped before the checks, so that they and the next case start from a resting
            // transport.
            GetTransportState().Mode.store(static_cast<std::uint16_t>(mode));
            c.run();
            GetTransportState().Mode.store(kModeStopped);
            EXPECT_EQ(questions.messages, std::vector<std::string>{Text(c.text)});
            // Nothing failed: the refusal is a notice under the program's name.
            EXPECT_EQ(questions.captions, std::vector<std::string>{"Velmora"});
            EXPECT_TRUE(questions.asked.empty());
            EXPECT_EQ(Titles(), (std::vector<std::string>{kScale, "Untitled2"}));
            EXPECT_EQ(CurrentTitle(), "Untitled2");
            EXPECT_TRUE(SongModified());
        }
    }
}

TEST_F(FileCommandsTest, SaveAsOntoAnotherOpenSongsFileAsksFirst) {
    const std::string a = Copy(kScale, "a.mid");
    ASSERT_TRUE(OpenSongByName(a));
    ASSERT_TRUE(OpenSongByName(Copy(kTwoTracks, "b.mid")));
    const auto size = fs::file_size(a);

    SaveAsAnswer(a, SaveType::Midi1);
    questions.okCancelAnswers = {false};
    EXPECT_FALSE(SaveSongAs());
    // The current song is b.mid, so the question is about a file that belongs to another song in
    // the list. Declining leaves both that file and the current song's title alone.
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0], Text(2300) + a + Text(2301));
    EXPECT_EQ(fs::file_size(a), size);
    EXPECT_EQ(CurrentTitle(), "b.mid");

    // The declined attempt used up its choice, so the same one is queued again for the attempt
    // that is confirmed.
    SaveAsAnswer(a, SaveType::Midi1);
    questions.okCancelAnswers = {true};
    EXPECT_TRUE(SaveSongAs());
    EXPECT_EQ(CurrentTitle(), "a.mid");
}

// A plain TEST: the names depend on the type alone and need no open song.
TEST(SaveAsTarget, TypeNamesAsTheDialogListsThem) {
    EXPECT_EQ(SaveTypeName(SaveType::Native), "Velmora File");
    EXPECT_EQ(SaveTypeName(SaveType::Midi1), "MIDI Type 1");
    EXPECT_EQ(SaveTypeName(SaveType::Riff0), "RIFF Type 0");
}

// The save dialog asks before it names an existing file, but only for the name as typed: a file
// the name reaches with its type's extension is asked about before it is replaced.
TEST_F(FileCommandsTest, SaveAsAsksBeforeItReplacesTheFileTheExtensionLeadsTo) {
    ASSERT_TRUE(OpenSongByName(Copy(kScale)));
    const std::string kept = PathIn("song.vsg");
    WriteFile(kept, "old");
    SaveAsAnswer(PathIn("song"), SaveType::Native);
    questions.okCancelAnswers = {false};
    EXPECT_FALSE(SaveSongAs());
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0],
              Text(kTextFileExistsAlready) + kept + Text(kTextReplaceItQuestion));
    std::ifstream before(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(before), {}), "old");
    EXPECT_EQ(CurrentTitle(), kScale);
    SaveAsAnswer(PathIn("song"), SaveType::Native);
    questions.okCancelAnswers = {true};
    ASSERT_TRUE(SaveSongAs());
    // The kind is detected from the file on disk, which shows that the three old bytes were really
    // replaced by a song.
    EXPECT_EQ(DetectSongFileKind(kept), kDetectNative);
    EXPECT_EQ(CurrentTitle(), "song.vsg");
    // The name as typed: the dialog asked already.
    questions.asked.clear();
    SaveAsAnswer(kept, SaveType::Native);
    ASSERT_TRUE(SaveSongAs());
    EXPECT_TRUE(questions.asked.empty());
}

TEST_F(FileCommandsTest, SaveAsGivesTheNameTheExtensionOfItsType) {
    // kind is the number the slot gets and detected is what DetectSongFileKind finds in the
    // written file. They need separate fields because both RIFF kinds, 3 and 4, are detected as
    // the one value kDetectRiff.
    struct Case {
        std::string typed;
        SaveType type;
        std::string saved;
        int kind;
        int detected;
        bool asked;  // the name's type differs from the chosen one: the user is told first
    };
    // An unknown extension gives way to that of the chosen type: zero.txt becomes zero.mid. A
    // known one wins over the chosen type, but the format number carries over where there is one:
    // riff.rmi with MIDI Type 1 becomes kind 4, RIFF with format 1, and karaoke.kar with RIFF Type
    // 0 becomes kind 0. For bach.mid with the native type, which has no format number, the result
    // is format 1.
    const Case cases[] = {
        {"song", SaveType::Native, "song.vsg", 2, kDetectNative, false},
        {"zero.txt", SaveType::Midi0, "zero.mid", 0, 0, false},
        {"take.mid", SaveType::Midi1, "take.mid", 1, 1, false},
        {"tune", SaveType::Riff0, "tune.rmi", 3, kDetectRiff, false},
        // A typed extension of a song file type is kept and decides the type.
        {"SONG.VSG", SaveType::Midi0, "SONG.VSG", 2, kDetectNative, true},
        {"my.song.vsg", SaveType::Riff0, "my.song.vsg", 2, kDetectNative, true},
        {"take.MID", SaveType::Riff1, "take.MID", 1, 1, true},
        {"bach.mid", SaveType::Native, "bach.mid", 1, 1, true},
        {"karaoke.kar", SaveType::Riff0, "karaoke.kar", 0, 0, true},
        {"riff.rmi", SaveType::Midi1, "riff.rmi", 4, kDetectRiff, true},
    };
    ASSERT_TRUE(OpenSongByName(Copy(kTwoTracks)));
    const std::string notes = NotesText();
    // Taken before the first save, as the expected result for files of format 0, which cannot keep
    // notes on separate tracks.
    const std::string notesInOneTrack = NotesText(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SaveAsAnswer(PathIn(c.typed), c.type);
        questions.asked.clear();
        if (c.asked) {
            // Cancel keeps the song as it was; OK saves it in the name's type.
            questions.okCancelAnswers = {false};
            EXPECT_FALSE(SaveSongAs());
            // This holds because no row saves under a name an earlier row used. Two pairs, such as
            // take.mid and take.MID, differ only in case, so the test's folder must tell upper and
            // lower case apart.
            EXPECT_FALSE(fs::exists(PathIn(c.saved)));
            SaveAsAnswer(PathIn(c.typed), c.type);
            questions.okCancelAnswers = {true};
        }
        // Saving in format 0 must leave the song in memory with its tracks. take.mid is written
        // after zero.mid from the same open song, and the second loop expects all tracks in it.
        ASSERT_TRUE(SaveSongAs());
        // Two questions, one from the cancelled attempt and one from the confirmed one, as asked
        // is cleared only once per row.
        ASSERT_EQ(questions.asked.size(), c.asked ? 2u : 0u);
        if (c.asked) {
            // The question has to name the type the file will really get, not the one chosen in
            // the dialog.
            EXPECT_NE(questions.asked[0].find(SaveTypeName(SaveTypeOfKind(c.kind))),
                      std::string::npos);
        }
        EXPECT_EQ(CurrentTitle(), c.saved);
        EXPECT_EQ(CurrentSlot()->Kind, c.kind);
        EXPECT_EQ(std::string(CurrentSongHeader().Name), c.saved);
        EXPECT_EQ(DetectSongFileKind(PathIn(c.saved)), c.detected);
        // The next Save As offers the type of the song's kind and its name.
        questions.saveAsRequests.clear();
        // No choice is queued, so this call only records what the dialog would have been opened
        // with, and the song stays as saved.
        EXPECT_FALSE(SaveSongAs());
        ASSERT_EQ(questions.saveAsRequests.size(), 1u);
        EXPECT_EQ(questions.saveAsRequests[0].Type, SaveTypeOfKind(c.kind));
        EXPECT_EQ(questions.saveAsRequests[0].InitialName, c.saved);
    }
    // Each written file reads back with the same notes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        ASSERT_TRUE(CloseCurrentSong(false));
        ASSERT_TRUE(OpenSongByName(PathIn(c.saved)));
        // Format 0 keeps one track.
        EXPECT_EQ(NotesText(), (c.kind == 0 || c.kind == 3) ? notesInOneTrack : notes);
        EXPECT_EQ(CurrentSlot()->Kind, c.kind);
    }
}

TEST_F(FileCommandsTest, AnUntitledSongOffersTheNativeType) {
    SaveAsAnswer(PathIn("x"), SaveType::Native);
    questions.saveAsChoices.clear();
    EXPECT_FALSE(SaveSong());  // Save of a song without a file is Save As
    ASSERT_EQ(questions.saveAsRequests.size(), 1u);
    // The name is offered with the extension already on it, although the song's title is plain
    // Untitled1.
    EXPECT_EQ(questions.saveAsRequests[0].InitialName, "Untitled1.vsg");
    EXPECT_EQ(questions.saveAsRequests[0].Type, SaveType::Native);
}

TEST_F(FileCommandsTest, SaveAsRefusesNamesWithWildcards) {
    for (const char* typed : {"*.vsg", "song?.vsg", "*"}) {
        SCOPED_TRACE(typed);
        questions.messages.clear();
        SaveAsAnswer(PathIn(typed), SaveType::Native);
        EXPECT_FALSE(SaveSongAs());
        ASSERT_EQ(questions.messages.size(), 1u);
        EXPECT_EQ(questions.messages[0].rfind(Text(2507), 0), 0u);
        EXPECT_FALSE(CurrentSlot()->HasFile);
    }
    // PathIn("") is the test's folder itself. The file system would accept a name such as "*", so
    // only an empty folder shows that the refusal came before the write.
    EXPECT_TRUE(fs::is_empty(PathIn("")));
}

// Names that are no song file, each refused at once with its own reason, the open songs kept.
TEST_F(FileCommandsTest, OpeningWhatIsNoRegularSongFileIsRefusedWithItsReason) {
    ASSERT_TRUE(OpenSongByName(Copy(kScale)));
    const std::string before = NotesText();
    fs::create_directory(PathIn("folder.mid"));
    // Opening a pipe for reading waits until someone opens it for writing, which nobody does here.
    // The kind of file must be checked before it is opened, or this test would hang.
    ASSERT_EQ(::mkfifo(PathIn("pipe.mid").c_str(), 0600), 0);
    WriteFile(PathIn("empty.mid"), "");
    // The length of 33 takes in the two leading bytes, the 30 characters of text and the closing
    // zero.
    WriteFile(PathIn("random.mid"), std::string("\x13\x99garbage that is no song at all", 33));
    Copy("test-2-tracks-type-2.mid");
    // The folder is tried with and without a slash at the end; both must give the same reason.
    struct Case {
        std::string name;
        int reason;  // the text the message holds
    } cases[] = {
        {"folder.mid", 2501}, {"folder.mid/", 2501}, {"pipe.mid", 2502},
        {"empty.mid", 2503},  {"random.mid", 2505},  {"test-2-tracks-type-2.mid", 2504},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.messages.clear();
        EXPECT_FALSE(OpenSongByName(PathIn(c.name)));
        // Both ways of opening have to refuse the file. The text is then checked on the first
        // message, which comes from OpenSongByName.
        EXPECT_FALSE(OpenFromCommandLine(PathIn(c.name)));
        ASSERT_FALSE(questions.messages.empty());
        EXPECT_NE(questions.messages[0].find(Text(c.reason)), std::string::npos)
            << questions.messages[0];
        EXPECT_EQ(NotesText(), before);
    }
}

TEST_F(FileCommandsTest, LargeAndCutShortMidiFilesOpen) {
    // A MIDI file beyond the old 9 MB limit (a long chunk of other data after the track), and
    // one cut inside its track, which opens with the warning that it ended early.
    MidiTrackBytes t;
    // One note of 240 clocks, so that the size of the note list tells at once whether the track
    // was read.
    t.Event(0, {0x90, 60, 90}).Event(240, {0x80, 60, 0}).End();
    std::vector<std::uint8_t> bytes = MidiFileBytes(0, 240, {t});
    const std::size_t whole = bytes.size();
    const std::uint32_t filler = 15 * 1024 * 1024;
    // Chunk lengths in a MIDI file are written high byte first. 15 * 1024 * 1024 is 0x00F00000, so
    // the four bytes are 0, 0xF0, 0 and 0. A reader passes over a chunk of unknown type by this
    // length, so it must match the filler added next.
    bytes.insert(bytes.end(),
                 {'X', 'F', 'I', 'L', static_cast<std::uint8_t>(filler >> 24),
                  static_cast<std::uint8_t>(filler >> 16), static_cast<std::uint8_t>(filler >> 8),
                  static_cast<std::uint8_t>(filler)});
    bytes.resize(bytes.size() + filler);
    WriteFile(PathIn("large.mid"), std::string(bytes.begin(), bytes.end()));
    questions.messages.clear();
    EXPECT_TRUE(OpenSongByName(PathIn("large.mid")));
    EXPECT_TRUE(questions.messages.empty());
    EXPECT_EQ(ListSongNotes().size(), 1u);
    // Skipping a foreign chunk loses nothing of the song, so the song does not count as changed
    // and no warning appears.
    EXPECT_FALSE(SongModified());

    // Drops the filler and then six bytes of the track. An end-of-track event with a delta of 0
    // has four bytes, so the cut reaches into the event before it.
    bytes.resize(whole - 6);
    WriteFile(PathIn("cut.mid"), std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(OpenSongByName(PathIn("cut.mid")));
    ASSERT_EQ(questions.messages.size(), 1u);
    EXPECT_EQ(questions.messages[0], Text(2201));
    // What was read is not the whole file: closing it asks first.
    EXPECT_TRUE(SongModified());
}

TEST_F(FileCommandsTest, DroppedFilesOpenInOrderAndSongSetsAreRefused) {
    const std::string a = Copy(kScale);
    const std::string b = Copy(kTwoTracks);
    WriteFile(PathIn("SET.VPL"), "a.mid\r\n");
    WriteFile(PathIn("set.vpl"), "a.mid\r\n");
    OpenDroppedFiles({PathIn("SET.VPL"), PathIn("set.vpl")});
    // One refusal for each file, and the extension is recognised in capitals and small letters
    // alike. The untouched Untitled1 stays, since no song was opened in its place.
    EXPECT_EQ(questions.messages, (std::vector<std::string>{Text(119), Text(119)}));
    EXPECT_EQ(Titles(), std::vector<std::string>{"Untitled1"});

    OpenDroppedFiles({a, b});
    // The first file takes the place of the untouched Untitled1, the second is added after it, and
    // the one opened last is current.
    EXPECT_EQ(Titles(), (std::vector<std::string>{kScale, kTwoTracks}));
    EXPECT_EQ(CurrentTitle(), kTwoTracks);
}

TEST_F(FileCommandsTest, TheCommandLineTakesAnyNameTheFileSystemAllows) {
    // Only the last dot starts the extension. The colon, the space and the earlier dots are
    // ordinary characters of the name.
    const std::string odd = Copy(kScale, "a:b.with two.dots.mid");
    struct Case {
        std::string path;
        bool opens;
        int text;  // first message, 0 none
        int songsAfter;
    };
    WriteFile(PathIn("text.vsg"), "just some text, not a song");
    const Case cases[] = {
        {odd, true, 0, 1},  // in place of the untouched start-up song
        {"", false, 0, 1},
        {PathIn("missing.mid"), false, 644, 1},
        {PathIn("text.vsg"), true, 0, 1},  // native by its first bytes; the reader refuses it
        {PathIn("tiny.vsg"), false, 241, 1},
    };
    WriteFile(PathIn("tiny.vsg"), "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        questions.messages.clear();
        const bool opened = OpenFromCommandLine(c.path);
        if (c.path == PathIn("text.vsg")) {
            EXPECT_FALSE(opened);
            EXPECT_FALSE(questions.messages.empty());
            continue;
        }
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(SongCount(), c.songsAfter);
        // A text of 0 skips this check; it does not demand that there was no message.
        if (c.text) {
            ASSERT_FALSE(questions.messages.empty());
            EXPECT_EQ(questions.messages[0].rfind(Text(c.text), 0), 0u);
        }
    }
    // The untouched start-up song gave way to it; it is open under its full name.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"a:b.with two.dots.mid"}));
    EXPECT_EQ(OpenSongs().Slots[0]->Path, odd);
}

TEST_F(FileCommandsTest, LongNamesAndFoldersAreKeptWhole) {
    const fs::path deep = folder / std::string(120, 'f') / "second folder";
    fs::create_directories(deep);
    // The name has 163 characters, within the usual limit of 255 for one name. Together with the
    // two long folders the path passes 280 even before the test's own folder is counted.
    const std::string name = std::string(150, 'n') + ".take two.MID";
    const std::string path = (deep / name).string();
    ASSERT_GT(path.size(), 280u);
    fs::copy_file(CorpusFile(kScale), path);
    ASSERT_TRUE(OpenSongByName(path));
    EXPECT_EQ(CurrentSlot()->Path, path);
    EXPECT_EQ(CurrentTitle(), name);
    // The header holds a shortened name, here 31 times "n", so the full name has to come from the
    // slot's path. Code that built a path from the header name would miss the file.
    EXPECT_EQ(std::string(CurrentSongHeader().Name), name.substr(0, 31));  // the file keeps 31
    EXPECT_EQ(OpenSongs().LastDirectory, deep.string());
    const std::string copy = (deep / (std::string(150, 'c') + ".vsg")).string();
    SaveAsAnswer(copy, SaveType::Native);
    ASSERT_TRUE(SaveSongAs());
    EXPECT_EQ(CurrentSlot()->Path, copy);
    EXPECT_TRUE(fs::exists(copy));
}

TEST_F(FileCommandsTest, TheCommandLineSongPlaysWhenAsked) {
    int started = 0;
    // The hook holds a reference to the local counter, so it is cleared again below, before the
    // counter goes out of scope.
    SongHooksOfList().StartPlayback = [&] { ++started; };
    ASSERT_TRUE(OpenFromCommandLine(Copy(kScale), true));
    ASSERT_TRUE(OpenFromCommandLine(Copy(kTwoTracks), false));
    SongHooksOfList().StartPlayback = nullptr;
    // Two songs were opened but only the first asked to be played; a count of 2 would mean that
    // the flag was ignored.
    EXPECT_EQ(started, 1);
}

TEST_F(FileCommandsTest, RevertReadsTheFileAgainInPlace) {
    ASSERT_TRUE(NewSong());
    MarkSongModified();
    ASSERT_TRUE(OpenSongByName(Copy(kTwoTracks)));
    const std::string notes = NotesText();
    // Switching away and back parks the song and brings it out again, so Revert is tried on a song
    // that has been through the list and not on one just loaded.
    ASSERT_TRUE(SwitchToSong(1));
    ASSERT_TRUE(SwitchToSong(2));
    CurrentNotepadText() = "changed";
    ClearSong(false);  // the song loses its tracks (its blocks stay with the parked copy)
    MarkSongModified();
    // Makes sure the song really differs from its file, as otherwise the comparison after Revert
    // would prove nothing.
    ASSERT_NE(NotesText(), notes);

    ASSERT_TRUE(RevertSong());
    EXPECT_EQ(NotesText(), notes);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Untitled1", "Untitled2", kTwoTracks}));
    // Revert loads into the slot the song already has: its place in the list, the third, and its
    // neighbours stay as they were.
    EXPECT_EQ(OpenSongs().Current, 2);
    EXPECT_FALSE(SongModified());
    EXPECT_EQ(CurrentSlot()->Kind, 1);

    // When the file is gone the song stays as it is.
    MarkSongModified();
    fs::remove(PathIn(kTwoTracks));
    questions.messages.clear();
    // The missing file must be noticed before the song in memory is given up, since there would be
    // nothing left to read it back from.
    EXPECT_FALSE(RevertSong());
    ASSERT_EQ(questions.messages.size(), 1u);
    EXPECT_EQ(questions.messages[0], Text(644) + CurrentSlot()->Path);
    EXPECT_EQ(NotesText(), notes);
    EXPECT_TRUE(SongModified());
}

// The marker texts of the current song.
std::vector<std::string> MarkerTexts() {
    // The texts are copied into strings, so the list stays good for comparison after another song
    // has become current.
    std::vector<std::string> texts;
    for (int i = 0; i < MarkerCount(); ++i) texts.emplace_back(MarkerAt(i)->Text);
    return texts;
}

TEST_F(FileCommandsTest, SwitchingKeepsEachSongsMarkersAndCounts) {
    ASSERT_TRUE(OpenSongByName(Copy(kTwoTracks)));
    // The braces set the fields not named below to zero, so that no chance values go into the song
    // and its file.
    MarkerRecord marker{};
    marker.Measure = 1;
    std::snprintf(marker.Text, sizeof marker.Text, "verse");
    ASSERT_GE(InsertMarker(marker), 0);
    const std::vector<std::string> markers = MarkerTexts();
    ASSERT_FALSE(markers.empty());
    // Set directly, without soloing any track, to have a count that differs from a new song's 0.
    // It must leave with this song and come back with it.
    GetTransportState().SoloCount.store(2);
    const int measures = GetTransportState().SongMeasureCount.load();
    ASSERT_GT(measures, 0);
    ASSERT_TRUE(NewSong());
    EXPECT_EQ(MarkerCount(), 0);
    EXPECT_EQ(GetTransportState().SoloCount.load(), 0);
    EXPECT_EQ(GetTransportState().SongMeasureCount.load(), 0);
    ASSERT_TRUE(SwitchToSong(0));
    EXPECT_EQ(MarkerTexts(), markers);
    EXPECT_EQ(GetTransportState().SoloCount.load(), 2);
    EXPECT_EQ(GetTransportState().SongMeasureCount.load(), measures);
    EXPECT_TRUE(SongModified());  // the marker changed the song
    // The markers go to the file and come back with it.
    SaveAsAnswer(PathIn("marked.vsg"), SaveType::Native);
    ASSERT_TRUE(SaveSongAs());
    MarkSongModified();
    ASSERT_TRUE(RevertSong());
    EXPECT_EQ(MarkerTexts(), markers);
}

TEST_F(FileCommandsTest, SwitchingKeepsEachSongsTextAndTracks) {
    CurrentNotepadText() = "first song";  // typed text that did not mark the song
    ASSERT_TRUE(OpenSongByName(Copy(kTwoTracks)));
    const std::string notes = NotesText();
    // Text in the notepad is enough to count as touched: Untitled1 is not marked as changed, yet
    // opening a file does not replace it.
    ASSERT_EQ(Titles(), (std::vector<std::string>{"Untitled1", kTwoTracks}));
    CurrentNotepadText() = "second song";
    ASSERT_TRUE(SwitchToSong(0));
    EXPECT_EQ(CurrentNotepadText(), "first song");
    EXPECT_TRUE(ListSongNotes().empty());
    ASSERT_TRUE(SwitchToSong(1));
    EXPECT_EQ(CurrentNotepadText(), "second song");
    EXPECT_EQ(NotesText(), notes);

    // With two songs the valid indexes are 0 and 1. Index 2 is refused with a message, and the
    // current song stays where it is.
    EXPECT_FALSE(SwitchToSong(2));
    EXPECT_EQ(questions.messages, std::vector<std::string>{Text(129)});
    EXPECT_EQ(CurrentTitle(), kTwoTracks);
}

}  // namespace
}  // namespace velmora::test
