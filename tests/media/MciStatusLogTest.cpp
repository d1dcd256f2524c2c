// Sending MCI strings into the status log, saving the log, and the consent a song's strings need.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "media/MciConsent.h"
#include "media/MciPlayback.h"
#include "media/SendMci.h"
#include "resources/StringTable.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Reducing the log to its kinds checks the number and the order of entries in one comparison.
std::vector<MciLogKind> Kinds(const MciStatusLog& log) {
    std::vector<MciLogKind> kinds;
    for (const MciLogEntry& e : log.Entries()) kinds.push_back(e.Kind);
    return kinds;
}

TEST(MciStatusLog, OptionsChooseWhatIsLogged) {
    using K = MciLogKind;
    struct Case {
        MciLogOptions options;
        const char* command;
        std::vector<MciLogKind> kinds;
    };
    // The three flags switch commands, errors and successes, in that order. Opening cdaudio fails
    // in this interpreter and "close all" succeeds, so the two commands reach both kinds of
    // answer.
    const Case cases[] = {
        {{true, true, true}, "open cdaudio alias cd", {K::Command, K::Error}},
        {{false, true, true}, "open cdaudio alias cd", {K::Error}},
        {{true, false, true}, "open cdaudio alias cd", {K::Command}},
        {{true, true, true}, "close all", {K::Command, K::Success}},
        {{true, true, false}, "close all", {K::Command}},
    };
    for (const Case& c : cases) {
        // A fresh interpreter and log for each case keep entries and open devices from carrying
        // over.
        MciInterpreter mci;
        MciStatusLog log;
        log.Options = c.options;
        SendMciCommand(mci, log, c.command);
        EXPECT_EQ(Kinds(log), c.kinds) << c.command;
    }
    MciInterpreter mci;
    MciStatusLog log;
    SendMciCommand(mci, log, "open cdaudio alias cd");
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[1].Text, LoadText(MciTextId(MciCode::UnsupportedDevice)));
    EXPECT_EQ(log.Entries()[1].Number, 2);
}

TEST(MciStatusLog, EveryAnswerCodeHasItsOwnText) {
    // Text numbers are the base plus the code, so a code added without a string at that place
    // fails here.
    for (int code = 0; code < kMciCodeCount; ++code)
        EXPECT_TRUE(HasText(kMciTextBase + code)) << code;
}

TEST(MciStatusLog, SavedWithCrCrLfAndEntriesCutTo127) {
    MciStatusLog log;
    log.Add("play take", MciLogKind::Command);
    // The cut happens when the entry is added, so the list and the saved file hold the same 127
    // characters.
    log.Add(std::string(200, 'x'), MciLogKind::Error);
    EXPECT_EQ(log.Entries()[1].Text.size(), 127u);
    // The process number keeps test runs at the same time from writing to one file.
    const fs::path path =
        fs::temp_directory_path() / ("velmora-mcilog-" + std::to_string(::getpid()));
    ASSERT_EQ(log.Save(path.string()), FileError::None);
    // Binary mode matters: a text stream may translate line ends on some platforms and hide the
    // doubled carriage return.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "play take\r\r\n" + std::string(127, 'x') + "\r\r\n");
    fs::remove(path);
    EXPECT_NE(log.Save("/nonexistent-folder/log.txt"), FileError::None);
}

TEST(MciConsent, ASongsStringsRunOnlyAfterTheUserAllowedThem) {
    MciConsent consent;
    int asked = 0;
    // The comma counts the question first and then gives the answer, so asked shows how often the
    // user was really consulted.
    const auto refuse = [&](const std::string&) { return ++asked, false; };
    const auto allow = [&](const std::string&) { return ++asked, true; };
    EXPECT_FALSE(consent.MayRun("/songs/a.vsg", refuse));
    EXPECT_FALSE(consent.MayRun("/songs/a.vsg", allow));  // remembered: not asked again
    EXPECT_TRUE(consent.MayRun("/songs/b.vsg", allow));
    // The stored yes is used and the refusing callback is never called. Together with the stored
    // no for the first song, that makes two questions for four calls.
    EXPECT_TRUE(consent.MayRun("/songs/b.vsg", refuse));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(consent.MayRun("/songs/c.vsg", nullptr));  // nobody to ask: nothing runs
}

TEST(MciPlayback, AReachedMarkerRunsOnlyWithPlayMciOnAndTheSongAllowed) {
    MciPlayback settings;
    MciConsent consent;
    MciInterpreter mci;
    MciStatusLog log;
    std::vector<std::string> asked;
    bool answer = false;
    // The parts refer to the settings rather than copying them: PlayMci is changed further down
    // and takes effect through this same object.
    const MciPlaybackParts parts{settings, consent,
                                 [&](const std::string& path) {
                                     asked.push_back(path);
                                     return answer;
                                 },
                                 mci, log};
    // A song file's strings wait for the question; refused, they never run.
    EXPECT_FALSE(RunReachedMciMarker(parts, "/songs/show.vsg", "close all"));
    EXPECT_FALSE(RunReachedMciMarker(parts, "/songs/show.vsg", "close all"));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(log.Entries().empty());
    // Allowed for another song: sent and logged.
    answer = true;
    // This path has no answer yet, so the question is put again and now gets a yes. The two
    // entries are the command and its success.
    EXPECT_TRUE(RunReachedMciMarker(parts, "/songs/other.vsg", "close all"));
    EXPECT_EQ(log.Entries().size(), 2u);
    // With Play MCI off nothing is asked or sent.
    settings.PlayMci = false;
    EXPECT_FALSE(RunReachedMciMarker(parts, "/songs/new.vsg", "close all"));
    // The setting is tested before consent, so a song met with Play MCI off is not asked about and
    // gets no stored answer.
    EXPECT_EQ(asked.size(), 2u);
    // Playback starting empties the log only with Play MCI on; close all on stop needs both.
    MciPlaybackStarts(settings, log);
    EXPECT_EQ(log.Entries().size(), 2u);
    EXPECT_FALSE(MciClosesAllOnStop(settings));
    settings.PlayMci = true;
    EXPECT_TRUE(MciClosesAllOnStop(settings));
    // Closing on stop is on by default, as the check above passes without setting it.
    settings.CloseAllOnStop = false;
    EXPECT_FALSE(MciClosesAllOnStop(settings));
    MciPlaybackStarts(settings, log);
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
}  // namespace velmora
