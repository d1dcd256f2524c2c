/*
 * Builds the small dialogs in code and hands their results back in two ways. The punch and about
 * dialogs run modally, so their data can live on the stack; the pitch and note dialogs return at
 * once, delete themselves on close and report through a callback. In the dialogs with fields, OK
 * runs a check and closes only if it passes; otherwise the failing field is selected. The modeless
 * ones also register as the target for played notes and clear that when they are destroyed.
 */
#include "shell/tracks/SmallDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/Bitmaps.h"
#include "shell/tracks/DialogRun.h"
#include "song/Pitch.h"

namespace velmora {

namespace {

constexpr int kAboutStartUpMs = 5000;

QString Text(int id) {
    return QString::fromStdString(std::string(LoadText(id)));
}

QLineEdit* Field(QWidget* parent, const std::string& text) {
    auto* field = new QLineEdit(QString::fromStdString(text), parent);
    field->setMaxLength(5);
    field->setMaximumWidth(60);
    return field;
}

// Connects Cancel only. Each caller connects OK itself, because the fields must pass their check
// before the dialog may close.
QDialogButtonBox* Buttons(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The picture of the about box.
class AboutBox : public QDialog {
public:
    AboutBox(bool atStartUp, QWidget* parent) : QDialog(parent) {
        setWindowTitle(Text(kTextProgramCaption));
        const QImage* picture = FindBitmap("bmAbout");
        // Four pixels more each way leave a border of two around the picture, which is drawn at
        // (2, 2): a 300 by 180 picture gives a 304 by 184 box. A missing picture gives a plain
        // white box of 320 by 200.
        setFixedSize(picture ? picture->size() + QSize(4, 4) : QSize(320, 200));
        // The box is the timer's context object, so if a key or click closes and destroys it
        // earlier, the timer does not fire on it.
        if (atStartUp) QTimer::singleShot(kAboutStartUpMs, this, &QDialog::accept);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (const QImage* picture = FindBitmap("bmAbout")) p.drawImage(2, 2, *picture);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Returns before accept, so the about box stays open behind the version message. Other
        // keys close it.
        if (event->key() == Qt::Key_V) {
            QMessageBox::information(this, Text(kTextVersionCaption), Text(kTextVersion));
            return;
        }
        accept();
    }
    void mousePressEvent(QMouseEvent*) override { accept(); }
};

}  // namespace

// Shows the two points as six fields and returns the checked points, or nullopt on Cancel. The OK
// handler captures locals by reference, which works because RunModal does not return until the
// dialog has ended.
std::optional<PunchPoints> AskPunch(const PunchPoints& shown, const MeterOf& meter) {
    QDialog dialog(DialogOwner());
    dialog.setWindowTitle(Text(kTextPunchSettings));
    const PunchFields f = PunchFieldsOf(shown, meter);
    QLineEdit* fields[6] = {Field(&dialog, f.InBar),   Field(&dialog, f.InBeat),
                            Field(&dialog, f.InClock), Field(&dialog, f.OutBar),
                            Field(&dialog, f.OutBeat), Field(&dialog, f.OutClock)};
    auto* grid = new QGridLayout;
    const int heads[3] = {kTextBar, kTextBeatLabel, kTextClockLabel};
    for (int c = 0; c < 3; ++c) grid->addWidget(new QLabel(Text(heads[c])), 0, c + 1);
    grid->addWidget(new QLabel(Text(kTextInAt)), 1, 0);
    grid->addWidget(new QLabel(Text(kTextOutAt)), 2, 0);
    // Fields 0 to 2 fill the first row under the headings and 3 to 5 the second: field 4 lands in
    // row 2, column 2, the beat of the out point.
    for (int i = 0; i < 6; ++i) grid->addWidget(fields[i], 1 + i / 3, 1 + i % 3);
    auto* buttons = Buttons(&dialog);
    PunchPoints result;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const PunchFields typed{fields[0]->text().toStdString(), fields[1]->text().toStdString(),
                                fields[2]->text().toStdString(), fields[3]->text().toStdString(),
                                fields[4]->text().toStdString(), fields[5]->text().toStdString()};
        const FieldCheck check = CheckPunch(typed, meter, result);
        if (!check.Ok()) {
            // The failed id is turned into an index in fields. The two rows have separate bases:
            // 1305 gives 1, and 1309 gives 1 + 3 = 4. The clamp keeps any other id inside the
            // array.
            const int index =
                check.FailedId >= 1308 ? check.FailedId - 1308 + 3 : check.FailedId - 1304;
            return FieldFailed(fields[std::clamp(index, 0, 5)], check.Message);
        }
        dialog.accept();
    });
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
    return result;
}

// The dialog is created on the heap because it outlives this call. The callback is copied into the
// OK handler, so what it refers to must still exist when OK is pressed.
void ShowPitchDialog(int pitch, std::function<void(int)> chosen) {
    auto* dialog = new QDialog(DialogOwner());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(Text(kTextSelectPitch));
    auto* field = new QLineEdit(QString::fromStdString(FormatPitch(pitch)), dialog);
    auto* bar = new QScrollBar(Qt::Vertical, dialog);
    bar->setRange(0, 127);
    // A vertical bar normally has its minimum at the top. Inverting it puts pitch 127 at the top
    // and 0 at the bottom, and the inverted controls make keys and wheel follow.
    bar->setInvertedAppearance(true);
    bar->setInvertedControls(true);
    bar->setValue(pitch);
    // The bar writes to the field, but typing does not move the bar. OK reads the field, so the
    // text decides.
    QObject::connect(bar, &QScrollBar::valueChanged, dialog,
                     [field](int v) { field->setText(QString::fromStdString(FormatPitch(v))); });
    auto* buttons = Buttons(dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [=] {
        FieldCheck check;
        // The optional is read only after the check has passed; the code relies on it holding a
        // pitch then.
        const std::optional<int> p = CheckedPitchField(check, 2403, field->text().toStdString());
        if (!check.Ok()) return FieldFailed(field, check.Message);
        if (chosen) chosen(*p);
        dialog->accept();
    });
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Text(kTextMidiNote)));
    row->addWidget(field);
    row->addWidget(bar);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(row);
    layout->addWidget(buttons);
    SetNoteEntryTarget(dialog, [field, bar](int status, int data) {
        if ((status & 0xF0) != 0x90) return;
        // setValue emits valueChanged only if the value differs, so the field is also set
        // directly. With the bar at 60 and other text typed, playing note 60 leaves the bar still
        // but must replace the text.
        bar->setValue(data);
        field->setText(QString::fromStdString(FormatPitch(data)));
    });
    // The target holds plain pointers to the field and the bar, which are deleted with the dialog.
    // Here the dialog's pointer serves only to name whose target to clear.
    QObject::connect(dialog, &QObject::destroyed, [dialog] { ClearNoteEntryTarget(dialog); });
    dialog->show();
}

// Like the pitch dialog, this returns before the user is done. The [=] handler therefore copies
// the meter and the callback instead of referring to the parameters.
void ShowNoteDialog(const NoteValues& note, const MeterOf& meter,
                    std::function<void(const NoteValues&)> apply) {
    auto* dialog = new QDialog(DialogOwner());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(Text(kTextEditNote));
    const NoteFields f = NoteFieldsOf(note, meter);
    // The order of this list is used three times more: by the grid rows, by the NoteFields built
    // on OK and by the mapping of failed ids. A new or moved field must be changed in all of them.
    const std::string texts[10] = {f.Bar,
                                   f.Beat,
                                   f.Clock,
                                   f.Key,
                                   f.OnVelocity,
                                   f.OffVelocity,
                                   f.DurationMeasures,
                                   f.DurationBeats,
                                   f.DurationClocks,
                                   f.Channel};
    std::array<QLineEdit*, 10> fields{};
    for (int i = 0; i < 10; ++i) fields[static_cast<std::size_t>(i)] = Field(dialog, texts[i]);
    auto* grid = new QGridLayout;
    // Puts a label in column 0 and then count fields, starting at index first. The duration row
    // uses first 6 and count 3, so fields 6 to 8 go to columns 1 to 3.
    const auto row = [&](int r, int label, int first, int count) {
        grid->addWidget(new QLabel(Text(label)), r, 0);
        for (int i = 0; i < count; ++i)
            grid->addWidget(fields[static_cast<std::size_t>(first + i)], r, 1 + i);
    };
    row(0, kTextStart, 0, 3);
    row(1, kTextKey, 3, 1);
    row(2, kTextOnVelocity, 4, 1);
    row(3, kTextOffVelocity, 5, 1);
    row(4, kTextDuration, 6, 3);
    row(5, kTextChannel, 9, 1);
    auto* buttons = Buttons(dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [=] {
        const auto t = [&](int i) {
            return fields[static_cast<std::size_t>(i)]->text().toStdString();
        };
        const NoteFields typed{t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8), t(9)};
        NoteValues values;
        const FieldCheck check = CheckNote(typed, meter, values);
        if (!check.Ok()) {
            // Ids run from 2203 in field order, so 2206 selects index 3, the key. The clamp keeps
            // an id outside that run within the array.
            return FieldFailed(
                fields[static_cast<std::size_t>(std::clamp(check.FailedId - 2203, 0, 9))],
                check.Message);
        }
        if (apply) apply(values);
        dialog->accept();
    });
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    QLineEdit* key = fields[3];
    // A played note replaces the key text alone; velocities, start and duration stay as typed.
    SetNoteEntryTarget(dialog, [key](int status, int data) {
        if ((status & 0xF0) == 0x90) key->setText(QString::fromStdString(FormatPitch(data)));
    });
    QObject::connect(dialog, &QObject::destroyed, [dialog] { ClearNoteEntryTarget(dialog); });
    dialog->show();
}

// The dialog is shown without a loop of its own, so the caller goes on with its work. Events are
// processed once here so the box can be painted before that work holds up the event loop. User
// input is left out, so a click or key cannot start another command in the middle of it.
WaitBox::WaitBox(const std::string& text) : dialog_(std::make_unique<QDialog>(DialogOwner())) {
    dialog_->setWindowTitle(Text(kTextPleaseWait));
    text_ = new QLabel(QString::fromStdString(text), dialog_.get());
    auto* layout = new QVBoxLayout(dialog_.get());
    layout->addWidget(text_);
    layout->addWidget(new QLabel(Text(kTextPleaseWait), dialog_.get()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dialog_->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

WaitBox::~WaitBox() {
    // Qt keeps override cursors on a stack, so the one set in the constructor needs exactly one
    // restore. The dialog itself goes with the unique_ptr after this body.
    QApplication::restoreOverrideCursor();
}

void WaitBox::SetText(const std::string& text) {
    text_->setText(QString::fromStdString(text));
    // Lets the new text appear while the caller is still busy, again without taking user input.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ShowAboutBox(bool atStartUp) {
    // The box can live on the stack because RunModal returns only after it has closed.
    AboutBox box(atStartUp, DialogOwner());
    RunModal(box);
}

}  // namespace velmora
