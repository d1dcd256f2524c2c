// The alias list gathered from a song's MCI markers: bounded copies of whatever the file holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "media/MciAliases.h"

namespace velmora {
namespace {

// The tests build marker records by hand and run them through CollectAliases, which adds the
// aliases found in open commands to one global list. That list begins with an empty entry, so each
// test resets it to that state first. Zeroing the record and copying one character less than the
// field holds keeps the text terminated.
MarkerRecord Mci(const char* text, std::uint8_t kind = kMciMarker) {
    MarkerRecord m{};
    m.Kind = kind;
    std::strncpy(m.Text, text, sizeof m.Text - 1);
    return m;
}

TEST(MciAliases, OpenCommandsWithAnAliasFillTheList) {
    MciAliasList() = {MciAlias{}};
    struct Case {
        const char* text;
        MciAlias alias;
    };
    // Keywords match in either case but only as whole words, and an open without an alias yields
    // two empty strings.
    const Case cases[] = {
        {"open c:\\take1.wav type waveaudio alias take", {"take", "c:\\take1.wav"}},
        {"OPEN cdaudio ALIAS cd", {"cd", "cdaudio"}},
        {"open film.avi", {"", ""}},
        {"play cd from start", {"", ""}},
        {"opened x alias y", {"", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(AliasOfOpenCommand(c.text), c.alias) << c.text;

    const MarkerRecord markers[] = {Mci(cases[0].text), Mci(cases[1].text),
                                    Mci("open again alias TAKE"),
                                    Mci("open text alias only", kTextMarker)};
    // "TAKE" repeats "take" apart from case and is dropped; the last marker is skipped for its
    // kind.
    CollectAliases(markers);
    EXPECT_EQ(MciAliasList(), (std::vector<MciAlias>{{}, cases[0].alias, cases[1].alias}));
}

TEST(MciAliases, LongWordsAndUnterminatedTextsAreCut) {
    MciAliasList() = {MciAlias{}};
    MarkerRecord m{};
    m.Kind = kMciMarker;
    const std::string text = "open " + std::string(60, 'f') + " alias " + std::string(40, 'a');
    std::memset(m.Text, 'x', sizeof m.Text);  // no terminator in the field
    std::memcpy(m.Text, text.data(), std::min(text.size(), sizeof m.Text));
    CollectAliases({&m, 1});
    ASSERT_EQ(MciAliasList().size(), 2u);
    EXPECT_EQ(MciAliasList()[1].Alias.size(), kMciAliasChars);
    EXPECT_LE(MciAliasList()[1].File.size(), kMciFileChars);
}

}  // namespace
}  // namespace velmora
