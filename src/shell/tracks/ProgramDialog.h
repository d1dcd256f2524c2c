#pragma once
// PROGCHANGE ("Choose Instrument"): the device and program of a track, chosen from the device
// definitions with each program auditioned as it is chosen; the program names of a user device
// are edited in place, and "Device Operations..." adds, renames, deletes, clones, loads and saves
// definitions (DEVICE_UTIL). The dialog is modeless and takes program changes played on the
// keyboard. For a track on a mixer line, MIXER ("Choose Mixer Line") picks the line instead.
#include <QDialog>
#include <functional>

#include "setup/DeviceFolder.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmora {

class TrackEngine;

class ProgramDialog : public QDialog {
    Q_OBJECT
public:
    // `changed` runs after OK changed the song (the Track Editor redraws).
    ProgramDialog(int track, const DeviceFolder& devices, TrackEngine& engine,
                  std::function<void()> changed, QWidget* parent);
    ~ProgramDialog() override;

    int Slot() const { return slot_; }
    int Program() const { return program_; }
    QComboBox* Devices() const { return devices_; }
    QListWidget* Programs() const { return list_; }
    QLineEdit* Number() const { return number_; }
    QLineEdit* Name() const { return name_; }
    QCheckBox* CopyToAll() const { return copyAll_; }

    void ChooseProgram(int program, bool audition);
    void ChooseDevice(int slot);
    // A program change played on the keyboard (data 0-127 selects program data + 1).
    void PlayedProgramChange(int data);
    bool TakeOk();  // false keeps the dialog open
    void TakeCancel();
    void RunDeviceOperation(int text);  // 471-476

private:
    void FillDevices();
    void FillPrograms();
    void StoreEditedName();
    void Audition(int program);
    int track_;
    const DeviceFolder& folder_;
    TrackEngine& engine_;
    std::function<void()> changed_;
    int slot_ = 1;
    int program_ = 0;
    int openingProgram_ = 0;
    bool wide_ = false;
    bool nameEdited_ = false;
    QComboBox* devices_;
    QListWidget* list_;
    QLineEdit* number_;
    QLineEdit* name_;
    QPushButton* width_;
    QCheckBox* copyAll_;
};

// Opens the program dialog of a track (modeless), or for a mixer-line track the modal MIXER.
void ShowProgramDialog(int track, TrackEngine& engine, std::function<void()> changed);

}  // namespace velmora
