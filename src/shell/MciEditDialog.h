#pragma once
// The MCI command editor MCIEDIT ("Add MCI Commands"), modal, opened by the Markers window's
// "Add MCI": a command chosen by its radio button, its controls enabled, the command string
// composed from them (media/MciComposer), and "&Add Event" inserting the string as an MCI marker
// at the time in the time fields.
#include <QDialog>
#include <functional>
#include <map>

#include "media/MciComposer.h"
#include "song/TimeBase.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace velmora {

class MciEditDialog : public QDialog {
    Q_OBJECT
public:
    MciEditDialog(QWidget* parent, SongPosition at);

    QWidget* Control(int id) const;
    // The controls' states as the composer reads them.
    MciControls Controls() const;
    // Chooses a command as its radio button does.
    void Choose(MciCommandChoice command);
    // "&Add Event": the index of the marker added, or -1 (the reason shown).
    int AddEvent();
    int Added() const { return added_; }
    int LastAdded() const { return lastAdded_; }

    void done(int result) override;
    // Message 165, asked when the dialog closes with a string not added: true discards it. A
    // message box by default.
    void SetDiscardQuestion(std::function<bool()> ask) { askDiscard_ = std::move(ask); }

private:
    void Compose();
    void EnableControls();
    void TimeFromPosition();
    void PositionFromTime();
    QLineEdit* Field(int id) const;
    QCheckBox* Check(int id) const;

    QButtonGroup* commands_;
    QLineEdit* string_;
    QLabel* count_;
    QComboBox* deviceType_;
    QComboBox* recordType_;
    QComboBox* alias_;
    QComboBox* other_;
    std::map<int, QWidget*> controls_;
    std::function<bool()> askDiscard_;
    MciCommandChoice command_ = MciCommandChoice::Open;
    bool aliasPicked_ = false;
    bool composing_ = false;
    bool unsent_ = false;
    int added_ = 0;
    int lastAdded_ = -1;
};

// Opens the editor at a position; the index of the last marker it added, or -1.
int OpenMciEditor(QWidget* parent, SongPosition at);

}  // namespace velmora
