// The order ALSA ports get in the device list: the program stores indices into it.
#include <gtest/gtest.h>

#include "platform/midi/AlsaSequencer.h"

namespace velmora::midi {
namespace {

std::vector<std::string> Names(const std::vector<AlsaPortInfo>& ports) {
    std::vector<std::string> names;
    for (const AlsaPortInfo& p : ports) names.push_back(p.name);
    return names;
}

TEST(AlsaPortOrder, ByNameWhateverTheClientNumbers) {
    // The same devices after a replug come back under other client numbers.
    std::vector<AlsaPortInfo> first = {{"USB Keys:USB Keys MIDI 1", {24, 0}},
                                       {"Midi Through:Midi Through Port-0", {14, 0}},
                                       {"Drum Box:Out", {20, 0}}};
    std::vector<AlsaPortInfo> later = {{"Drum Box:Out", {28, 0}},
                                       {"USB Keys:USB Keys MIDI 1", {20, 0}},
                                       {"Midi Through:Midi Through Port-0", {14, 0}}};
    OrderPorts(first);
    OrderPorts(later);
    const std::vector<std::string> expected = {"Drum Box:Out", "Midi Through:Midi Through Port-0",
                                               "USB Keys:USB Keys MIDI 1"};
    EXPECT_EQ(Names(first), expected);
    EXPECT_EQ(Names(later), expected);
}

TEST(AlsaPortOrder, IdenticalDevicesGetNumberedUniqueNames) {
    const struct {
        std::vector<AlsaPortInfo> ports;
        std::vector<std::string> names;
    } cases[] = {
        {{{"Synth:In", {30, 0}}, {"Synth:In", {24, 0}}}, {"Synth:In", "Synth:In #2"}},
        {{{"Synth:In", {30, 0}}, {"Synth:In", {24, 0}}, {"Synth:In", {28, 0}}},
         {"Synth:In", "Synth:In #2", "Synth:In #3"}},
        // A device really named like a numbered copy keeps its name; the copy takes the next
        // number.
        {{{"X:Y", {20, 0}}, {"X:Y", {21, 0}}, {"X:Y #2", {22, 0}}}, {"X:Y", "X:Y #3", "X:Y #2"}},
        {{}, {}},
    };
    for (auto c : cases) {
        OrderPorts(c.ports);
        EXPECT_EQ(Names(c.ports), c.names);
    }
    // Among equal names the lower address comes first.
    std::vector<AlsaPortInfo> pair = {{"Synth:In", {30, 0}}, {"Synth:In", {24, 1}}};
    OrderPorts(pair);
    EXPECT_EQ(pair[0].address, (AlsaAddress{24, 1}));
}

}  // namespace
}  // namespace velmora::midi
