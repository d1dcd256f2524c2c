/*
 * Registers a factory that makes a PianoRollView for the Piano Roll's window kind and sends the
 * view's auditioned notes through the program's track engine.
 */
#include "shell/editors/PianoRollInstall.h"

#include "resources/WindowKinds.h"
#include "shell/Windows.h"
#include "shell/editors/PianoRollView.h"
#include "tracks/TrackEngine.h"

namespace velmora {

void InstallPianoRoll() {
    SetKindViewFactory(kPianoRoll, [](int kind) {
        auto* view = new PianoRollView(kind);
        view->SetAuditionSender([](int port, std::span<const std::uint8_t> bytes) {
            ProgramTrackEngine().Send(port, bytes);
        });
        return view;
    });
}

}  // namespace velmora
