#pragma once
// The modeless setup dialogs (keyboard and click) disable the edit windows while they are open
// and take the notes played at the MIDI input: a note entered while one of their pitch fields
// has the focus goes into that field.
#include <QDialog>
#include <QLineEdit>
#include <vector>

namespace velmora {

// From now until ReleasePitchFields: the edit windows disabled, played notes into the focused
// one of `fields`.
void TakePitchFields(QDialog* dialog, std::vector<QLineEdit*> fields);
void ReleasePitchFields(QDialog* dialog);

}  // namespace velmora
