/*
 * Holds one process-wide sink pointer, without owning it, and forwards each redraw request to it
 * or drops the request.
 */
#include "song/RedrawSink.h"

namespace velmora {
namespace {

RedrawSink*& Sink() {
    static RedrawSink* sink = nullptr;
    return sink;
}

}  // namespace

void SetRedrawSink(RedrawSink* sink) {
    Sink() = sink;
}

RedrawSink* CurrentRedrawSink() {
    return Sink();
}

void RedrawKind(int kind, InvalidateHow how) {
    if (RedrawSink* sink = Sink()) sink->Redraw(kind, how);
}

}  // namespace velmora
