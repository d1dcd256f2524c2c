#pragma once
// NW_PRINT_SETUP, "Notation Print Setup": measures per system, how key changes are shown, the two
// header lines with their texts, and the header font with a sample. OK keeps the choices; Cancel
// puts them back, but a font chosen with "Set Font" stays chosen.
#include <QDialog>
#include <QFont>
#include <functional>
#include <optional>
#include <string>

#include "notation/PrintSettings.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace velmora {

// The header texts filled from the song's name and the track's name ("(Track Name Not
// Specified)" for a track without one), each cut to 31 characters.
void FillHeaderTexts(NotationPrintSettings& settings, const std::string& songName,
                     const std::string& trackName);
// The font the header is printed in, and the record that keeps it.
QFont HeaderQFont(const HeaderFontRecord& record);
HeaderFontRecord HeaderFontOf(const QFont& font);

class NotationPrintSetupDialog : public QDialog {
public:
    // Opening fills the header texts when they need it and clears that need.
    NotationPrintSetupDialog(QWidget* parent, NotationPrintSettings& settings, std::string songName,
                             std::string trackName);

    // The font dialog, starting from a font; nothing when it was cancelled (tests answer it).
    std::function<std::optional<QFont>(const QFont& start)> ChooseFont;
    // "Set Font" as if pressed.
    void SetFont();
    QLineEdit* HeaderEdit(int line) const { return line == 1 ? text1_ : text2_; }

    void accept() override;

private:
    void ShowSample();

    NotationPrintSettings& settings_;
    std::string songName_;
    std::string trackName_;
    QButtonGroup* measures_ = nullptr;
    QButtonGroup* keys_ = nullptr;
    QCheckBox* line1_ = nullptr;
    QCheckBox* line2_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QLabel* sample_ = nullptr;
};

}  // namespace velmora
