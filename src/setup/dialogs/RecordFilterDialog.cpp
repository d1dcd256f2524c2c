/*
 * Builds a form from the stored recording settings, reads it back and writes it to the preferences
 * once it passes the check. Boxes() and Texts() do the reading back: the first covers ticks and
 * the note bar, the second the number fields as typed. ShowGrid() uses both to keep the clocks
 * field in step with the note value and tuplet, and accept() hands both to CheckRecordFilter.
 * Nothing reaches the preferences before that check succeeds.
 */
#include "setup/dialogs/RecordFilterDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cstdlib>

#include "song/NoteValues.h"
#include "transform/Quantize.h"
#include "transform/dialogs/DialogFields.h"
#include "transform/dialogs/QuantizeDialog.h"

namespace velmora {

namespace {

// The boxes in the order of boxes_.
enum Box {
    // The kinds table in the constructor has to list its rows in this order, as the two are
    // matched by index alone. Everything before kBoxOnlyChannel goes into the Record grid, so a
    // new kind of data belongs above it.
    kBoxNotes,
    kBoxControllers,
    kBoxPitchBend,
    kBoxModulation,
    kBoxChannelPressure,
    kBoxProgram,
    kBoxKeyPressure,
    kBoxOnlyChannel,
    kBoxQuantize
};

}  // namespace

// The preferences are held by reference and read again by Boxes() and accept(), so they must
// outlive the dialog.
RecordFilterDialog::RecordFilterDialog(QWidget* parent, PreferencesImage& preferences)
    : QDialog(parent), preferences_(preferences) {
    setWindowTitle("Record Filter");
    setObjectName("REC_FILTER");
    const RecordFilterSettings s = RecordFilterOf(preferences);
    const RecordFilterTexts t = RecordFilterTextsOf(s);
    const struct {
        const char* text;
        int id;
        bool on;
    } kinds[] = {
        {"&Notes", kRecFilterNotesId, s.Notes},
        {"Cont&rollers", kRecFilterControllersId, s.Controllers},
        {"&Pitch Bend", kRecFilterPitchBendId, s.PitchBend},
        {"&Modulation", kRecFilterModulationId, s.Modulation},
        {"&Channel Pressure", kRecFilterChannelPressureId, s.ChannelPressure},
        {"Pro&gram Change", kRecFilterProgramChangeId, s.ProgramChange},
        {"Polyphonic &Key Pressure", kRecFilterKeyPressureId, s.KeyPressure},
        {"&Data Only on channel", kRecFilterOnlyChannelId, s.OnlyChannel},
        {"&Quantize to", kRecFilterQuantizeOnId, s.QuantizeOn},
    };
    auto* record = new QGroupBox("Record", this);
    auto* kindGrid = new QGridLayout(record);
    for (int k = 0; k < 9; ++k) {
        boxes_[k] = new QCheckBox(kinds[k].text, this);
        boxes_[k]->setObjectName(QString::number(kinds[k].id));
        boxes_[k]->setChecked(kinds[k].on);
        // Two boxes to a row: Program Change, k = 5, lands in row 2, column 1. The last two boxes
        // are placed further down, beside the fields they govern.
        if (k < kBoxOnlyChannel) kindGrid->addWidget(boxes_[k], k / 2, k % 2);
    }
    channel_ = NumberField(QString::fromStdString(t.Channel), this, 36);
    channel_->setObjectName(QString::number(kRecFilterChannelId));
    FocusFieldOnTick(boxes_[kBoxOnlyChannel], channel_);
    auto* channelRow = new QHBoxLayout;
    channelRow->addWidget(boxes_[kBoxOnlyChannel]);
    channelRow->addWidget(channel_);
    channelRow->addStretch();

    auto* quantize = new QGroupBox("Quantize after recording", this);
    auto* q = new QGridLayout(quantize);
    noteBar_ = new QScrollBar(Qt::Horizontal, this);
    noteBar_->setObjectName(QString::number(kRecFilterNoteBarId));
    noteBar_->setRange(kFirstNoteValue, kLastNoteValue);
    noteBar_->setValue(s.NoteIndex);
    noteBar_->setFixedWidth(120);
    picture_ = new QLabel(NoteValueName(s.NoteIndex), this);
    picture_->setObjectName(QString::number(kRecFilterNotePictureId));
    picture_->setMinimumWidth(40);
    grid_ = NumberField(QString::fromStdString(t.GridClocks), this);
    grid_->setObjectName(QString::number(kRecFilterGridClocksId));
    auto* tuplet = new QCheckBox("Tup&let", this);
    tuplet->setObjectName(QString::number(kRecFilterTupletOnId));
    tuplet->setChecked(s.TupletOn);
    top_ = NumberField(QString::fromStdString(t.TupletTop), this, 32);
    top_->setObjectName(QString::number(kRecFilterTupletTopId));
    bottom_ = NumberField(QString::fromStdString(t.TupletBottom), this, 32);
    bottom_->setObjectName(QString::number(kRecFilterTupletBottomId));
    ahead_ = NumberField(QString::fromStdString(t.Ahead), this, 40);
    ahead_->setObjectName(QString::number(kRecFilterAheadId));
    q->addWidget(boxes_[kBoxQuantize], 0, 0);
    q->addWidget(noteBar_, 0, 1);
    q->addWidget(picture_, 0, 2);
    q->addWidget(grid_, 0, 3);
    q->addWidget(new QLabel("clocks", this), 0, 4);
    auto* tupletRow = new QHBoxLayout;
    tupletRow->addWidget(tuplet);
    tupletRow->addWidget(top_);
    tupletRow->addWidget(new QLabel(":", this));
    tupletRow->addWidget(bottom_);
    tupletRow->addStretch();
    q->addLayout(tupletRow, 1, 0, 1, 5);
    auto* aheadRow = new QHBoxLayout;
    auto* aheadLabel = new QLabel("&Include notes up to", this);
    aheadLabel->setBuddy(ahead_);
    aheadRow->addWidget(aheadLabel);
    aheadRow->addWidget(ahead_);
    aheadRow->addWidget(new QLabel("% ahead of the beat.", this));
    aheadRow->addStretch();
    q->addLayout(aheadRow, 2, 0, 1, 5);
    tuplet_ = tuplet;

    // Qt emits actionTriggered after moving the slider position but before changing the value, so
    // value() is still the old index and sliderPosition() the proposed one. Setting the position
    // here replaces Qt's own step with the one StepNoteValueIndex chose, and Qt then takes it over
    // as the value.
    connect(noteBar_, &QScrollBar::actionTriggered, this, [this](int action) {
        const int index =
            StepNoteValueIndex(noteBar_->value(), BarStepOf(action), noteBar_->sliderPosition());
        noteBar_->setSliderPosition(index);
        picture_->setText(NoteValueName(index));
        ShowGrid();
    });
    connect(tuplet, &QCheckBox::toggled, this, [this] { ShowGrid(); });
    // textEdited reports typing only, not setText(), so just the user's changes to the tuplet
    // recompute the grid.
    connect(top_, &QLineEdit::textEdited, this, [this] { ShowGrid(); });
    connect(bottom_, &QLineEdit::textEdited, this, [this] { ShowGrid(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &RecordFilterDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RecordFilterDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(record);
    column->addLayout(channelRow);
    column->addWidget(quantize);
    column->addWidget(buttons);
    channel_->setFocus();
}

// The grid of the note value and tuplet as the fields stand, shown in 1814.
void RecordFilterDialog::ShowGrid() {
    // Runs inside the bar's handler as well, where it depends on Boxes() reading the slider
    // position. This overwrites whatever was typed into the clocks field.
    const RecordFilterSettings s = Boxes();
    const RecordFilterTexts t = Texts();
    // atoi turns an empty field into 0, so a half-typed tuplet reaches RecordGridClocks as 0 and
    // no message appears while typing; the check waits for OK.
    const int top = std::atoi(t.TupletTop.c_str());
    const int bottom = std::atoi(t.TupletBottom.c_str());
    grid_->setText(QString::number(RecordGridClocks(s.NoteIndex, s.TupletOn, top, bottom)));
}

RecordFilterSettings RecordFilterDialog::Boxes() const {
    // Starting from the stored settings keeps the values that no box or bar sets below; the number
    // fields come separately through Texts().
    RecordFilterSettings s = RecordFilterOf(preferences_);
    s.Notes = boxes_[kBoxNotes]->isChecked();
    s.Controllers = boxes_[kBoxControllers]->isChecked();
    s.PitchBend = boxes_[kBoxPitchBend]->isChecked();
    s.Modulation = boxes_[kBoxModulation]->isChecked();
    s.ChannelPressure = boxes_[kBoxChannelPressure]->isChecked();
    s.ProgramChange = boxes_[kBoxProgram]->isChecked();
    s.KeyPressure = boxes_[kBoxKeyPressure]->isChecked();
    s.OnlyChannel = boxes_[kBoxOnlyChannel]->isChecked();
    s.QuantizeOn = boxes_[kBoxQuantize]->isChecked();
    s.TupletOn = tuplet_->isChecked();
    // The position, not the value: while the bar's handler runs, value() still holds the previous
    // note and the grid would lag one step behind.
    s.NoteIndex = noteBar_->sliderPosition();
    return s;
}

RecordFilterTexts RecordFilterDialog::Texts() const {
    // The order must follow the members of RecordFilterTexts, since all five are text and a
    // swapped pair would still compile.
    return {channel_->text().toStdString(), grid_->text().toStdString(), top_->text().toStdString(),
            bottom_->text().toStdString(), ahead_->text().toStdString()};
}

// Finds a field by the decimal id the constructor gave it as object name; null for an id that
// belongs to none of the five, such as that of a check box.
QLineEdit* RecordFilterDialog::Field(int id) const {
    for (QLineEdit* f : {channel_, grid_, top_, bottom_, ahead_})
        if (f->objectName() == QString::number(id)) return f;
    return nullptr;
}

void RecordFilterDialog::accept() {
    RecordFilterSettings result;
    const FieldCheck check = CheckRecordFilter(Boxes(), Texts(), result);
    // A failed check returns without calling the base accept(), so the dialog stays open with the
    // entries as typed and the preferences untouched.
    if (!check.Ok()) {
        ShowFieldFailure(Field(check.FailedId), check.Message);
        return;
    }
    PutRecordFilter(preferences_, result);
    QDialog::accept();
}

}  // namespace velmora
