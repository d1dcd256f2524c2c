// The Notation Print Setup dialog: the header texts filled on opening, OK keeping the choices,
// Cancel putting them back but keeping a font chosen with Set Font.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>

#include "shell/editors/NotationPrintSetupDialog.h"

namespace velmora {
namespace {

QRadioButton* Radio(QDialog& dialog, const QString& text) {
    for (QRadioButton* b : dialog.findChildren<QRadioButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

TEST(NotationPrintSetupTest, OpeningFillsTheHeaderOnceAndOkKeepsTheChoices) {
    NotationPrintSettings settings;
    NotationPrintSetupDialog first(nullptr, settings, "song.vsg", "");
    EXPECT_FALSE(settings.HeaderTextsNeedFilling);
    EXPECT_EQ(first.HeaderEdit(1)->text(), "song.vsg");
    EXPECT_EQ(first.HeaderEdit(2)->text(), "(Track Name Not Specified)");
    Radio(first, "&4")->setChecked(true);
    Radio(first, "Do &Not Show")->setChecked(true);
    first.HeaderEdit(1)->setText("My Score");
    first.accept();
    EXPECT_EQ(settings.MeasuresPerSystem, 4);
    EXPECT_EQ(settings.KeySignatureDisplay, 0);
    EXPECT_EQ(settings.HeaderText1, "My Score");

    // Filled already: a second opening keeps the texts, and shows the choice kept; measures by
    // content are a choice beside the fixed counts.
    NotationPrintSetupDialog second(nullptr, settings, "other.mid", "Flute");
    EXPECT_EQ(second.HeaderEdit(1)->text(), "My Score");
    EXPECT_TRUE(Radio(second, "&4")->isChecked());
    Radio(second, "&By Content")->setChecked(true);
    second.accept();
    EXPECT_EQ(settings.MeasuresPerSystem, kMeasuresByContent);
    NotationPrintSetupDialog third(nullptr, settings, "other.mid", "Flute");
    EXPECT_TRUE(Radio(third, "&By Content")->isChecked());
}

TEST(NotationPrintSetupTest, CancelAfterSetFontKeepsTheFontAndRestoresTheRest) {
    NotationPrintSettings settings;
    NotationPrintSetupDialog dialog(nullptr, settings, "song.vsg", "Piano");
    dialog.ChooseFont = [](const QFont&) -> std::optional<QFont> {
        QFont font("DejaVu Serif");
        font.setPointSize(18);
        font.setBold(true);
        return font;
    };
    Radio(dialog, "&2")->setChecked(true);
    dialog.HeaderEdit(2)->setText("changed");
    dialog.SetFont();
    dialog.reject();
    EXPECT_EQ(settings.HeaderFont.Face, "DejaVu Serif");
    EXPECT_EQ(settings.HeaderFont.Points, 18);
    EXPECT_EQ(settings.HeaderFont.Weight, 700);
    EXPECT_EQ(settings.MeasuresPerSystem, 3);
    EXPECT_EQ(settings.HeaderText2, "Piano");

    // A cancelled font dialog changes nothing.
    NotationPrintSetupDialog again(nullptr, settings, "song.vsg", "Piano");
    again.ChooseFont = [](const QFont&) -> std::optional<QFont> { return std::nullopt; };
    again.SetFont();
    EXPECT_EQ(settings.HeaderFont.Points, 18);
}

}  // namespace
}  // namespace velmora
