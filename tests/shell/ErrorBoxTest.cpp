/*
 * Checks the boxes that are built from numbered strings. A sink set before each test collects the
 * caption and text of the boxes, so a test calls a show function and then compares what arrived,
 * in order. Errors come under "Error !" and notices under the program's name, while a number
 * without a string first brings a box of its own.
 */
#include <gtest/gtest.h>

#include "resources/StringTable.h"
#include "shell/ErrorBox.h"

namespace velmora {
namespace {

struct BoxFixture : ::testing::Test {
    void SetUp() override {
        SetMessageBoxSink([this](const MessageBoxText& b) { shown.push_back(b); });
    }
    // The sink points into this fixture, so it has to go before gtest destroys the fixture.
    void TearDown() override { SetMessageBoxSink(nullptr); }
    std::vector<MessageBoxText> shown;
};

// Counts down from 1999 to the first number without a text, so no test relies on a fixed gap in
// the table.
int MissingNumber() {
    int id = 1999;
    while (HasText(id)) --id;
    return id;
}

TEST_F(BoxFixture, ErrorBoxTexts) {
    EXPECT_EQ(ErrorBoxText(354), (MessageBoxText{"Error !", "Not enough memory."}));
    EXPECT_EQ(ErrorBoxText(114, "/home/me/song.vsg"),
              (MessageBoxText{"Error !", "Problem attempting to read /home/me/song.vsg"}));
    ShowMessage(183);
    ShowMessageWith(114, "x.mid");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (MessageBoxText{"Error !", "SMTPE time is beyond the end of the song."}));
    EXPECT_EQ(shown[1].Text, "Problem attempting to read x.mid");
}

TEST_F(BoxFixture, NoticesCarryTheProgramsName) {
    ShowNotice(800);
    ShowNotice(162);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (MessageBoxText{"Velmora", "There are no measures to be played."}));
    EXPECT_EQ(shown[1].Caption, "Velmora");
    shown.clear();
    ShowNotice(MissingNumber());  // a missing text is still said
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, kMissingText);
}

TEST_F(BoxFixture, MissingTextShowsItsOwnBoxFirst) {
    const int missing = MissingNumber();
    EXPECT_EQ(LoadTextShown(missing), "");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              (MessageBoxText{std::to_string(missing), "Problem loading resource string."}));
    shown.clear();
    ShowMessageWith(missing, "tail");
    // The box about the missing string comes first, then the message, of which only the tail is
    // left.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Caption, std::to_string(missing));
    EXPECT_EQ(shown[1], (MessageBoxText{"Error !", "tail"}));
    EXPECT_EQ(LoadTextShown(431), "Error !");
}

}  // namespace
}  // namespace velmora
