#pragma once
// The measure scroll bar of a graphic editor driven against a second open editor: both read the
// editors' shared first measure.
#include <functional>

#include "editors/TimeAxis.h"

class QScrollBar;
class QWidget;

namespace velmora {

struct MeasureBarWindow {
    QWidget* Window = nullptr;
    QScrollBar* Bar = nullptr;
    std::function<TimeAxis()> Axis;
};

template <class View>
MeasureBarWindow MeasureBarOf(View& view) {
    return {&view, view.MeasureScrollBar(), [&view] { return view.Axis(); }};
}

// On a song of twelve measures at zoom 8: `own`'s bar lies along the window's bottom with every
// other scroll bar above it; its range is the song's measures and a page the measures shown less
// one; a page and a line click move the shared first measure, which `other` shows and its bar
// takes up when drawn; the thumb sets the first measure to 7 from its first beat.
void CheckMeasureBar(const MeasureBarWindow& own, const MeasureBarWindow& other);

}  // namespace velmora
