#pragma once
// Redraws the core asks for. A command outside the desktop (an edit of the song, a Change
// command, a file command) says which window kind shows data it changed; the desktop installs
// the sink that invalidates that kind's window, velmora-cli installs none, tests their own.
#include "resources/WindowKinds.h"

namespace velmora {

class RedrawSink {
public:
    virtual ~RedrawSink() = default;
    // kind: the window kind; how: what of it to repaint, as the desktop's InvalidateKind takes it.
    virtual void Redraw(int kind, InvalidateHow how) = 0;
};

// The sink in use; nullptr (the start) drops the redraws. The sink must outlive its use.
void SetRedrawSink(RedrawSink* sink);
RedrawSink* CurrentRedrawSink();

// Asks the sink, if one is installed, to redraw the kind.
void RedrawKind(int kind, InvalidateHow how = InvalidateHow::Client);

}  // namespace velmora
