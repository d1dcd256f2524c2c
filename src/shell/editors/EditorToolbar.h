#pragma once
// The toolbar of the graphic editors: two rows 16 pixels high across the top of the window.
// First row: the step values whole ... sixty-fourth, the dot, the tuplet with its ratio
// "%d : %d", the flat, natural and sharp toggles, On Velocity and Off Velocity (and Articulation
// in the Piano Roll), then the readout of the mouse's place. Second row: the eraser, pencil,
// pointer and keyboard tools, the All Data / Just Note switch, Track, Channel, the track's name
// and "Setup". It draws into the window's picture and takes the window's clicks; a field opens
// its dialog through the questions, which tests replace.
#include <QRect>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editors/EditContext.h"

class QPainter;

namespace velmora {

enum class ToolbarControl {
    None,
    Step1,
    Step2,
    Step4,
    Step8,
    Step16,
    Step32,
    Step64,
    Dot,
    Tuplet,
    Ratio,
    Flat,
    Natural,
    Sharp,
    OnVelocity,
    OffVelocity,
    Articulation,
    Eraser,
    Pencil,
    Pointer,
    Keyboard,
    DataSwitch,
    Track,
    Channel,
    Name,
    Setup,
    Marker,  // the Piano Roll's marker button
};

inline constexpr int kToolbarRowHeight = 16;

struct ToolbarQuestions {
    // The value dialog titled with text `caption`.
    std::function<std::optional<int>(int caption, int low, int high, int current)> AskValue;
    // The track-number dialog (tracks 0-63, shown from 1).
    std::function<std::optional<int>(int current)> AskTrack;
    // "Track Name:" (698), 31 characters.
    std::function<std::optional<std::string>(const std::string& name)> AskName;
    // "Tuplet" (260), both values 1-64.
    std::function<std::optional<std::pair<int, int>>(int top, int bottom)> AskRatio;
    // "Setup": the editor's own setup dialog.
    std::function<void()> Setup;
    // The marker button: a marker at the editor's place.
    std::function<void()> InsertMarker;
};

// The program's dialogs.
ToolbarQuestions ProgramToolbarQuestions();

// What a press changed.
enum class ToolbarChange {
    Nothing,
    Tools,  // the toolbar's own values: redraw it and the cursor
    Place,  // the track or channel: every editor shows it again
    Song,   // the track's name: the windows that show it
};

// Which controls an editor's toolbar has beyond the common ones.
struct ToolbarOptions {
    bool Accidentals = true;    // the Notation Editor's flat, natural and sharp
    bool Articulation = false;  // the Piano Roll's "Articulation = 100%"
    bool Setup = true;          // the Notation Editor's "Setup"
    bool Marker = false;        // the Piano Roll's marker button
};

class EditorToolbar {
public:
    explicit EditorToolbar(ToolbarOptions options = {});

    // Places the controls in a window `width` pixels wide.
    void Arrange(int width);
    void Draw(QPainter& painter, const EditorTools& tools, const QString& readout) const;
    ToolbarControl At(QPoint point) const;
    QRect RectOf(ToolbarControl control) const;
    // The area the readout is written in; empty when the toolbar has no room for it (the
    // window then shows it in a box of its own, DrawReadoutBox).
    QRect ReadoutRect() const { return readout_; }
    // The pixels the longest readout takes.
    static int ReadoutWidth();

    // A click on a control, with Shift or not.
    ToolbarChange Press(ToolbarControl control, bool shift, EditorTools& tools,
                        const ToolbarQuestions& questions) const;

private:
    struct Slot {
        ToolbarControl Control;
        QRect Rect;
    };
    ToolbarOptions options_;
    std::vector<Slot> slots_;
    QRect readout_;
};

// The readout in a box of the window colour, where a window shows it outside the toolbar.
void DrawReadoutBox(QPainter& painter, const QRect& box, const QString& readout);

// The field texts: "On Velocity = 80", "3 : 2", the track's name or "(Track Name Not Specified)".
QString ToolbarFieldText(ToolbarControl control, const EditorTools& tools);

}  // namespace velmora
