/*
 * Puts questions to the user as message boxes and file dialogs over the main window and turns the
 * outcome into plain answers; backing out comes back as Cancel, false or an empty optional. The
 * file dialogs take their filters from string table entries that DialogFilters expands, one filter
 * per name and pattern pair, in table order. That order matters: the open filter number and the
 * save type are positions in this list, and FilterPosition turns what the dialog reports back into
 * such a position.
 */
#include "shell/DesktopQuestions.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <cctype>

#include "files/FileCommands.h"
#include "files/SongPaths.h"
#include "resources/StringTable.h"
#include "shell/ErrorBox.h"
#include "shell/Windows.h"

namespace velmora {

namespace {

// The length is passed along because a view can be a slice of a filter table, with no terminating
// zero at its end.
QString Qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}
QString Text(int id) {
    return Qs(LoadText(id));
}

// One pattern of a table as the dialog matches it: the pattern as written, then the same in
// either case. The save dialog gives a typed name the extension of a type's first pattern.
QString DialogPattern(std::string_view pattern) {
    if (pattern == "*.*") return "*";
    QString matched;
    bool letters = false;
    for (const char c : pattern) {
        // The cast comes first because std::isalpha and std::tolower are undefined for negative
        // char values. Bytes from 0x80 up stay out of the letter test, whose result there depends
        // on the locale.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80 && std::isalpha(u)) {
            matched += '[';
            matched += QChar(std::tolower(u));
            matched += QChar(std::toupper(u));
            matched += ']';
            letters = true;
        } else {
            matched += QChar::fromLatin1(c);
        }
    }
    // "*.vsg" gives "*.vsg *.[vV][sS][gG]". Without letters the two forms would be equal, so "*.1"
    // is returned once.
    return letters ? Qs(pattern) + ' ' + matched : matched;
}

// The name the dialog shows for a filter whose patterns are hidden.
QString ShownName(const QString& filter) {
    // The cut is at the last " (" because the readable patterns have parentheses of their own:
    // "Songs (*.a) (*.a *.[aA])" becomes "Songs (*.a)".
    const qsizetype open = filter.lastIndexOf(" (");
    return open < 0 ? filter : filter.left(open);
}

}  // namespace

// Tries the full text first, as the more exact match; among filters with the same shown name the
// first one wins.
int FilterPosition(const QStringList& filters, const QString& filter) {
    const int full = static_cast<int>(filters.indexOf(filter));
    if (full >= 0) return full;
    for (int i = 0; i < filters.size(); ++i) {
        if (ShownName(filters[i]).trimmed() == filter.trimmed()) return i;
    }
    return -1;
}

namespace {

// A filter's name without the extensions the table writes after it ("Songs .vsg.mid.mff.rmi",
// "MIDI Files *.mid*.mff"): the dialog lists the patterns in its own way.
QString NameWithoutExtensions(std::string_view name) {
    // Strips from the end up to the first ordinary word. One word is kept in any case, so a name
    // that is nothing but ".mid" is not emptied.
    QStringList words = Qs(name).split(' ', Qt::SkipEmptyParts);
    while (words.size() > 1 && (words.back().startsWith('.') || words.back().startsWith("*.")))
        words.removeLast();
    return words.join(' ');
}

}  // namespace

// Cuts the table at its separator and pairs the parts up: "Songs|*.a;*.b|" gives "Songs" and
// "*.a;*.b", hence one filter. An empty table is turned away before back(), which needs a
// character.
QStringList DialogFilters(std::string_view table, std::string_view besideMidi) {
    QStringList filters;
    if (table.empty()) return filters;
    const char separator = table.back();
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start < table.size()) {
        const std::size_t end = table.find(separator, start);
        if (end == std::string_view::npos) break;
        parts.push_back(table.substr(start, end - start));
        start = end + 1;
    }
    // Even parts are names, odd parts their patterns. A last name without patterns is dropped,
    // while a pair whose patterns are empty still takes its place, so filter n belongs to pair n.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        QStringList shown;
        QStringList patterns;
        auto add = [&](std::string_view pattern) {
            shown << (pattern == "*.*" ? QString("*") : Qs(pattern).toLower());
            patterns << DialogPattern(pattern);
        };
        std::string_view rest = parts[i + 1];
        while (!rest.empty()) {
            // At the last pattern find gives npos, which the minimum turns into the length of the
            // rest. An empty pattern, as between two semicolons, is skipped.
            const std::size_t end = std::min(rest.find(';'), rest.size());
            if (end > 0) {
                add(rest.substr(0, end));
                if (!besideMidi.empty() && Qs(rest.substr(0, end)).toLower() == "*.mid")
                    add(besideMidi);
            }
            // Steps over the semicolon but not past the end: with "*.b" left, end is 3 and 3
            // characters go, not 4, since remove_prefix beyond the size is undefined.
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        filters << NameWithoutExtensions(parts[i]) + " (" + shown.join(' ') + ") (" +
                       patterns.join(' ') + ")";
    }
    return filters;
}

void DesktopQuestions::Message(const std::string& caption, const std::string& text) {
    // Only errors carry the error caption; the others are notices under the program's name.
    if (caption == LoadText(kTextErrorCaption))
        ShowWarningBox({caption, text});
    else
        ShowInformationBox({caption, text});
}

// Whatever is neither Yes nor No counts as Cancel, which includes leaving the box with Escape.
SaveAnswer DesktopQuestions::AskSaveChanges(const std::string& caption, const std::string& text) {
    const auto answer =
        QMessageBox::question(KindWidget(kMainWindow), Qs(caption), Qs(text),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return answer == QMessageBox::Yes  ? SaveAnswer::Yes
           : answer == QMessageBox::No ? SaveAnswer::No
                                       : SaveAnswer::Cancel;
}

// The buttons are added one by one to carry texts from the string table, so the answer is found by
// comparing clickedButton with their pointers, not from exec's result. The box owns the buttons.
CloseAllAnswer DesktopQuestions::AskCloseAll(const std::string& songName) {
    QMessageBox box(
        QMessageBox::Question, Text(kTextCloseAllCaption),
        Text(kTextCloseAllQuestion) + "\n" + Qs(songName) + "\n" + Text(kTextCloseAllBeforeClosing),
        QMessageBox::NoButton, KindWidget(kMainWindow));
    QPushButton* yes = box.addButton(Text(kTextYes), QMessageBox::YesRole);
    QPushButton* no = box.addButton(Text(kTextNo), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(Text(kTextCancel), QMessageBox::RejectRole);
    QPushButton* ignore = box.addButton(Text(kTextIgnoreAll), QMessageBox::DestructiveRole);
    box.setDefaultButton(yes);
    // Escape and closing the window act as a click on cancel, which reaches the last return.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) return CloseAllAnswer::Yes;
    if (box.clickedButton() == no) return CloseAllAnswer::No;
    if (box.clickedButton() == ignore) return CloseAllAnswer::IgnoreAll;
    return CloseAllAnswer::Cancel;
}

bool DesktopQuestions::AskOkCancel(const std::string& caption, const std::string& text) {
    return QMessageBox::warning(KindWidget(kMainWindow), Qs(caption), Qs(text),
                                QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

// FilterIndex counts from 1 on the way in and out: 2 selects filters[1], and a chosen filters[1]
// comes back as 1 + 1. A number outside the list leaves the dialog's own initial filter.
std::optional<OpenChoice> DesktopQuestions::AskOpenPath(const OpenRequest& request) {
    QFileDialog dialog(KindWidget(kMainWindow), Text(kTextOpenTitle), Qs(request.Directory));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);  // the patterns spell out both cases
    const QStringList filters = DialogFilters(LoadText(kTextOpenFilters), kKaraokePattern);
    dialog.setNameFilters(filters);
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.FilterIndex - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    OpenChoice choice;
    choice.Path = dialog.selectedFiles().first().toStdString();
    choice.FilterIndex = FilterPosition(filters, dialog.selectedNameFilter()) + 1;
    // A filter that is not found gives -1 + 1 = 0, below the first valid number.
    if (choice.FilterIndex < 1) choice.FilterIndex = 1;
    return choice;
}

// SaveType's values serve as positions in the save filter table both ways: request.Type picks the
// initial filter, and typeOf casts the chosen position back. A type added or moved needs the same
// change in the table's pairs.
std::optional<SaveAsChoice> DesktopQuestions::AskSaveAsPath(const SaveAsRequest& request) {
    QFileDialog dialog(KindWidget(kMainWindow), Text(kTextSaveTitle), Qs(request.Directory));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // the name must follow the type
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = DialogFilters(LoadText(kTextSaveFilters));
    dialog.setNameFilters(filters);
    const int first = static_cast<int>(request.Type);
    if (first >= 0 && first < filters.size()) dialog.selectNameFilter(filters[first]);
    dialog.selectFile(Qs(request.InitialName));
    // A filter that is not found counts as type 0. The lambda refers to filters, so its copies
    // must not outlive this call.
    auto typeOf = [&filters](const QString& filter) {
        const int i = FilterPosition(filters, filter);
        return static_cast<SaveType>(i < 0 ? 0 : i);
    };
    // A change of type rewrites the name's extension.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog, typeOf](const QString& filter) {
            const QStringList chosen = dialog.selectedFiles();
            if (chosen.isEmpty()) return;
            // The bare file name is handed back, because selectFile with a full path would also
            // set the dialog's directory.
            const std::string name = QFileInfo(chosen.first()).fileName().toStdString();
            dialog.selectFile(Qs(WithExtension(name, ExtensionOfSaveType(typeOf(filter)))));
        });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    SaveAsChoice choice;
    choice.Type = typeOf(dialog.selectedNameFilter());
    choice.Path = dialog.selectedFiles().first().toStdString();
    return choice;
}

// Title and filters come from the request, so the dialog knows no export format. The chosen filter
// is not reported; the caller gets the path alone.
std::optional<std::string> DesktopQuestions::AskExportPath(const ExportRequest& request) {
    QFileDialog dialog(KindWidget(kMainWindow), Text(request.TitleText), Qs(request.Directory));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // as Save As shows it
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(DialogFilters(LoadText(request.FiltersText)));
    dialog.selectFile(Qs(request.InitialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace velmora
