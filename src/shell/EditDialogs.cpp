#include "shell/EditDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "resources/StringTable.h"
#include "shell/ErrorBox.h"
#include "song/Conductor.h"
#include "song/PositionInput.h"

namespace velmora {
namespace {

constexpr int kTextPasteAt = 647;
constexpr int kTextWarning = 437;
constexpr int kTextLockedMarkers = 2601;
constexpr int kTextMarkersTo = 2602;
constexpr int kTextMoveWithMusic = 2603;
constexpr int kTextStayWithTime = 2604;
constexpr int kTextAlwaysMove = 2605;
constexpr int kTextAlwaysStay = 2606;
constexpr int kTextCancel = 2452;

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

void ShowFieldError(QLineEdit* field, const std::string& message) {
    ShowWarningBox({std::string(LoadText(kTextErrorCaption)), message});
    field->selectAll();
    field->setFocus();
}

QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

bool& MeasureDialogOneTrack() {
    static bool oneTrack = false;
    return oneTrack;
}

std::optional<MeasureDialogChoice> RunMeasureDialog(QWidget* owner, bool insert,
                                                    const Selection& selection) {
    const MeasureDialogTexts texts = MeasureDialogTextsFor(insert, selection);
    QDialog dialog(owner);
    dialog.setObjectName("MEASURE");
    dialog.setWindowTitle(Q(texts.Title).remove('&'));
    auto* count = new QLineEdit(Q(texts.Count), &dialog);
    count->setObjectName(QString::number(kMeasureCountField));
    auto* where = new QLabel(Q(texts.Where), &dialog);
    where->setObjectName(QString::number(kMeasureWhereText));
    auto* all = new QRadioButton(Q(texts.AllTracksLabel), &dialog);
    all->setObjectName(QString::number(kMeasureAllTracks));
    auto* only = new QRadioButton(Q(texts.OnlyTrackLabel), &dialog);
    only->setObjectName(QString::number(kMeasureOnlyTrack));
    auto* track = new QLineEdit(Q(texts.Track), &dialog);
    track->setObjectName(QString::number(kMeasureTrackField));
    (MeasureDialogOneTrack() ? only : all)->setChecked(true);
    track->setEnabled(only->isChecked());
    QObject::connect(only, &QRadioButton::toggled, track, &QLineEdit::setEnabled);

    auto* grid = new QGridLayout(&dialog);
    grid->addWidget(count, 0, 0);
    grid->addWidget(where, 0, 1);
    grid->addWidget(all, 1, 0, 1, 2);
    grid->addWidget(only, 2, 0);
    grid->addWidget(track, 2, 1);
    QDialogButtonBox* buttons = OkCancel(&dialog);
    grid->addWidget(buttons, 3, 0, 1, 2);

    MeasureDialogChoice choice;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const MeasureDialogFields fields{count->text().toStdString(), only->isChecked(),
                                         track->text().toStdString()};
        const FieldCheck check = CheckMeasureDialog(fields, selection.M1, choice);
        if (!check.Ok()) {
            ShowFieldError(check.FailedId == kMeasureTrackField ? track : count, check.Message);
            return;
        }
        dialog.accept();
    });
    count->selectAll();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    MeasureDialogOneTrack() = choice.OneTrack;
    return choice;
}

std::optional<SongPosition> RunPasteAtDialog(QWidget* owner, SongPosition offered) {
    SongConductor conductor(ConductorTrack());
    const PositionTexts texts = PositionInputTexts(conductor, offered);
    QDialog dialog(owner);
    dialog.setObjectName("MBCDIALOG");
    dialog.setWindowTitle(Q(LoadText(kTextPasteAt)));
    QLineEdit* fields[3];
    const std::string* values[3] = {&texts.Measure, &texts.Beat, &texts.Clock};
    const int ids[3] = {kPositionMeasureId, kPositionBeatId, kPositionClockId};
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        fields[i] = new QLineEdit(Q(*values[i]), &dialog);
        fields[i]->setObjectName(QString::number(ids[i]));
        row->addWidget(fields[i]);
    }
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(row);
    QDialogButtonBox* buttons = OkCancel(&dialog);
    layout->addWidget(buttons);
    SongPosition result = offered;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const PositionCheck check = CheckPositionInput(
            conductor, {fields[0]->text().toStdString(), fields[1]->text().toStdString(),
                        fields[2]->text().toStdString()});
        if (check.Failed != PositionField::None) {
            const int failed = PositionFieldId(check.Failed);
            for (int i = 0; i < 3; ++i)
                if (ids[i] == failed) ShowFieldError(fields[i], check.Message);
            return;
        }
        result = check.Result;
        dialog.accept();
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return result;
}

LockWarnAnswer RunLockWarning(QWidget* owner) {
    QDialog dialog(owner);
    dialog.setObjectName("LOCKWARN");
    dialog.setWindowTitle(Q(LoadText(kTextWarning)));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(Q(LoadText(kTextLockedMarkers)), &dialog));
    layout->addWidget(new QLabel(Q(LoadText(kTextMarkersTo)), &dialog));
    const std::pair<LockWarnAnswer, int> choices[] = {
        {LockWarnAnswer::MoveWithMusic, kTextMoveWithMusic},
        {LockWarnAnswer::StayWithTime, kTextStayWithTime},
        {LockWarnAnswer::AlwaysMove, kTextAlwaysMove},
        {LockWarnAnswer::AlwaysStay, kTextAlwaysStay},
        {LockWarnAnswer::Cancel, kTextCancel}};
    for (const auto& [answer, text] : choices) {
        auto* button = new QPushButton(Q(LoadText(text)), &dialog);
        const int id = static_cast<int>(answer);
        button->setObjectName(QString::number(id));
        if (answer == LockWarnAnswer::MoveWithMusic) button->setDefault(true);
        QObject::connect(button, &QPushButton::clicked, &dialog,
                         [&dialog, id] { dialog.done(id); });
        layout->addWidget(button);
    }
    const int result = dialog.exec();
    switch (result) {
        case static_cast<int>(LockWarnAnswer::MoveWithMusic):
        case static_cast<int>(LockWarnAnswer::StayWithTime):
        case static_cast<int>(LockWarnAnswer::AlwaysMove):
        case static_cast<int>(LockWarnAnswer::AlwaysStay):
            return static_cast<LockWarnAnswer>(result);
        default:
            return LockWarnAnswer::Cancel;  // also the system menu's close
    }
}

}  // namespace velmora
