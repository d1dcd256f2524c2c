/*
 * Asks for a track's channel and port in a modal form and hands the pair back to the caller. With
 * mixer lines, two radio buttons choose between a port letter and a mixer channel; without them
 * there is only the letter field. OK runs the checks for the chosen side, and a failed one shows
 * its message and leaves the dialog open. The result is therefore assigned only just before the
 * dialog is accepted.
 */
#include "shell/tracks/ChannelDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "media/MixerChannels.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/tracks/DialogRun.h"
#include "song/Measures.h"
#include "song/TrackRecord.h"

namespace velmora {

namespace {

QString Text(int id) {
    return QString::fromStdString(std::string(LoadText(id)));
}

}  // namespace

std::optional<ChannelPort> AskChannelPort(int track, ChannelPort current, bool mixerLines) {
    QDialog dialog(DialogOwner());
    dialog.setWindowTitle(Text(kTextChooseChannel));
    const bool onMixer = (current.Port & kPortMixerLine) != 0;
    // Channel 0 is shown as "-", other channels as their number.
    auto* channel = new QLineEdit(
        current.Channel == 0 ? QString("-") : QString::number(current.Channel), &dialog);
    // Bit 0 picks the letter, so port 0 gives A and 1 gives B; a track on a mixer line has no
    // letter and starts at A.
    auto* port =
        new QLineEdit(onMixer ? QString("A") : QString(current.Port & 1 ? "B" : "A"), &dialog);
    port->setMaxLength(1);
    QString previousPort = port->text();
    auto* form = new QFormLayout;
    form->addRow(new QLabel(Text(kTextForTrack) + QString::number(track + 1), &dialog));
    form->addRow(Text(kTextChannelLabel), channel);
    // Both stay null without mixer lines, so the OK handler must test the pointer before it asks
    // for the state.
    QRadioButton* midi = nullptr;
    QRadioButton* mixer = nullptr;
    if (mixerLines) {
        midi = new QRadioButton(Text(kTextMidi), &dialog);
        mixer = new QRadioButton(Text(kTextMixer), &dialog);
        (onMixer ? mixer : midi)->setChecked(true);
        auto* free = new QPushButton(Text(kTextMixer), &dialog);
        // Capturing locals by reference works because the dialog runs and ends inside this
        // function.
        QObject::connect(free, &QPushButton::clicked, &dialog, [&] {
            if (std::optional<int> c = FreeMixerChannel(&Track(0), track)) {
                mixer->setChecked(true);
                channel->setText(QString::number(*c));
            } else {
                FieldFailed(channel, std::string(LoadText(kTextAllMixerChannelsUsed)));
            }
        });
        form->addRow(midi, port);
        form->addRow(mixer, free);
    } else {
        form->addRow(Text(kTextPortLabel), port);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    ChannelPort result = current;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // On the mixer side the port letter is not looked at. The channel must lie in 1 to
        // kMixerChannels and then pass the conflict test against the other tracks.
        if (mixer && mixer->isChecked()) {
            FieldCheck check;
            const std::optional<int> c = CheckedField(
                check, kChannelField, channel->text().toStdString(), 1, kMixerChannels);
            if (!check.Ok()) return FieldFailed(channel, check.Message);
            if (const int text = MixerChannelConflict(&Track(0), track, *c))
                return FieldFailed(channel, std::string(LoadText(text)));
            result = ChannelPort{*c, kPortMixerLine};
            dialog.accept();
            return;
        }
        ChannelPort chosen;
        const FieldCheck check =
            CheckChannelPort({channel->text().toStdString(), port->text().toStdString()}, chosen);
        if (check.FailedId == kPortField) {
            // This is the letter the dialog opened with, not the last one typed.
            port->setText(previousPort);  // the old letter goes back
            return FieldFailed(port, check.Message);
        }
        if (!check.Ok()) return FieldFailed(channel, check.Message);
        result = chosen;
        dialog.accept();
    });
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    channel->selectAll();
    if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
    return result;
}

}  // namespace velmora
