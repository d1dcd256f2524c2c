/*
 * Runs the notation setup dialog on two copies of the values: opened_, as they were at the start,
 * and current_, as last taken over. The scroll bars write into the text fields, Fields gathers all
 * controls, and Take checks them before they become current_. Take, Update and Restore hand values
 * to the caller through the apply function, which can therefore run several times, or not at all,
 * while the dialog is open.
 */
#include "shell/editors/NotationSetupDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "notation/Score.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/Bitmaps.h"
#include "shell/editors/EditorBitmaps.h"
#include "shell/tracks/DialogRun.h"
#include "song/Pitch.h"

namespace velmora {
namespace {

// The length is passed along because a string_view need not end in a null.
QString Text(int id) {
    const std::string_view t = LoadText(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// The transcribe values half ... sixty-fourth and the step value pictures that show them.
constexpr const char* kValuePictures[6] = {"bmB_Step2Note",  "bmB_Step4Note",  "bmB_Step8Note",
                                           "bmB_Step16Note", "bmB_Step32Note", "bmB_Step64Note"};

QScrollBar* Bar(int low, int high, int page, QWidget* parent) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setRange(low, high);
    bar->setPageStep(page);
    bar->setMinimumWidth(90);
    return bar;
}

// The step a scroll bar action asks for: +-1 a line, +-page a page; 0 for the thumb.
int ActionStep(int action, int page) {
    // The default also covers a jump to either end of the bar. For these the callers take the
    // slider position that Qt has already set.
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            return 1;
        case QAbstractSlider::SliderSingleStepSub:
            return -1;
        case QAbstractSlider::SliderPageStepAdd:
            return page;
        case QAbstractSlider::SliderPageStepSub:
            return -page;
        default:
            return 0;
    }
}

}  // namespace

NotationSetupDialog::NotationSetupDialog(const NotationSetupValues& values, Apply apply,
                                         QWidget* parent)
    : QDialog(parent), opened_(values), current_(values), apply_(std::move(apply)) {
    AddEditorBitmaps();
    setWindowTitle(Text(kTextCaption));
    const NotationSetupFields f = NotationSetupFieldsOf(values);
    auto* grid = new QGridLayout;
    split_ = new QLineEdit(QString::fromStdString(f.SplitPoint), this);
    split_->setMaxLength(6);
    splitBar_ = Bar(1, 127, 10, this);
    // setValue does not raise actionTriggered, so setting the bar leaves the text made from the
    // same values alone.
    splitBar_->setValue(values.SplitPoint);
    octave_ = new QLineEdit(QString::fromStdString(f.OctaveView), this);
    octave_->setMaxLength(3);
    octaveBar_ = Bar(-2, 2, 1, this);
    octaveBar_->setValue(values.OctaveView);
    grid->addWidget(new QLabel(Text(kTextSplitPoint)), 0, 0);
    grid->addWidget(split_, 0, 1);
    grid->addWidget(splitBar_, 0, 2);
    grid->addWidget(new QLabel(Text(kTextOctaveView)), 1, 0);
    grid->addWidget(octave_, 1, 1);
    grid->addWidget(octaveBar_, 1, 2);

    // The bars step by the dialog's own rules and write the fields.
    connect(splitBar_, &QScrollBar::actionTriggered, this, [this](int action) {
        const int step = ActionStep(action, 10);
        // A step counts from the text in the field, which may have been typed since the bar last
        // moved. Text that is no pitch falls back to the last accepted split point.
        const int from = ParsePitch(split_->text().toStdString()).value_or(current_.SplitPoint);
        const int to = step == 0 ? splitBar_->sliderPosition()
                                 : ScrollSplitPoint(std::clamp(from, 1, 127), step);
        // Qt sends actionTriggered before it takes the slider position over as the bar's value, so
        // the position set here replaces Qt's own step.
        splitBar_->setSliderPosition(to);
        split_->setText(QString::fromStdString(FormatPitch(to)));
    });
    connect(octaveBar_, &QScrollBar::actionTriggered, this, [this](int action) {
        const int step = ActionStep(action, 1);
        const int to = step == 0 ? octaveBar_->sliderPosition()
                                 : ScrollOctaveView(octave_->text().toInt(), step);
        octaveBar_->setSliderPosition(to);
        octave_->setText(QString::number(to));
    });

    auto* transcribe = new QGroupBox(Text(kTextTranscribe), this);
    auto* row = new QHBoxLayout(transcribe);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        auto* b = new QToolButton(transcribe);
        b->setCheckable(true);
        if (const QImage* image = FindBitmap(kValuePictures[i]))
            b->setIcon(QIcon(QPixmap::fromImage(*image)));
        // When the value matches none of the six, no button is down, and Fields then keeps the
        // value in current_.
        b->setChecked(kTranscribeValues[i] == values.TranscribeValue);
        group->addButton(b, i);
        row->addWidget(b);
        values_[static_cast<std::size_t>(i)] = b;
    }
    auto* signatures = new QGroupBox(Text(kTextSignatures), this);
    show_ = new QCheckBox(Text(kTextShowSignatures), signatures);
    show_->setChecked(values.ShowInitialSignatures);
    (new QVBoxLayout(signatures))->addWidget(show_);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    QPushButton* update = buttons->addButton(Text(kTextUpdate), QDialogButtonBox::ApplyRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Take()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        Restore();
        reject();
    });
    connect(update, &QPushButton::clicked, this, [this] { Update(); });

    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addWidget(transcribe);
    left->addWidget(signatures);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(buttons);
}

// The two texts are passed on as typed; judging them is left to CheckNotationSetup in Take.
NotationSetupFields NotationSetupDialog::Fields() const {
    NotationSetupFields f;
    f.SplitPoint = split_->text().toStdString();
    f.OctaveView = octave_->text().toStdString();
    f.TranscribeValue = current_.TranscribeValue;
    for (int i = 0; i < 6; ++i)
        if (values_[static_cast<std::size_t>(i)]->isChecked())
            f.TranscribeValue = kTranscribeValues[i];
    f.ShowInitialSignatures = show_->isChecked();
    return f;
}

// The check writes into a copy, so a failed field leaves current_ as it was and nothing is
// applied. The OK button closes the dialog only when this returns true.
bool NotationSetupDialog::Take() {
    NotationSetupValues out = current_;
    const FieldCheck check = CheckNotationSetup(Fields(), out);
    if (!check.Ok()) {
        FieldFailed(check.FailedId == kSetupSplitField ? split_ : octave_, check.Message);
        return false;
    }
    current_ = out;
    if (apply_) apply_(current_);
    return true;
}

// The typed split point and octave view are left out, so a half-typed pitch cannot hold up an
// update. The values applied carry the last accepted ones for both.
void NotationSetupDialog::Update() {
    const NotationSetupFields f = Fields();
    current_.TranscribeValue = f.TranscribeValue;
    current_.ShowInitialSignatures = f.ShowInitialSignatures;
    if (apply_) apply_(current_);
}

// Applies only when an earlier Update or Take left current_ different from opened_. If Update
// switched "Show" off, the opening values are applied again; if nothing was changed, the caller is
// not called.
void NotationSetupDialog::Restore() {
    if (apply_ && !(current_ == opened_)) apply_(opened_);
    current_ = opened_;
}

// The dialog lives on the stack, so the apply function it holds is gone once the modal run has
// ended.
void ShowNotationSetup(const NotationSetupValues& values, NotationSetupDialog::Apply apply) {
    NotationSetupDialog dialog(values, std::move(apply), DialogOwner());
    RunModal(dialog);
}

}  // namespace velmora
