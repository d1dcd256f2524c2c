// File > Export MusicXML... over real songs with scripted answers: the names the dialog's typed
// text becomes, the proposed name, the file written with one part per track that holds notes,
// the question before an existing file is replaced, and the messages of a failed export.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/FileErrorReport.h"
#include "files/OpenSongsFixture.h"
#include "notation/ExportMusicXml.h"
#include "resources/StringTable.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

std::string Text(int id) {
    return std::string(LoadText(id));
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(MusicXmlTarget, TypedNamesBecomeTheFilesWritten) {
    struct Case {
        const char* typed;
        const char* path;
        int refusal;
    };
    const Case cases[] = {
        {"/tmp/score", "/tmp/score.musicxml", 0},
        {"/tmp/score.MusicXML", "/tmp/score.MusicXML", 0},
        {"/tmp/score.xml", "/tmp/score.xml", 0},
        {"/tmp/my.song", "/tmp/my.song.musicxml", 0},
        {"/tmp/take.mid", "/tmp/take.mid.musicxml", 0},  // never a song file's name
        {"/tmp/sc*re", "", kTextWildcardInName},
        {"/tmp/score?.musicxml", "", kTextWildcardInName},
        {"/tmp/a?b/score", "/tmp/a?b/score.musicxml", 0},  // only the file's own name counts
    };
    for (const Case& c : cases) {
        const MusicXmlTarget target = MusicXmlTargetFor(c.typed);
        EXPECT_EQ(target.Path, c.path) << c.typed;
        EXPECT_EQ(target.RefusalText, c.refusal) << c.typed;
    }
    EXPECT_EQ(MusicXmlInitialName("test-2-tracks-type-1.mid"), "test-2-tracks-type-1.musicxml");
    EXPECT_EQ(MusicXmlInitialName("Untitled2"), "Untitled2.musicxml");
}

class ExportMusicXmlTest : public OpenSongsTest {};

TEST_F(ExportMusicXmlTest, TheSongsTracksWithNotesAreWrittenAsParts) {
    ASSERT_TRUE(OpenSongByName(CorpusFile("test-2-tracks-type-1.mid")));
    OpenSongs().LastDirectory = folder.string();
    questions.exportPaths = {PathIn("two tracks")};
    ASSERT_TRUE(ExportMusicXml());
    ASSERT_EQ(questions.exportRequests.size(), 1u);
    const ExportRequest& asked = questions.exportRequests[0];
    EXPECT_EQ(asked.InitialName, "test-2-tracks-type-1.musicxml");
    EXPECT_EQ(asked.Directory, folder.string());
    EXPECT_EQ(asked.TitleText, kTextExportMusicXmlTitle);
    EXPECT_TRUE(questions.messages.empty());
    const std::string text = FileText(PathIn("two tracks.musicxml"));
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    EXPECT_NE(text.find("<score-partwise version=\"4.0\">"), std::string::npos);
    EXPECT_NE(text.find("<work-title>test-2-tracks-type-1</work-title>"), std::string::npos);
    EXPECT_EQ(Count(text, "<part id="), 2);
    EXPECT_GT(Count(text, "<pitch>"), 0);
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(ExportMusicXmlTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    ASSERT_TRUE(OpenSongByName(CorpusFile("test-c-major-scale.mid")));
    const std::string path = PathIn("score.musicxml");
    std::ofstream(path) << "old";
    // The dialog itself asked about the name as typed; a name that gets its extension added is
    // asked about here.
    questions.exportPaths = {PathIn("score"), PathIn("score"), path};
    questions.okCancelAnswers = {false, true};
    EXPECT_FALSE(ExportMusicXml());
    EXPECT_EQ(FileText(path), "old");
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0],
              Text(kTextFileExistsAlready) + path + Text(kTextReplaceItQuestion));
    EXPECT_TRUE(ExportMusicXml());
    EXPECT_NE(FileText(path).find("<score-partwise"), std::string::npos);
    fs::remove(path);
    std::ofstream(path) << "old";
    EXPECT_TRUE(ExportMusicXml());  // typed as it stands: the dialog asked
    EXPECT_EQ(questions.asked.size(), 2u);
    EXPECT_NE(FileText(path).find("<score-partwise"), std::string::npos);
}

TEST_F(ExportMusicXmlTest, FailuresAreToldAndWriteNothing) {
    ASSERT_TRUE(OpenSongByName(CorpusFile("test-c-major-scale.mid")));
    const std::string missing = PathIn("no such folder") + "/score.musicxml";
    struct Case {
        const char* what;
        std::optional<std::string> typed;
        std::string message;  // empty: none
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, ""},
        {"wildcard", PathIn("a*b"), Text(kTextWildcardInName) + "\na*b"},
        {"missing folder", missing,
         Text(kTextCannotWriteFile) + missing + "\n\n" +
             FileErrorReport(true, FileError::NotFound)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        questions.messages.clear();
        questions.exportPaths = {c.typed};
        EXPECT_FALSE(ExportMusicXml());
        EXPECT_EQ(questions.messages.empty() ? "" : questions.messages.back(), c.message);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 0);

    // An open song's own file is never written over, whatever it is called.
    const std::string named = PathIn("song.xml");
    fs::copy_file(CorpusFile("test-c-major-scale.mid"), named);
    ASSERT_TRUE(OpenSongByName(named));
    const std::string before = FileText(named);
    questions.messages.clear();
    questions.exportPaths = {named};
    EXPECT_FALSE(ExportMusicXml());
    ASSERT_EQ(questions.messages.size(), 1u);
    EXPECT_EQ(questions.messages[0], Text(kTextExportOverOpenSong) + named);
    EXPECT_EQ(FileText(named), before);

    // A song without notes has no score to write.
    ASSERT_TRUE(NewSong());
    questions.messages.clear();
    questions.exportPaths = {PathIn("empty")};
    EXPECT_FALSE(ExportMusicXml());
    ASSERT_EQ(questions.messages.size(), 1u);
    EXPECT_EQ(questions.messages[0], Text(kTextNoNotesToExport));
    EXPECT_FALSE(fs::exists(PathIn("empty.musicxml")));
}

}  // namespace
}  // namespace velmora::test
