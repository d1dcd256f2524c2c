/*
 * Edits the filter that decides which events a change applies to; it changes no events itself. The
 * constructor fills the widgets from the applied filter, in arrays whose indexes follow the
 * control ids and the positions in the settings. OK gathers everything into a working copy and
 * replaces the applied filter in one assignment, so Cancel or a failed check leaves it as it was.
 */
#include "transform/dialogs/ChangeFilterDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "transform/dialogs/DialogFields.h"

namespace velmora {

namespace {

QPushButton* SubBeatButton(const QString& text, int id, bool down, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    b->setCheckable(true);
    b->setChecked(down);
    // Push buttons in a QDialog are auto-default, so Enter on a focused one would press it instead
    // of OK.
    b->setAutoDefault(false);
    b->setFixedSize(22, 20);
    return b;
}

}  // namespace

ChangeFilterDialog::ChangeFilterDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Change Filter");
    setObjectName("CHANGEFILTER");
    const ChangeFilterSettings& f = AppliedChangeFilter();
    const ChangeFilterTexts t = ChangeFilterFieldTexts(f);
    auto* grid = new QGridLayout;
    const char* labels[] = {"&Pitches from", "&Durations from", "&Velocities from", "&Channel"};
    const bool on[] = {f.PitchOn, f.DurationOn, f.VelocityOn, f.ChannelOn};
    const QString texts[] = {
        QString::fromStdString(t.PitchLow),    QString::fromStdString(t.PitchHigh),
        QString::fromStdString(t.DurationLow), QString::fromStdString(t.DurationHigh),
        QString::fromStdString(t.VelocityLow), QString::fromStdString(t.VelocityHigh),
        QString::fromStdString(t.Channel)};
    // The seven fields have consecutive ids in the order of texts: pitch, duration and velocity as
    // low and high, then the channel. Field depends on this to turn an id back into an index.
    for (int i = 0; i < 7; ++i) {
        fields_[i] = NumberField(texts[i], this);
        fields_[i]->setObjectName(QString::number(kFilterPitchLowId + i));
    }
    for (int row = 0; row < 4; ++row) {
        boxes_[row] = new QCheckBox(labels[row], this);
        boxes_[row]->setObjectName(QString::number(kFilterPitchOnId + row));
        boxes_[row]->setChecked(on[row]);
        grid->addWidget(boxes_[row], row, 0);
        // Row r owns fields 2r and 2r + 1, so velocity in row 2 has fields 4 and 5. The channel in
        // row 3 has field 6 alone, hence the test below.
        grid->addWidget(fields_[2 * row], row, 1);
        FocusFieldOnTick(boxes_[row], fields_[2 * row]);
        if (row < 3) {
            grid->addWidget(new QLabel("to", this), row, 2);
            grid->addWidget(fields_[2 * row + 1], row, 3);
        }
    }
    // These two need no button group, since Qt makes radio buttons with the same parent exclude
    // each other.
    all_ = new QRadioButton("&All measures", this);
    every_ = new QRadioButton("&Every", this);
    all_->setObjectName(QString::number(kFilterAllMeasuresId));
    every_->setObjectName(QString::number(kFilterEveryId));
    (f.EveryOn ? every_ : all_)->setChecked(true);
    everyMeasures_ = NumberField(QString::fromStdString(t.EveryMeasures), this);
    everyMeasures_->setObjectName(QString::number(kFilterEveryMeasuresId));
    // Connected after the initial choice is set, so opening with "Every" selected does not pull
    // the focus here. The signal also comes when the button is switched off, which must not move
    // the focus either.
    connect(every_, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        everyMeasures_->setFocus();
        everyMeasures_->selectAll();
    });
    grid->addWidget(all_, 4, 0);
    grid->addWidget(every_, 5, 0);
    grid->addWidget(everyMeasures_, 5, 1);
    grid->addWidget(new QLabel("measures", this), 5, 2, 1, 2);

    subBeats_ = new QCheckBox("&Start times within", this);
    subBeats_->setObjectName(QString::number(kFilterSubBeatOnId));
    subBeats_->setChecked(f.SubBeatOn);
    window_ = NumberField(QString::fromStdString(t.SubBeatWindow), this);
    window_->setObjectName(QString::number(kFilterWindowId));
    FocusFieldOnTick(subBeats_, window_);
    grid->addWidget(subBeats_, 6, 0);
    grid->addWidget(window_, 6, 1);
    grid->addWidget(new QLabel("clocks of these sub-beats:", this), 6, 2, 1, 2);

    // Beats 1-9 across; under each its four sixteenths, then its two inner triplet thirds.
    auto* beats = new QGridLayout;
    beats->setHorizontalSpacing(2);
    beats->setVerticalSpacing(2);
    for (int beat = 0; beat < kFilterBeats; ++beat) {
        auto* label = new QLabel(QString::number(beat + 1), this);
        label->setAlignment(Qt::AlignCenter);
        // Each beat spans four grid columns, one for each sixteenth.
        beats->addWidget(label, 0, 4 * beat, 1, 4);
        for (int q = 0; q < 4; ++q) {
            // The third beat (beat 2) with q = 1 gives index and column 4 * 2 + 1 = 9. The
            // settings use the same index, so the button and its stored position stay matched.
            const int i = 4 * beat + q;
            sixteenths_[i] = SubBeatButton(QString::number(q + 1), kFirstSixteenthButtonId + i,
                                           f.SixteenthPositions[i], this);
            beats->addWidget(sixteenths_[i], 1, 4 * beat + q);
        }
        for (int j = 0; j < 2; ++j) {
            // There are two thirds to a beat, each two columns wide: beat 2 with j = 1 gives index
            // 5, in columns 10 and 11.
            const int i = 2 * beat + j;
            triplets_[i] = SubBeatButton(j == 0 ? "1/3" : "2/3", kFirstTripletButtonId + i,
                                         f.TripletPositions[i], this);
            // Two sixteenth buttons and the gap between them make 22 + 2 + 22 = 46, so each third
            // lines up with the pair above it.
            triplets_[i]->setFixedWidth(46);
            beats->addWidget(triplets_[i], 2, 4 * beat + 2 * j, 1, 2);
        }
    }
    // Column 4 holds no widget and takes up the spare width, which keeps the fields next to their
    // labels.
    grid->setColumnStretch(4, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChangeFilterDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ChangeFilterDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addLayout(beats);
    column->addWidget(buttons);
}

QLineEdit* ChangeFilterDialog::Field(int id) const {
    // Works only while the ids from pitch low to channel stay consecutive and in the order of
    // fields_.
    if (id >= kFilterPitchLowId && id <= kFilterChannelId) return fields_[id - kFilterPitchLowId];
    if (id == kFilterEveryMeasuresId) return everyMeasures_;
    if (id == kFilterWindowId) return window_;
    return nullptr;
}

void ChangeFilterDialog::accept() {
    auto text = [](const QLineEdit* field) { return field->text().toStdString(); };
    // Filled by position, so the order must follow the members of ChangeFilterTexts; a swapped
    // pair of strings would go unnoticed by the compiler.
    const ChangeFilterTexts t{text(fields_[0]), text(fields_[1]),     text(fields_[2]),
                              text(fields_[3]), text(fields_[4]),     text(fields_[5]),
                              text(fields_[6]), text(everyMeasures_), text(window_)};
    // The check writes into this copy, so a failure cannot leave the applied filter half changed.
    ChangeFilterSettings working = AppliedChangeFilter();
    const FieldCheck check = CheckChangeFilterInput(t, working);
    if (!check.Ok()) {
        ShowFieldFailure(Field(check.FailedId), check.Message);
        return;
    }
    // The indexes are the constructor's rows: pitch, duration, velocity, channel.
    working.PitchOn = boxes_[0]->isChecked();
    working.DurationOn = boxes_[1]->isChecked();
    working.VelocityOn = boxes_[2]->isChecked();
    working.ChannelOn = boxes_[3]->isChecked();
    working.EveryOn = every_->isChecked();
    working.SubBeatOn = subBeats_->isChecked();
    for (int i = 0; i < kSixteenthPositions; ++i)
        working.SixteenthPositions[i] = sixteenths_[i]->isChecked();
    for (int i = 0; i < kTripletPositions; ++i)
        working.TripletPositions[i] = triplets_[i]->isChecked();
    AppliedChangeFilter() = working;
    QDialog::accept();
}

}  // namespace velmora
