#pragma once
// The number dialogs: CVALUE (one value with its scroll bar, "-" for none where the caller
// allows it), DBL_VALUE (two values, the scroll bar acting on the focused one) and
// CHANGE_VALUE_NAME (a number whose name is shown beside it as it changes). Each returns
// nothing when cancelled; Cancel always closes and leaves the caller's values alone.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <utility>

class QLabel;
class QLineEdit;
class QScrollBar;

namespace velmora {

struct ValueRequest {
    std::string Caption;  // the group's text ("Program Number", "Track Volume", ...)
    int Low = 0;
    int High = 127;
    int Current = 0;
    bool NoneAllowed = false;  // "-" stands for Low
};

class ValueDialog : public QDialog {
    Q_OBJECT
public:
    ValueDialog(const ValueRequest& request, QWidget* parent);
    QLineEdit* Field() const { return field_; }
    QScrollBar* Bar() const { return bar_; }
    // OK: the value, or nothing (a beep, the previous value back and selected).
    std::optional<int> Take();
    int Value() const { return value_; }

private:
    void Show(int value);
    ValueRequest request_;
    QLineEdit* field_;
    QScrollBar* bar_;
    int value_;
};

std::optional<int> AskValue(const ValueRequest& request);

struct TwoValueRequest {
    std::string Label;
    std::pair<int, int> Low{1, 1};
    std::pair<int, int> High{64, 64};
    std::pair<int, int> Current{1, 1};
};
std::optional<std::pair<int, int>> AskTwoValues(const TwoValueRequest& request);

struct NamedValueRequest {
    std::string Caption;  // the dialog's caption
    std::string Group;    // "Select Track Number", "Select Controller Number"
    int Low = 0;
    int High = 127;
    int Current = 0;
    std::function<std::string(int)> NameOf;
};
std::optional<int> AskNamedValue(const NamedValueRequest& request);

}  // namespace velmora
