#include "shell/editors/EditorMeasureBar.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>

#include "editors/EditContext.h"
#include "editors/SongAxis.h"
#include "resources/WindowKinds.h"
#include "shell/ScrollKeys.h"
#include "shell/Windows.h"
#include "song/Measures.h"

namespace velmora {

EditorMeasureBar::EditorMeasureBar(QWidget* window, int kind, std::function<void(int)> scroll,
                                   std::function<void()> redraw)
    : kind_(kind),
      scroll_(std::move(scroll)),
      redraw_(std::move(redraw)),
      bar_(new QScrollBar(Qt::Horizontal, window)) {
    bar_->setCursor(Qt::ArrowCursor);
    QObject::connect(bar_, &QAbstractSlider::actionTriggered, bar_,
                     [this](int action) { Act(action); });
}

int EditorMeasureBar::Height() const {
    return bar_->sizeHint().height();
}

void EditorMeasureBar::Place(const QRect& area) {
    bar_->setGeometry(area);
}

void EditorMeasureBar::Act(int action) {
    if (action == QAbstractSlider::SliderMove) {
        // The thumb sets the first measure, from its first beat.
        const int measure = std::clamp(bar_->sliderPosition(), 0, SongLastMeasure());
        MoveEditorStart(AxisStart{measure, 0}, kind_);
        for (int kind : {kNotationEditor, kPianoRoll, kGraphWindow})
            if (kind != kind_) InvalidateKind(kind, InvalidateHow::Client);
        redraw_();
        return;
    }
    // The arrows and the page clicks scroll as the keys do.
    static constexpr std::pair<int, int> kScrolls[] = {
        {QAbstractSlider::SliderSingleStepAdd, kScrollLineDown},
        {QAbstractSlider::SliderSingleStepSub, kScrollLineUp},
        {QAbstractSlider::SliderPageStepAdd, kScrollPageDown},
        {QAbstractSlider::SliderPageStepSub, kScrollPageUp}};
    const auto* it = std::find_if(std::begin(kScrolls), std::end(kScrolls),
                                  [action](const auto& s) { return s.first == action; });
    if (it == std::end(kScrolls)) return;
    scroll_(it->second);
    // The bar shows where the scroll went, not where its own step would have put it.
    bar_->setSliderPosition(SharedEditorPlace().Start.Measure);
}

void EditorMeasureBar::Sync(int shown) {
    const QSignalBlocker block(bar_);
    bar_->setRange(0, std::max(1, SongMeasureCount()));
    // A page is what a page scroll moves: the measures shown less the one the edge cuts.
    bar_->setPageStep(std::max(1, shown - 1));
    bar_->setValue(SharedEditorPlace().Start.Measure);
}

}  // namespace velmora
