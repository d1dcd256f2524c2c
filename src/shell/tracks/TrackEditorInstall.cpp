/*
 * Connects the Track Editor to the rest of the program by filling hooks that run later.
 * InstallTrackEditor sets the view factory, the shell calls and the note entry hooks of the Change
 * dialogs. The factory creates the view and gives it its dialogs through UseProgramDialogs, while
 * the Layout commands are registered when the shell runs InstallPartCommands. The hooks look up
 * the settings or the open view at the time they are called.
 */
#include "shell/tracks/TrackEditorInstall.h"

#include <QPointer>
#include <memory>

#include "commands/CommandTable.h"
#include "media/MixerLines.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/ErrorBox.h"
#include "shell/ShellCalls.h"
#include "shell/Windows.h"
#include "shell/tracks/ChannelDialog.h"
#include "shell/tracks/DialogRun.h"
#include "shell/tracks/ProgramDialog.h"
#include "shell/tracks/SmallDialogs.h"
#include "shell/tracks/TextDialogs.h"
#include "shell/tracks/TrackBitmaps.h"
#include "shell/tracks/TrackEditorView.h"
#include "shell/tracks/ValueDialogs.h"
#include "song/Measures.h"
#include "song/SongState.h"
#include "tracks/ControllerNames.h"
#include "tracks/TrackEditorSettings.h"
#include "tracks/TrackEngine.h"
#include "transform/dialogs/DialogFields.h"

namespace velmora {

namespace {

// Null when the window kind has no view or one of another type, so callers must test the result.
TrackEditorView* View() {
    return qobject_cast<TrackEditorView*>(KindViewOf(kTrackEditor));
}

// The routine keeps a reference to the setting, so the setting must live as long as the command
// stays registered.
void Flip(int command, bool& setting, std::initializer_list<int> kinds) {
    SetCommandRoutine(command, CommandRoutine{[&setting, kinds](int) {
                                                  setting = !setting;
                                                  for (int kind : kinds)
                                                      InvalidateKind(kind, InvalidateHow::Client);
                                              },
                                              {}});
}

}  // namespace

// The engine is kept by reference in a callback that the view stores, so it must outlive the view.
void UseProgramDialogs(TrackEditorView& view, TrackEngine& engine) {
    TrackQuestions& q = view.Questions();
    q.AskName = [](int, const std::string& name) {
        return AskText(std::string(LoadText(kTextTrackName)), name, kTrackNameLimit);
    };
    q.AskChannel = [](int track, ChannelPort current) {
        return AskChannelPort(track, current, Mixer().Present && Mixer().LineCount > 0);
    };
    q.AskValue = [](int caption, int low, int high, int current, bool noneAllowed) {
        return AskValue({std::string(LoadText(caption)), low, high, current, noneAllowed});
    };
    q.AskControllerByName = [](int current) {
        return AskNamedValue({std::string(LoadText(kTextChangeController)),
                              std::string(LoadText(kTextSelectController)), 0, 127, current,
                              ControllerName});
    };
    // A QPointer turns null when the view is destroyed, so a program dialog that reports back
    // after that does nothing. Otherwise Command(0) draws the whole view again.
    QPointer<TrackEditorView> guarded(&view);
    q.ShowProgramDialog = [guarded, &engine](int track) {
        ShowProgramDialog(track, engine, [guarded] {
            if (guarded) guarded->Command(0);
        });
    };
    q.ShowMessage = [](int text) { ShowMessage(text); };
}

void InstallLayoutCommands() {
    TrackEditorSettings& s = CurrentTrackEditorSettings();
    Flip(511, s.Layout.MarkersShown, {kTrackEditor, kPianoRoll, kGraphWindow, kNotationEditor});
    Flip(512, s.Layout.DeviceNamesShown, {kTrackEditor});
    Flip(510, s.Layout.GridShown, {kPianoRoll, kGraphWindow, kNotationEditor});
    // No window kind is listed because nothing on screen depends on this switch; it is read
    // through the FollowPlayback call.
    Flip(514, s.Layout.FollowPlayback, {});
    SetCommandRoutine(515, CommandRoutine{[](int) {
                                              TrackSwitchRules& rules =
                                                  CurrentTrackEditorSettings().Rules;
                                              // Flipped before the test below, so switching the
                                              // mode on returns at once and leaves the armed
                                              // tracks alone.
                                              rules.MultiTrackRecord = !rules.MultiTrackRecord;
                                              if (rules.MultiTrackRecord) return;
                                              // Leaving multi-track recording disarms every track.
                                              for (int t = 0; t < kTrackCount; ++t)
                                                  Track(t).Flags &= static_cast<std::uint8_t>(
                                                      ~(kTrackRecord | kTrackRecordVolume));
                                              // The count is reset together with the flags, or it
                                              // would still report armed tracks.
                                              CurrentSongState().RecordEnabledTracks = 0;
                                              InvalidateKind(kTrackEditor, InvalidateHow::Client);
                                          },
                                          {}});
}

void InstallTrackEditor() {
    SetKindViewFactory(kTrackEditor, [](int kind) {
        AddTrackBitmaps();
        auto* view = new TrackEditorView(kind, ProgramTrackEngine());
        UseProgramDialogs(*view, ProgramTrackEngine());
        return view;
    });
    ShellCalls& calls = Calls();
    calls.ShowAboutBox = [] {
        // The about box can be opened before a Track Editor view exists, so its picture is
        // registered here too.
        AddTrackBitmaps();
        ShowAboutBox(!StartState().InMainLoop);
    };
    calls.FollowPlayback = [] { return CurrentTrackEditorSettings().Layout.FollowPlayback; };
    calls.RefreshLiveValues = [] {
        if (TrackEditorView* view = View()) view->RefreshLiveValues();
    };
    calls.InstallPartCommands = [] { InstallLayoutCommands(); };
    calls.WaitBox = [](const std::string& text, bool shown) {
        // The static pointer keeps the box on screen between the call that shows it and the one
        // that hides it. The old box is destroyed before a new one is made, so two never stand at
        // once.
        static std::unique_ptr<WaitBox> box;
        box.reset();
        if (shown) box = std::make_unique<WaitBox>(text);
    };
    calls.NoteEntryOpen = [] { return NoteEntryTargetOpen(); };
    calls.TakeNoteEntry = [](int status, int data) { OfferNoteEntry(status, data); };
    // The Change dialogs that take played notes (Transpose) become the target the same way.
    ChangeDialogHooks& change = CurrentChangeDialogHooks();
    change.TakeNoteEntry = [](QWidget* dialog, std::function<void(int pitch)> take) {
        SetNoteEntryTarget(dialog, [take = std::move(take)](int status, int data) {
            // The high four bits hold the MIDI message type and the low four the channel. Note-on
            // passes on each channel, for example 0x93 & 0xF0 = 0x90, and the data byte goes on as
            // the pitch.
            if ((status & 0xF0) == 0x90) take(data);
        });
    };
    change.ReleaseNoteEntry = [](QWidget* dialog) { ClearNoteEntryTarget(dialog); };
}

}  // namespace velmora
