/*
 * Connects recording to the transport: first the record buffer, then the callbacks through which
 * the engine asks, waits, reports and quantizes, and last the routine that refreshes the windows
 * after a take. The settings are handed over as functions that read the preferences when called,
 * so changes made after connecting still count.
 */
#include "shell/RecordTakes.h"

#include <QApplication>
#include <QMessageBox>
#include <string>

#include "engine/record/RecordBufferConnection.h"
#include "engine/transport/SongRecording.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/ErrorBox.h"
#include "shell/MainWindow.h"
#include "shell/ProgramPreferences.h"
#include "shell/ShellCalls.h"
#include "shell/Windows.h"
#include "song/RedrawSink.h"
#include "tracks/TrackEditorSettings.h"
#include "transform/Quantize.h"

namespace velmora {

namespace {

// The size goes with the data, so the conversion does not depend on a closing null.
QString TextOf(int id) {
    return QString::fromUtf8(LoadText(id).data(), static_cast<int>(LoadText(id).size()));
}

}  // namespace

void ConnectTakes(Transport& transport) {
    ConnectEngineRecordBuffer();
    // The take gets the large buffer, and the ring is emptied before every start.
    UseSongRecordBuffer(transport.Hooks());
    RecordingHooks recording;
    // Any answer but Yes counts as a refusal to keep the overflowed take.
    recording.keepOverflowed = [] {
        return QMessageBox::warning(KindWidget(kMainWindow), TextOf(kTextWarningCaption),
                                    TextOf(kTextRecordOverflow),
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    recording.waitBox = [](bool shown) {
        if (Calls().WaitBox) {
            Calls().WaitBox(std::string(LoadText(kTextConvertingTake)), shown);
        } else if (shown) {
            // Qt stacks override cursors, so each call with true needs one with false, or the wait
            // cursor stays.
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
    };
    recording.showError = [](int id) { ShowMessage(id); };
    recording.quantize = [](const Selection& region) {
        QuantizeNotes(RecordQuantizeRun(ProgramPreferences()), region);
    };
    // Multi Track Record is the Layout menu's setting as it stands now.
    const auto settings = [] {
        RecordTake take = RecordTakeSettings(ProgramPreferences());
        // Replaces the value RecordTakeSettings has just read from the image.
        take.MultiTrack = CurrentTrackEditorSettings().Rules.MultiTrackRecord;
        return take;
    };
    UseSongRecording(transport, settings, recording, [](const RecordOutcome& outcome) {
        if (!outcome.Kept) return;
        for (const int kind : {kGraphWindow, kTrackEditor, kEventEditor, kPianoRoll})
            RedrawKind(kind);
        RefreshMainWindowTitle();
    });
}

}  // namespace velmora
