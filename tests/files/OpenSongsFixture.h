/*
 * Puts the global list of open songs into a known state around each test. SetUp discards what is
 * open, stops the transport and installs the answers and the folder before NewSong, which
 * therefore runs with all of them in place. TearDown undoes this, and the helpers read the shared
 * slots afresh at each call.
 */
#pragma once
// The open songs of a fresh program: the start-up song Untitled1, scripted answers, and a
// folder of its own for the files a test writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ScriptedQuestions.h"
#include "files/FileCommands.h"
#include "files/SongSlots.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"

namespace velmora::test {

inline std::string CorpusFile(const char* name) {
    return std::string(VELMORA_CORPUS_DIR) + "/" + name;
}

class OpenSongsTest : public ::testing::Test {
protected:
    void SetUp() override {
        DiscardAllSongs();
        GetTransportState().Mode.store(kModeStopped);
        SetSongQuestions(&questions);
        // Test name and process number keep runs side by side out of each other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("velmora-songs-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        OpenSongs().SongDirectory = folder.string();
        ASSERT_TRUE(NewSong());
    }
    void TearDown() override {
        GetTransportState().Mode.store(kModeStopped);
        DiscardAllSongs();
        // The questions object dies with the test, so the global pointer to it must go first.
        SetSongQuestions(nullptr);
        // A test may have taken away write access, which would make remove_all fail.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder);
    }

    std::string PathIn(const std::string& name) const { return (folder / name).string(); }
    static std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        for (const auto& slot : OpenSongs().Slots) titles.push_back(slot->Title);
        return titles;
    }
    static std::string CurrentTitle() {
        return CurrentSlot() ? CurrentSlot()->Title : std::string();
    }

    ScriptedQuestions questions;
    std::filesystem::path folder;
};

}  // namespace velmora::test
