/*
 * Builds the print setup dialog over a settings record that the caller owns, and converts between
 * that record's header font and a QFont. The constructor brings the record into shape first and
 * then loads the controls from it; accept() reads the controls back into it. The font takes
 * another path: SetFont writes it to the record as soon as it is chosen, and the sample is drawn
 * from the record. The dialog holds the record by reference, so the record must outlive it.
 */
#include "shell/editors/NotationPrintSetupDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "notation/draw/ScoreExport.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"

namespace velmora {
namespace {

constexpr const char* kDefaultHeaderFace = "DejaVu Sans";
constexpr int kDefaultHeaderPoints = 12;

QString Shown(const std::string& text) {
    return QString::fromStdString(HeaderText(text, false));
}

// The id is the setting's own value, not a running index, so accept() can store checkedId()
// without a table.
QRadioButton* AddChoice(QButtonGroup* group, QLayout* layout, const char* text, int id) {
    auto* button = new QRadioButton(QString::fromUtf8(text));
    group->addButton(button, id);
    layout->addWidget(button);
    return button;
}

}  // namespace

// Only the track's text is made with true. The File Name and Track Name buttons make their texts
// with the same flags, so pressing them brings back what was filled in here.
void FillHeaderTexts(NotationPrintSettings& settings, const std::string& songName,
                     const std::string& trackName) {
    settings.HeaderText1 = HeaderText(songName, false);
    settings.HeaderText2 = HeaderText(trackName, true);
}

// An empty face or a size of 0 or less falls back to the defaults. Weights from 700 up become bold
// and the rest regular, so a record of 600 shows regular.
QFont HeaderQFont(const HeaderFontRecord& record) {
    QFont font(QString::fromStdString(record.Face.empty() ? kDefaultHeaderFace : record.Face));
    font.setPointSize(record.Points > 0 ? record.Points : kDefaultHeaderPoints);
    font.setBold(record.Weight >= 700);
    font.setItalic(record.Italic);
    return font;
}

// pointSize() is -1 for a font sized in pixels, and such a font is recorded with the default 12
// points. The weight is kept only as 700 or 400, the two sides of HeaderQFont's test.
HeaderFontRecord HeaderFontOf(const QFont& font) {
    HeaderFontRecord record;
    record.Face = font.family().toStdString();
    record.Points = font.pointSize() > 0 ? font.pointSize() : kDefaultHeaderPoints;
    record.Weight = font.bold() ? 700 : 400;
    record.Italic = font.italic();
    return record;
}

NotationPrintSetupDialog::NotationPrintSetupDialog(QWidget* parent, NotationPrintSettings& settings,
                                                   std::string songName, std::string trackName)
    : QDialog(parent),
      settings_(settings),
      songName_(std::move(songName)),
      trackName_(std::move(trackName)) {
    setObjectName("NW_PRINT_SETUP");
    setWindowTitle("Notation Print Setup");
    // Filling and clearing happen on opening, not on OK, so a cancelled dialog also leaves the
    // texts filled and the flag off.
    if (settings_.HeaderTextsNeedFilling) {
        FillHeaderTexts(settings_, songName_, trackName_);
        settings_.HeaderTextsNeedFilling = false;
    }
    // The record is checked before a control reads it. button() returns null for an id without a
    // button, so MeasuresPerSystem must be 2, 3, 4 or kMeasuresByContent, and KeySignatureDisplay
    // 0, 1 or 2.
    CheckPrintSetup(settings_);

    auto* measuresBox = new QGroupBox("Select Measures Per System");
    auto* measuresRow = new QHBoxLayout(measuresBox);
    measures_ = new QButtonGroup(this);
    AddChoice(measures_, measuresRow, "&2", 2);
    AddChoice(measures_, measuresRow, "&3", 3);
    AddChoice(measures_, measuresRow, "&4", 4);
    AddChoice(measures_, measuresRow, std::string(LoadText(kTextMeasuresByContent)).c_str(),
              kMeasuresByContent);
    measures_->button(settings_.MeasuresPerSystem)->setChecked(true);

    auto* keysBox = new QGroupBox("Select Key Signatures Display");
    auto* keysColumn = new QVBoxLayout(keysBox);
    keys_ = new QButtonGroup(this);
    AddChoice(keys_, keysColumn, "Do &Not Show", 0);
    AddChoice(keys_, keysColumn, "Show &Text Only", 1);
    AddChoice(keys_, keysColumn, "Show Text and &Graphics", 2);
    keys_->button(settings_.KeySignatureDisplay)->setChecked(true);

    auto* headerBox = new QGroupBox("Select Header Text Options");
    auto* header = new QGridLayout(headerBox);
    line1_ = new QCheckBox("&Line 1:");
    line2_ = new QCheckBox("L&ine 2:");
    line1_->setChecked(settings_.HeaderLine1On);
    line2_->setChecked(settings_.HeaderLine2On);
    text1_ = new QLineEdit(Shown(settings_.HeaderText1));
    text2_ = new QLineEdit(Shown(settings_.HeaderText2));
    for (QLineEdit* edit : {text1_, text2_}) edit->setMaxLength(kPrintHeaderTextLength);
    auto* fileName = new QPushButton("&File Name");
    auto* trackButton = new QPushButton("&Track Name");
    auto* setFont = new QPushButton("&Set Font");
    // Push buttons in a QDialog are auto-default, so without this Enter could press one of these
    // instead of OK.
    for (QPushButton* b : {fileName, trackButton, setFont}) b->setAutoDefault(false);
    sample_ = new QLabel;
    sample_->setObjectName("SampleHeaderText");
    sample_->setFrameShape(QFrame::Box);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumHeight(48);
    header->addWidget(line1_, 0, 0);
    header->addWidget(text1_, 0, 1);
    header->addWidget(fileName, 0, 2);
    header->addWidget(line2_, 1, 0);
    header->addWidget(text2_, 1, 1);
    header->addWidget(trackButton, 1, 2);
    header->addWidget(sample_, 2, 0, 1, 2);
    header->addWidget(setFont, 2, 2);

    connect(fileName, &QPushButton::clicked, this, [this] { text1_->setText(Shown(songName_)); });
    connect(trackButton, &QPushButton::clicked, this,
            [this] { text2_->setText(QString::fromStdString(HeaderText(trackName_, true))); });
    connect(setFont, &QPushButton::clicked, this, [this] { SetFont(); });

    auto* buttons = new QDialogButtonBox;
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(measuresBox);
    top->addWidget(keysBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(headerBox);
    layout->addWidget(buttons);

    // The dialog is reached through a member so that a caller can replace it. getFont returns a
    // font even when cancelled, so only ok tells the two cases apart.
    ChooseFont = [this](const QFont& start) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, start, this, "Font");
        if (!ok) return std::nullopt;
        return font;
    };
    ShowSample();
}

void NotationPrintSetupDialog::SetFont() {
    if (!ChooseFont) return;
    const std::optional<QFont> font = ChooseFont(HeaderQFont(settings_.HeaderFont));
    if (!font) return;  // a cancel changes nothing
    settings_.HeaderFont = HeaderFontOf(*font);
    ShowSample();
}

void NotationPrintSetupDialog::ShowSample() {
    sample_->setFont(HeaderQFont(settings_.HeaderFont));
    sample_->setText(QString::fromUtf8(std::string(LoadText(kTextSampleHeader)).c_str()));
}

// The record is complete and checked before QDialog::accept closes the dialog, so whoever waits
// for the result reads finished settings.
void NotationPrintSetupDialog::accept() {
    settings_.MeasuresPerSystem = measures_->checkedId();
    settings_.KeySignatureDisplay = keys_->checkedId();
    settings_.HeaderLine1On = line1_->isChecked();
    settings_.HeaderLine2On = line2_->isChecked();
    settings_.HeaderText1 = text1_->text().toStdString();
    settings_.HeaderText2 = text2_->text().toStdString();
    CheckPrintSetup(settings_);
    QDialog::accept();
}

}  // namespace velmora
