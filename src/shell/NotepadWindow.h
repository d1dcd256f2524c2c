#pragma once
// The Notepad (kind 9): the current song's text in an edit field that fills the window, under
// the window's own menu NOTEPADMENU. Every change the user makes goes into the song at once and
// marks it modified; a text the user did not touch stays in the song byte for byte. Closing the
// window only hides it; each song's text comes in when the song becomes current.
#include <string>

#include "shell/KindView.h"

class QMenuBar;
class QPlainTextEdit;

namespace velmora {

class NotepadView : public KindView {
    Q_OBJECT
public:
    explicit NotepadView(int kind);

    QPlainTextEdit* Field() const { return field_; }
    QMenuBar* Menu() const { return menu_; }

    // The commands of NOTEPADMENU (701-707), and Delete (217) routed from the main menu.
    void Command(int id) override;
    void OpenKind() override;
    void PaintKind(QPainter& painter, const QRect& area) override;
    // The current song's text into the field (after a song was loaded or became current).
    void ShowSongText();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FieldChanged();
    void MarkChanged();
    void Insert(const std::string& report);

    QMenuBar* menu_;
    QPlainTextEdit* field_;
    bool showing_ = false;  // the program puts a text in: not the user's change
    int insertedAt_ = 0;    // the last change of the field: where, and how many characters
    int inserted_ = 0;
};

// The Notepad of the running program, or null.
NotepadView* TheNotepad();
// Connects the Notepad to the songs: their texts come into it as they become current.
void ConnectNotepad();

}  // namespace velmora
