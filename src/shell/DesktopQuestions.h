#pragma once
// The song list's questions on the desktop: message boxes, the save check, the Close All
// dialog, the Open, Save As and export file dialogs.
#include <QStringList>
#include <string>
#include <string_view>

#include "files/SongSlots.h"
#include "resources/TextIds.h"

namespace velmora {

class DesktopQuestions : public SongQuestions {
public:
    void Message(const std::string& caption, const std::string& text) override;
    SaveAnswer AskSaveChanges(const std::string& caption, const std::string& text) override;
    CloseAllAnswer AskCloseAll(const std::string& songName) override;
    bool AskOkCancel(const std::string& caption, const std::string& text) override;
    std::optional<OpenChoice> AskOpenPath(const OpenRequest& request) override;
    std::optional<SaveAsChoice> AskSaveAsPath(const SaveAsRequest& request) override;
    std::optional<std::string> AskExportPath(const ExportRequest& request) override;
};

// A filter table of the string table ("Name *.a|*.a;*.b|Other|*.c|", the last character is the
// separator) as file dialog filters: the name without the extensions written after it, the
// patterns as the user reads them, then the patterns the dialog matches
// ("Name (*.a *.b) (*.a *.[aA] *.b *.[bB])"; the dialog shows what stands before the last
// parentheses). Names on Linux have a case, the tables' extensions do not: the patterns match
// either case, and "*.*" matches every file, also one without a dot. besideMidi, when given, is
// a pattern added wherever the table lists "*.mid".
QStringList DialogFilters(std::string_view table, std::string_view besideMidi = {});
// Karaoke files are MIDI files under their own extension: the Open dialog shows them too.
inline constexpr std::string_view kKaraokePattern = "*.kar";
// The place of a filter in filters, given as the dialog reports it: its full text, or only the
// name the dialog shows when the patterns are hidden; -1 when it is none of them.
int FilterPosition(const QStringList& filters, const QString& filter);

}  // namespace velmora
