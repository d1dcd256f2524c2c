/*
 * Fills scratch folders with dummy files and checks which path the search returns: the chosen file
 * if it exists, else known names in a fixed order, else the first by name. A search that finds
 * nothing returns an empty path and explains itself through the error string.
 */
#include <gtest/gtest.h>

#include "platform/midi/SoundFontSearch.h"
#include "platform/midi/TestFolder.h"

namespace velmora::midi {
namespace {

TEST(SoundFontSearch, TriesTheChoiceThenTheGeneralMidiSetsThenTheRestByName) {
    scratch::TestFolder folder("soundfont-order");
    const struct {
        std::vector<const char*> present;
        std::string chosen;
        std::string found;  // file name in the folder, or a full path
    } cases[] = {
        {{"FluidR3_GM.sf2", "TimGM6mb.sf2", "default-GM.sf2", "a.sf2"}, "", "FluidR3_GM.sf2"},
        {{"TimGM6mb.sf2", "default-GM.sf2", "a.sf2"}, "", "TimGM6mb.sf2"},
        {{"default-GM.sf2", "a.sf2"}, "", "default-GM.sf2"},
        {{"zeta.SF2", "beta.sf2", "readme.txt"}, "", "beta.sf2"},
        {{"FluidR3_GM.sf2", "mine.sf2"}, "mine.sf2", "mine.sf2"},
        {{"TimGM6mb.sf2"}, "gone.sf2", "TimGM6mb.sf2"},  // a chosen file that is missing: search on
    };
    for (const auto& c : cases) {
        // Files left from the case before would change the answer: FluidR3_GM.sf2 of the first
        // case would win the second one too.
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        // One byte will do: the search returns a file without judging its contents.
        for (const char* name : c.present) scratch::WriteAll(folder.File(name), "x");
        // An empty choice has to stay empty; joined to the folder it would become the folder's own
        // path.
        const std::string chosen = c.chosen.empty() ? "" : folder.File(c.chosen);
        std::string error;
        EXPECT_EQ(FindSoundFont(chosen, &error, folder.Path().string()), folder.File(c.found))
            << c.found;
    }
}

TEST(SoundFontSearch, NothingFoundSaysWhereItLooked) {
    scratch::TestFolder folder("soundfont-none");
    std::string error;
    EXPECT_EQ(FindSoundFont(folder.File("mine.sf2"), &error, folder.Path().string()), "");
    EXPECT_NE(error.find("no General MIDI SoundFont found"), std::string::npos) << error;
    EXPECT_NE(error.find("mine.sf2"), std::string::npos) << error;
    EXPECT_NE(error.find(folder.Path().string()), std::string::npos) << error;
    // A folder that does not exist is the same as an empty one.
    EXPECT_EQ(FindSoundFont("", &error, folder.File("nowhere")), "");
}

}  // namespace
}  // namespace velmora::midi
