/*
 * Drives one editor's measure bar and reads the outcome in the shared start, in the bar itself and
 * in a second window. The steps build on one another: a page forward from the first measure, a
 * line back from there, then the thumb to 7.
 */
#include "MeasureBarCheck.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWidget>

#include "editors/EditContext.h"
#include "song/Measures.h"

namespace velmora {

namespace {

int FirstShown(const MeasureBarWindow& window) {
    const TimeAxis axis = window.Axis();
    // An axis without measures gives -1, which matches no measure, instead of reading the front of
    // an empty list.
    return axis.Measures().empty() ? -1 : axis.Measures().front().Measure;
}

}  // namespace

void CheckMeasureBar(const MeasureBarWindow& own, const MeasureBarWindow& other) {
    (void)own.Window->grab();
    QScrollBar* bar = own.Bar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry().bottom(), own.Window->height() - 1);
    EXPECT_EQ(bar->width(), own.Window->width());
    // Bars nested deeper in the window are found too.
    for (QScrollBar* b : own.Window->findChildren<QScrollBar*>()) {
        if (b != bar) {
            EXPECT_LT(b->geometry().bottom(), bar->geometry().top());
        }
    }
    EXPECT_EQ(bar->maximum(), SongMeasureCount());
    const int page = bar->pageStep();
    EXPECT_GT(page, 1);
    // With eight measures shown, a page is seven: the last one stays in view as the next first.
    EXPECT_EQ(page, static_cast<int>(own.Axis().Measures().size()) - 1);

    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(SharedEditorPlace().Start, (AxisStart{page, 0}));
    EXPECT_EQ(bar->sliderPosition(), page);
    EXPECT_EQ(FirstShown(other), page) << "the other editor shows the same place";
    (void)other.Window->grab();
    EXPECT_EQ(other.Bar->value(), page);

    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);  // a measure fits: one measure
    EXPECT_EQ(SharedEditorPlace().Start, (AxisStart{page - 1, 0}));
    bar->setSliderPosition(7);
    bar->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(SharedEditorPlace().Start, (AxisStart{7, 0}));
    EXPECT_EQ(FirstShown(other), 7);
}

}  // namespace velmora
