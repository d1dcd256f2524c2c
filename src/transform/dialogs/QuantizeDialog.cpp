/*
 * Edits the quantize settings and runs them on the current change region. The constructor builds
 * the rows from the stored settings; afterwards the grid's scroll bar, the tuplet row and the
 * Quantize box lead to ShowGrid(), which works out the grid length again and writes it into the
 * clocks field. On OK, Boxes() and Texts() collect the state, and CheckQuantizeInput merges both
 * into one result. Only a result that passes is stored and run, so Cancel leaves the stored
 * settings as they were.
 */
#include "transform/dialogs/QuantizeDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "song/NoteValues.h"
#include "transform/dialogs/DialogFields.h"

namespace velmora {

QuantizeDialog::QuantizeDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Quantize");
    setObjectName("QUANTIZE");
    const QuantizeSettings& s = CurrentQuantizeSettings();
    const QuantizeTexts t = QuantizeFieldTexts(s);
    auto text = [](const std::string& v) { return QString::fromStdString(v); };
    // Sets the control id as the object name, which is how a widget can be found by its number.
    auto named = [](QWidget* w, int id) {
        w->setObjectName(QString::number(id));
        return w;
    };

    auto* grid = new QGridLayout;
    quantizeOn_ = new QCheckBox("&Quantize to", this);
    named(quantizeOn_, kQuantizeOnId);
    quantizeOn_->setChecked(s.QuantizeOn);
    gridBar_ = NoteValueBar(kQuantizeGridBarId, s.GridIndex, this);
    gridPicture_ = NoteValuePicture(kQuantizeGridPictureId, s.GridIndex, this);
    gridClocks_ = NumberField(text(t.GridClocks), this);
    named(gridClocks_, kQuantizeGridClocksId);
    grid->addWidget(quantizeOn_, 0, 0);
    grid->addWidget(gridBar_, 0, 1);
    grid->addWidget(gridPicture_, 0, 2);
    grid->addWidget(gridClocks_, 0, 3);
    grid->addWidget(new QLabel("clocks", this), 0, 4);

    // The callback reaches ShowGrid(), which reads tuplet_ itself and buttons created further
    // down. It must therefore not fire before the constructor has made them all.
    tuplet_ =
        MakeTupletRow(this, kQuantizeTupletOnId, kQuantizeTupletTopId, kQuantizeTupletBottomId,
                      s.TupletOn, t.TupletTop, t.TupletBottom, [this] { ShowGrid(); });
    grid->addLayout(tuplet_.Layout, 1, 1, 1, 4);

    ahead_ = NumberField(text(t.Ahead), this, 40);
    named(ahead_, kQuantizeAheadId);
    grid->addWidget(new QLabel("Include &notes up to", this), 2, 0);
    // The label was added without a variable, so it is fetched back from its cell to get its
    // buddy. Row and column must match the line above.
    static_cast<QLabel*>(grid->itemAtPosition(2, 0)->widget())->setBuddy(ahead_);
    grid->addWidget(ahead_, 2, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel("% ahead of the beat.", this), 2, 2, 1, 3);

    intensity_ = NumberField(text(t.Intensity), this, 40);
    named(intensity_, kQuantizeIntensityId);
    auto* intensityLabel = new QLabel("&Intensity", this);
    intensityLabel->setBuddy(intensity_);
    grid->addWidget(intensityLabel, 3, 0);
    grid->addWidget(intensity_, 3, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel("%", this), 3, 2);

    entire_ = new QRadioButton("&Entire note", this);
    attacks_ = new QRadioButton("&Attacks only", this);
    named(entire_, kQuantizeEntireNoteId);
    named(attacks_, kQuantizeAttacksOnlyId);
    grid->addWidget(entire_, 4, 0);
    grid->addWidget(attacks_, 4, 1, 1, 2);

    swingOn_ = new QCheckBox("S&wing", this);
    named(swingOn_, kQuantizeSwingOnId);
    swingOn_->setChecked(s.SwingOn);
    swing_ = NumberField(text(t.Swing), this);
    named(swing_, kQuantizeSwingId);
    swingBar_ = NoteValueBar(kQuantizeSwingBarId, s.SwingIndex, this);
    swingPicture_ = NoteValuePicture(kQuantizeSwingPictureId, s.SwingIndex, this);
    // Comes after setChecked(), so restoring the stored tick is over before the box is tied to its
    // field.
    FocusFieldOnTick(swingOn_, swing_);
    grid->addWidget(swingOn_, 5, 0);
    grid->addWidget(swingBar_, 5, 1);
    grid->addWidget(swingPicture_, 5, 2);
    grid->addWidget(swing_, 5, 3);
    grid->addWidget(new QLabel("%", this), 5, 4);

    slideOn_ = new QCheckBox("&Slide notes", this);
    named(slideOn_, kQuantizeSlideOnId);
    slideOn_->setChecked(s.SlideOn);
    slide_ = NumberField(text(t.SlideClocks), this);
    named(slide_, kQuantizeSlideClocksId);
    left_ = new QRadioButton("&left", this);
    right_ = new QRadioButton("&right", this);
    named(left_, kQuantizeSlideLeftId);
    named(right_, kQuantizeSlideRightId);
    FocusFieldOnTick(slideOn_, slide_);
    auto* slide = new QHBoxLayout;
    slide->addWidget(slide_);
    slide->addWidget(new QLabel("clocks to the", this));
    slide->addWidget(left_);
    slide->addWidget(right_);
    slide->addStretch();
    grid->addWidget(slideOn_, 6, 0);
    grid->addLayout(slide, 6, 1, 1, 4);
    // The two pairs of radio buttons are separate groups.
    for (auto pair : {std::pair{entire_, attacks_}, std::pair{left_, right_}}) {
        // All four radio buttons have the dialog as parent, and Qt treats such siblings as one
        // exclusive set. Without the groups, checking left or right would clear the entire note or
        // attacks choice.
        auto* group = new QButtonGroup(this);
        group->addButton(pair.first);
        group->addButton(pair.second);
    }
    (s.EntireNote ? entire_ : attacks_)->setChecked(true);
    (s.SlideLeft ? left_ : right_)->setChecked(true);

    // actionTriggered comes when the slider position has moved but value() still holds the old
    // index. StepBar() needs both, and can correct the position before Qt takes it over as the
    // value.
    connect(gridBar_, &QScrollBar::actionTriggered, this,
            [this](int action) { StepBar(gridBar_, action, gridPicture_); });
    connect(swingBar_, &QScrollBar::actionTriggered, this,
            [this](int action) { StepBar(swingBar_, action, swingPicture_); });
    connect(quantizeOn_, &QCheckBox::toggled, this, [this] { ShowGrid(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QuantizeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QuantizeDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(new FilterButtons(this));
    column->addWidget(buttons);
}

// Turns a scroll bar action into a note value index from the old value, the step and the proposed
// position, then shows its name. Setting the slider position replaces the one Qt proposed. Only
// the grid's bar changes the clocks; the swing bar has no part in them.
void QuantizeDialog::StepBar(QScrollBar* bar, int action, QLabel* picture) {
    const int index = StepNoteValueIndex(bar->value(), BarStepOf(action), bar->sliderPosition());
    bar->setSliderPosition(index);
    picture->setText(NoteValueName(index));
    if (bar == gridBar_) ShowGrid();
}

// The grid of the note value and the tuplet as the fields give it, shown in 907.
void QuantizeDialog::ShowGrid() {
    // Boxes() brings the stored tuplet numbers; the typed ones are read over them below, so the
    // clocks follow the fields before OK.
    QuantizeSettings s = Boxes();
    // Boxes() takes value(), which is still the previous index while StepBar() runs. The slider
    // position already holds the new one.
    s.GridIndex = gridBar_->sliderPosition();
    ReadTypedTuplet(tuplet_, s.TupletTop, s.TupletBottom);
    // Replaces whatever was typed in the clocks field, so a length entered by hand lasts only
    // until the next change of bar, tuplet or Quantize box.
    gridClocks_->setText(QString::number(QuantizeGridClocks(s)));
}

// Copies the stored settings and overwrites only what buttons and bars hold. Numbers from text
// fields keep their stored values here until CheckQuantizeInput gets them from Texts().
QuantizeSettings QuantizeDialog::Boxes() const {
    QuantizeSettings s = CurrentQuantizeSettings();
    s.EntireNote = entire_->isChecked();
    s.QuantizeOn = quantizeOn_->isChecked();
    s.GridIndex = gridBar_->value();
    s.TupletOn = tuplet_.On->isChecked();
    s.SwingOn = swingOn_->isChecked();
    s.SwingIndex = swingBar_->value();
    s.SlideOn = slideOn_->isChecked();
    s.SlideLeft = left_->isChecked();
    return s;
}

QuantizeTexts QuantizeDialog::Texts() const {
    auto text = [](const QLineEdit* f) { return f->text().toStdString(); };
    // Filled by position, and every member is built from a string, so a swapped pair would still
    // compile. Slide comes before swing here, though the dialog shows swing first.
    return {text(gridClocks_), text(tuplet_.Top), text(tuplet_.Bottom), text(ahead_),
            text(intensity_),  text(slide_),      text(swing_)};
}

// Finds the text field for a failed check. Ids of boxes, bars and radio buttons give null, since
// they have no text to correct.
QLineEdit* QuantizeDialog::Field(int id) const {
    switch (id) {
        case kQuantizeGridClocksId:
            return gridClocks_;
        case kQuantizeTupletTopId:
            return tuplet_.Top;
        case kQuantizeTupletBottomId:
            return tuplet_.Bottom;
        case kQuantizeAheadId:
            return ahead_;
        case kQuantizeIntensityId:
            return intensity_;
        case kQuantizeSlideClocksId:
            return slide_;
        case kQuantizeSwingId:
            return swing_;
        default:
            return nullptr;
    }
}

void QuantizeDialog::accept() {
    QuantizeSettings result;
    const FieldCheck check = CheckQuantizeInput(Boxes(), Texts(), result);
    if (!check.Ok()) {
        ShowFieldFailure(Field(check.FailedId), check.Message);
        return;
    }
    // Stored before the run, so the next opening shows these settings whatever RunQuantize does.
    CurrentQuantizeSettings() = result;
    RunQuantize(QuantizeRunOf(result), CurrentChangeRegion());
    QDialog::accept();
}

}  // namespace velmora
