#pragma once
// KEY_SIGNATURE: modal. The list holds the fifteen keys, sharps first; the texts under it name
// the chosen key's major and minor. OK checks the measures and stores the key in the range.
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;

namespace velmora {

class KeySignatureDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeySignatureDialog(QWidget* parent);
    void accept() override;

private:
    void ShowNames();

    QListWidget* list_ = nullptr;
    QLabel* major_ = nullptr;
    QLabel* minor_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
};

}  // namespace velmora
