/*
 * Forwards redraw requests to InvalidateKind through one static sink, so the installed pointer
 * outlives the call that installs it.
 */
#include "shell/WindowRedraw.h"

#include "shell/Windows.h"
#include "song/RedrawSink.h"

namespace velmora {
namespace {

class WindowRedraw final : public RedrawSink {
public:
    void Redraw(int kind, InvalidateHow how) override { InvalidateKind(kind, how); }
};

}  // namespace

void InstallWindowRedraw() {
    static WindowRedraw sink;
    SetRedrawSink(&sink);
}

}  // namespace velmora
