// The MCI command editor's composer: the controls' states in, the command string out.
#include <gtest/gtest.h>

#include "media/MciComposer.h"

namespace velmora {
namespace {

using C = MciCommandChoice;

// The other controls keep their defaults, so each case sets only what it depends on.
MciControls Controls(C command) {
    MciControls c;
    c.Command = command;
    return c;
}

TEST(MciComposer, ComposesEachCommandWithSingleBlanks) {
    struct Case {
        const char* name;
        MciControls controls;
        const char* command;
    };
    // This type works without files, so it stands directly after "open", with no "type" keyword,
    // and the checked file is left out.
    MciControls cd = Controls(C::Open);
    cd.DeviceTypeChecked = true;
    cd.DeviceType = "cdaudio";
    cd.AliasChecked = true;
    cd.AliasTyped = true;
    cd.Alias = "cd";
    cd.FileChecked = true;  // disabled for a device without files
    cd.File = "/music/ignored.wav";

    MciControls wave = Controls(C::Open);
    wave.FileChecked = true;
    wave.File = "/music/take.wav";
    wave.DeviceTypeChecked = true;
    wave.DeviceType = "waveaudio";
    wave.AliasChecked = true;
    wave.AliasTyped = true;
    wave.Alias = "take";
    wave.Shareable = true;

    MciControls picked = wave;  // an alias picked from the list is known: not written again
    picked.AliasTyped = false;

    // With neither file nor alias the device type alone becomes the thing to open, again without
    // the "type" keyword.
    MciControls bare = Controls(C::Open);
    bare.DeviceTypeChecked = true;
    bare.DeviceType = "sequencer";

    // Outside the open commands the alias names the target, so it is written although AliasTyped
    // is not set.
    MciControls play = Controls(C::Play);
    play.AliasChecked = true;
    play.Alias = "cd";
    play.FromChecked = true;
    // The short forms "s" and "e" are written out as "start" and "end"; a number such as 1500
    // passes through unchanged.
    play.From = "s";
    play.ToChecked = true;
    play.To = "e";

    MciControls playMs = play;
    playMs.From = "1500";
    playMs.ToChecked = false;

    MciControls seek = Controls(C::Seek);
    // With no alias checked, the file names the target.
    seek.FileChecked = true;
    seek.File = "take.wav";
    seek.Seek = MciSeekTo::To;
    // The blanks around the value must go, or the command would hold double blanks.
    seek.SeekValue = " 2000 ";

    MciControls seekStart = Controls(C::SeekRecording);
    seekStart.AliasChecked = true;
    seekStart.Alias = "mic";
    seekStart.Seek = MciSeekTo::Start;

    // "output" belongs after the target, giving "cue take output" and not "cue output take".
    MciControls cue = Controls(C::CueOutput);
    cue.AliasChecked = true;
    cue.Alias = "take";

    MciControls closeAll = Controls(C::Close);
    closeAll.AliasChecked = true;
    closeAll.Alias = "take";
    // All wins over the checked alias: the result is "close all", without "take".
    closeAll.All = true;

    MciControls close = closeAll;
    close.All = false;

    // "new" takes the place of the file name, so the device type needs its "type" keyword here,
    // unlike in the bare open above.
    MciControls openNew = Controls(C::OpenNew);
    openNew.DeviceTypeChecked = true;
    openNew.DeviceType = "waveaudio";
    openNew.AliasChecked = true;
    openNew.AliasTyped = true;
    openNew.Alias = "mic";

    MciControls record = Controls(C::Record);
    record.AliasChecked = true;
    record.Alias = "mic";
    record.ToChecked = true;
    record.To = "5000";
    record.RecordMode = MciRecordMode::Overwrite;

    MciControls save = Controls(C::Save);
    save.AliasChecked = true;
    save.Alias = "mic";
    // The file name follows the alias without a keyword between them.
    save.SaveName = "/music/new.wav";

    MciControls other = Controls(C::Other);
    // The typed word stands in for the command word, and the alias is still added after it.
    other.Other = "status";
    other.AliasChecked = true;
    other.Alias = "cd";

    const Case cases[] = {
        {"DeviceWithoutFilesIsNamedBare", cd, "open cdaudio alias cd"},
        {"FileTakesTypeAliasAndShareable", wave,
         "open /music/take.wav type waveaudio alias take shareable"},
        {"PickedAliasNotWrittenAgain", picked, "open /music/take.wav type waveaudio shareable"},
        {"TypeAloneIsBare", bare, "open sequencer"},
        {"PlayFromStartToEnd", play, "play cd from start to end"},
        {"PlayFromClock", playMs, "play cd from 1500"},
        {"SeekTo", seek, "seek take.wav to 2000"},
        {"SeekToStart", seekStart, "seek mic to start"},
        {"CueOutputLast", cue, "cue take output"},
        {"CloseAllAtOnce", closeAll, "close all"},
        {"CloseOne", close, "close take"},
        {"OpenNewWithType", openNew, "open new type waveaudio alias mic"},
        {"RecordToOverwrite", record, "record mic to 5000 overwrite"},
        {"SaveFileName", save, "save mic /music/new.wav"},
        {"OtherReplacesTheString", other, "status cd"},
        {"StopAlone", Controls(C::Stop), "stop"},
    };
    for (const Case& c : cases) EXPECT_EQ(ComposeMciCommand(c.controls), c.command) << c.name;
    EXPECT_TRUE(MciTypeHasNoFile("videodisc"));
    EXPECT_FALSE(MciTypeHasNoFile("waveaudio"));
    // Only an open command with a typed alias introduces a new name; one picked from the list is
    // already known.
    EXPECT_TRUE(MciComposerAddsAlias(wave));
    EXPECT_FALSE(MciComposerAddsAlias(picked));
}

}  // namespace
}  // namespace velmora
