/*
 * Lays out, draws and answers the two-row toolbar along the top of the graphic editors' windows.
 * Arrange turns a window width into a list of control rectangles, and Draw, At and RectOf read
 * that list, so it has to run before them and again when the width changes. The tool values stay
 * with the caller in EditorTools, while track and channel come from the shared editor place. Press
 * changes one of these, asking through replaceable callbacks where a value is needed, and its
 * result tells the window what to show again.
 */
#include "shell/editors/EditorToolbar.h"

#include <QFontMetrics>
#include <QPainter>
#include <cstring>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/Bitmaps.h"
#include "shell/Drawing.h"
#include "shell/editors/EditorBitmaps.h"
#include "shell/tracks/TextDialogs.h"
#include "shell/tracks/ValueDialogs.h"
#include "song/Measures.h"
#include "tracks/TrackColumnAction.h"
#include "tracks/TrackSettings.h"

namespace velmora {
namespace {

constexpr int kButtonWidth = 22;
constexpr int kGap = 4;

QString TextOf(int text) {
    // The length is passed along because a string_view need not end in a zero.
    const std::string_view t = LoadText(text);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// The second arg call searches the string the first one made, so the label itself must hold no
// %1-style marker.
QString Field(int text, int value) {
    return QString("%1 = %2").arg(TextOf(text)).arg(value);
}

std::string TrackName(int track) {
    const TrackRecord& t = Track(track);
    // strnlen stops at the array's size, so a name that fills the whole field without a closing
    // zero is still read within its bounds.
    return std::string(t.Name, strnlen(t.Name, sizeof t.Name));
}

// The bit is the distance from Step1 in the enum, which makes it equal to the number in the
// control's name: Step16 lies 4 after Step1, and 1 << 4 is 16.
int StepBit(ToolbarControl c) {
    return 1 << (static_cast<int>(c) - static_cast<int>(ToolbarControl::Step1));
}

// Relies on Step1 to Step64 standing together and in order in ToolbarControl; a control put
// between them would count as a step value.
bool IsStep(ToolbarControl c) {
    return c >= ToolbarControl::Step1 && c <= ToolbarControl::Step64;
}

// The bitmap of a button and whether it shows pressed.
const char* BitmapOf(ToolbarControl c, const EditorTools& tools, bool& pressed) {
    // Indexed by the distance from Step1, so the names must keep the enum's order.
    static const char* const kSteps[] = {"bmB_Step1Note", "bmB_Step2Note",  "bmB_Step4Note",
                                         "bmB_Step8Note", "bmB_Step16Note", "bmB_Step32Note",
                                         "bmB_Step64Note"};
    // Cleared first, so that controls without a pressed state, such as the data switch and the
    // text fields, come out raised.
    pressed = false;
    if (IsStep(c)) {
        pressed = (tools.Steps.Mask & StepBit(c)) != 0;
        return kSteps[static_cast<int>(c) - static_cast<int>(ToolbarControl::Step1)];
    }
    switch (c) {
        case ToolbarControl::Dot:
            pressed = tools.Steps.Dot;
            return "bmB_StepDotNote";
        case ToolbarControl::Tuplet:
            pressed = tools.Steps.Tuplet;
            return tools.Steps.Tuplet ? "bmTupletOn" : "bmTupletOff";
        case ToolbarControl::Flat:
            pressed = tools.Toggle == Accidental::Flat;
            return "bmB_Flat";
        case ToolbarControl::Natural:
            pressed = tools.Toggle == Accidental::Natural;
            return "bmB_Natural";
        case ToolbarControl::Sharp:
            pressed = tools.Toggle == Accidental::Sharp;
            return "bmB_Sharp";
        case ToolbarControl::Eraser:
            pressed = tools.Tool == EditorTool::Eraser;
            return "bmB_Eraser";
        case ToolbarControl::Pencil:
            pressed = tools.Tool == EditorTool::Pencil;
            return "bmB_Pencil";
        case ToolbarControl::Pointer:
            pressed = tools.Tool == EditorTool::Pointer;
            return "bmB_Pointer";
        case ToolbarControl::Keyboard:
            pressed = tools.Tool == EditorTool::Keyboard;
            return "bmB_Keyboard";
        case ToolbarControl::DataSwitch:
            // This switch shows its state by changing its picture and never looks pressed.
            return tools.JustNote ? "bmJustNote" : "bmAllData";
        default:
            // No bitmap: Draw takes this as the sign to draw the control as a text field.
            return nullptr;
    }
}

Rect RectFrom(const QRect& r) {
    // QRect's right() and bottom() are the last pixels inside, while Rect wants the edges one past
    // them: a button at x 2 and 22 wide has right() 23 and becomes 2 to 24.
    return Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

}  // namespace

QString ToolbarFieldText(ToolbarControl control, const EditorTools& tools) {
    switch (control) {
        case ToolbarControl::Ratio:
            return QString::asprintf("%d : %d", tools.Steps.TupletTop, tools.Steps.TupletBottom);
        case ToolbarControl::OnVelocity:
            return Field(kTextOnVelocity, tools.OnVelocity);
        case ToolbarControl::OffVelocity:
            return Field(kTextOffVelocity, tools.OffVelocity);
        case ToolbarControl::Articulation:
            return Field(kTextArticulation, tools.Articulation) + "%";
        case ToolbarControl::Track:
            // Tracks and channels are kept from 0 and shown from 1, so track 0 reads as 1.
            return Field(kTextTrack, SharedEditorPlace().Track + 1);
        case ToolbarControl::Channel:
            return Field(kTextChannel, SharedEditorPlace().Channel + 1);
        case ToolbarControl::Name: {
            const std::string name = TrackName(SharedEditorPlace().Track);
            return name.empty() ? TextOf(kTextNoTrackName) : QString::fromStdString(name);
        }
        case ToolbarControl::Setup:
            return TextOf(kTextSetup);
        case ToolbarControl::Marker:
            return "M";
        default:
            // Controls drawn from a bitmap have no text.
            return {};
    }
}

ToolbarQuestions ProgramToolbarQuestions() {
    // Setup and InsertMarker stay empty here, since they belong to the single editor; Press does
    // nothing for an empty callback.
    ToolbarQuestions q;
    q.AskValue = [](int caption, int low, int high, int current) {
        return AskValue({std::string(LoadText(caption)), low, high, current, false});
    };
    q.AskTrack = [](int current) -> std::optional<int> {
        // The dialog counts from 1 and the callers from 0. Track 4 is offered as 5, its name is
        // looked up with 5 - 1, and an answer of 8 goes back as 7.
        const std::optional<int> shown = AskNamedValue(
            {std::string(LoadText(kTextTrack)), std::string(LoadText(kTextSelectTrackNumber)), 1,
             kTrackCount, current + 1, [](int n) { return TrackName(n - 1); }});
        if (!shown) return std::nullopt;
        return *shown - 1;
    };
    q.AskName = [](const std::string& name) {
        return AskText(std::string(LoadText(kTextTrackNameLabel)), name, kTrackNameLimit);
    };
    q.AskRatio = [](int top, int bottom) {
        return AskTwoValues({std::string(LoadText(kTextTuplet)), {1, 1}, {64, 64}, {top, bottom}});
    };
    return q;
}

// Places nothing yet: until Arrange runs, At answers None, RectOf an empty rectangle, and Draw
// paints an empty strip.
EditorToolbar::EditorToolbar(ToolbarOptions options) : options_(options) {}

void EditorToolbar::Arrange(int width) {
    // The layout is rebuilt from nothing, so calling this again for a new width leaves no old
    // rectangles behind.
    slots_.clear();
    const QFontMetrics fm(SmallFont());
    // The two lambdas below hold x and y by reference: each placed control moves x on, and setting
    // y later moves both lambdas to the second row.
    int x = 2;
    int y = 0;
    auto button = [&](ToolbarControl c) {
        slots_.push_back({c, QRect(x, y, kButtonWidth, kToolbarRowHeight)});
        x += kButtonWidth;
    };
    // A field as wide as its longest text.
    auto field = [&](ToolbarControl c, const QString& widest) {
        x += kGap;
        // Draw shortens a text to the field's width less 8, so the 10 added here lets the widest
        // text stand in full: 60 pixels of text give a field of 70, with 62 to write in.
        const int w = fm.horizontalAdvance(widest) + 10;
        slots_.push_back({c, QRect(x, y, w, kToolbarRowHeight)});
        x += w;
    };
    // Steps through the enum itself, so Dot must follow Step64 directly. The eight buttons take x
    // from 2 to 2 + 8 * 22 = 178.
    for (ToolbarControl c = ToolbarControl::Step1; c <= ToolbarControl::Dot;
         c = static_cast<ToolbarControl>(static_cast<int>(c) + 1))
        button(c);
    x += kGap;
    button(ToolbarControl::Tuplet);
    // Sized for the widest ratio and not the present one, so the controls after it keep their
    // places when the values change.
    field(ToolbarControl::Ratio, "64 : 64");
    if (options_.Accidentals) {
        x += kGap;
        button(ToolbarControl::Flat);
        button(ToolbarControl::Natural);
        button(ToolbarControl::Sharp);
    }
    field(ToolbarControl::OnVelocity, Field(kTextOnVelocity, 127));
    field(ToolbarControl::OffVelocity, Field(kTextOffVelocity, 127));
    // Articulation ends the first row, or goes to the second when the first has no room for it.
    const QString articulation = Field(kTextArticulation, 100) + "%";
    // Repeats the width that field() would use, gap and margin included. The two sums have to stay
    // alike, or the field could run past the window's edge.
    const bool articulationFirst =
        options_.Articulation && x + kGap + fm.horizontalAdvance(articulation) + 10 <= width;
    if (articulationFirst) field(ToolbarControl::Articulation, articulation);
    // Kept because x starts again for the second row, while the readout's place depends on what
    // the first row has left.
    const int firstRowEnd = x;

    x = 2;
    y = kToolbarRowHeight;
    button(ToolbarControl::Eraser);
    button(ToolbarControl::Pencil);
    button(ToolbarControl::Pointer);
    button(ToolbarControl::Keyboard);
    x += kGap;
    slots_.push_back({ToolbarControl::DataSwitch, QRect(x, y, 34, kToolbarRowHeight)});
    x += 34;
    if (options_.Marker) {
        x += kGap;
        button(ToolbarControl::Marker);
    }
    field(ToolbarControl::Track, Field(kTextTrack, 64));
    field(ToolbarControl::Channel, Field(kTextChannel, 16));
    if (options_.Articulation && !articulationFirst)
        field(ToolbarControl::Articulation, articulation);
    // The name takes what the Setup button and the readout leave, at least the room of the text
    // shown without a name (less when the window is narrower or the readout needs the room);
    // the readout goes at the end of
    // the first row when it fits there, else at the end of the second, else nowhere in the
    // toolbar (the window shows it elsewhere).
    const int setupWidth = options_.Setup ? fm.horizontalAdvance(TextOf(kTextSetup)) + 14 : 0;
    const int readoutWidth = ReadoutWidth();
    const int noName = fm.horizontalAdvance(TextOf(kTextNoTrackName)) + 10;
    x += kGap;
    // What is left for the name, and perhaps the readout, once Setup and its gap and a closing gap
    // are set aside. With width 640, x 300 and a Setup of 50 this is 640 - 300 - 54 - 4 = 282.
    const int room = width - x - (options_.Setup ? setupWidth + kGap : 0) - kGap;
    const bool readoutInFirstRow = width - firstRowEnd - 2 * kGap >= readoutWidth;
    // In the second row the name may shrink to a few characters for the readout.
    const int leastName = std::min(noName, 4 * kButtonWidth);
    // Tried when the first row is too full. With a room of 282, a least name of 88 and a readout
    // of 110, 282 - 88 - 8 = 186 is enough.
    const bool readoutInSecondRow =
        !readoutInFirstRow && room - leastName - 2 * kGap >= readoutWidth;
    // In the same example the name may then use 282 - 118 = 164 pixels.
    const int nameRoom = room - (readoutInSecondRow ? readoutWidth + 2 * kGap : 0);
    const int nameLeast = readoutInSecondRow ? leastName : noName;
    // The name grows to the width of 31 letters M or to its room, whichever is less, and does not
    // fall below one button's width. If 31 M take 250 and the least is 150, a room of 400 gives
    // 250, a room of 120 gives 120, and a room of 10 gives 22.
    const int nameWidth = std::max(std::min(nameLeast, std::max(kButtonWidth, nameRoom)),
                                   std::min(fm.horizontalAdvance(QString(31, 'M')), nameRoom));
    slots_.push_back({ToolbarControl::Name, QRect(x, y, nameWidth, kToolbarRowHeight)});
    x += nameWidth;
    if (options_.Setup) {
        x += kGap;
        slots_.push_back({ToolbarControl::Setup, QRect(x, y, setupWidth, kToolbarRowHeight)});
        x += setupWidth;
    }
    // The readout gets the whole rest of its row. An empty rectangle means no room was found: Draw
    // then leaves the text out and ReadoutRect tells the window so.
    if (readoutInFirstRow)
        readout_ =
            QRect(firstRowEnd + 2 * kGap, 0, width - firstRowEnd - 2 * kGap, kToolbarRowHeight);
    else if (readoutInSecondRow)
        readout_ = QRect(x + 2 * kGap, kToolbarRowHeight, std::max(0, width - x - 2 * kGap),
                         kToolbarRowHeight);
    else
        readout_ = QRect();
}

int EditorToolbar::ReadoutWidth() {
    // The longest readout: a note's end while the pencil stretches it.
    return QFontMetrics(SmallFont()).horizontalAdvance("G#-2 =9999:99:999") + 4;
}

void EditorToolbar::Draw(QPainter& painter, const EditorTools& tools,
                         const QString& readout) const {
    AddEditorBitmaps();
    // The strip is as wide as the picture painted on, whatever width Arrange was given. A painter
    // without a device gives 0.
    const int width = painter.device() != nullptr ? painter.device()->width() : 0;
    painter.fillRect(QRect(0, 0, width, 2 * kToolbarRowHeight + 1), WindowColour());
    painter.setPen(Qt::black);
    // The fill covers rows 0 to 32, and the line closes the toolbar at row 33.
    painter.drawLine(0, 2 * kToolbarRowHeight + 1, width, 2 * kToolbarRowHeight + 1);
    painter.setFont(SmallFont());
    const QFontMetrics fm(SmallFont());
    for (const Slot& slot : slots_) {
        const Rect r = RectFrom(slot.Rect);
        bool pressed = false;
        if (const char* bitmap = BitmapOf(slot.Control, tools, pressed)) {
            const QImage* image = FindBitmap(bitmap);
            // Centres the picture in its button; a bitmap that is not found leaves the offset at
            // 0.
            const int bx = image ? (slot.Rect.width() - image->width()) / 2 : 0;
            const int by = image ? (slot.Rect.height() - image->height()) / 2 : 0;
            // A pressed button's picture sits one pixel further right and down, which makes it
            // look pushed in.
            if (pressed)
                PressedButton(&painter, r, bx + 1, by + 1, bitmap, false, true);
            else
                RaisedButton(&painter, r, QPoint(bx, by), bitmap, true);
            continue;
        }
        const QString text = ToolbarFieldText(slot.Control, tools);
        // Held in a named variable because TextButton gets a view into these bytes, which must
        // live until the call is over.
        const QByteArray utf8 = fm.elidedText(text, Qt::ElideRight, slot.Rect.width() - 8).toUtf8();
        TextButton(&painter, r, 4, (kToolbarRowHeight - fm.height()) / 2,
                   std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), true,
                   slot.Control == ToolbarControl::Setup);
    }
    if (!readout_.isEmpty()) {
        painter.setPen(Qt::black);
        painter.drawText(readout_, Qt::AlignLeft | Qt::AlignVCenter, readout);
    }
}

void DrawReadoutBox(QPainter& painter, const QRect& box, const QString& readout) {
    painter.fillRect(box, WindowColour());
    painter.setPen(Qt::black);
    // A one-pixel pen draws a QRect's right and bottom lines one pixel outside it, so the frame is
    // drawn one smaller to stay inside the box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setFont(SmallFont());
    painter.drawText(box.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, readout);
}

ToolbarControl EditorToolbar::At(QPoint point) const {
    for (const Slot& slot : slots_)
        if (slot.Rect.contains(point)) return slot.Control;
    // The point lies in a gap, beside the controls or on the readout, which has no slot.
    return ToolbarControl::None;
}

// Empty for a control this toolbar was not given, such as Flat without the Accidentals option.
QRect EditorToolbar::RectOf(ToolbarControl control) const {
    for (const Slot& slot : slots_)
        if (slot.Control == control) return slot.Rect;
    return {};
}

// Changes the tools, the shared place or the track's name, and returns which of them it was. A
// missing callback, a cancelled dialog or a refused answer changes nothing and returns Nothing.
ToolbarChange EditorToolbar::Press(ToolbarControl control, bool shift, EditorTools& tools,
                                   const ToolbarQuestions& questions) const {
    // Shared by both velocities. The value is written only after an answer has come, so cancelling
    // keeps the old one.
    auto askVelocity = [&](int caption, int& value) {
        if (!questions.AskValue) return ToolbarChange::Nothing;
        const std::optional<int> v = questions.AskValue(caption, 1, 127, value);
        if (!v) return ToolbarChange::Nothing;
        // Clamped although the limits went with the question, since a replaced callback may answer
        // outside them.
        value = ClampVelocity(*v);
        return ToolbarChange::Tools;
    };
    if (IsStep(control)) {
        PressStepValue(tools, StepBit(control), shift);
        return ToolbarChange::Tools;
    }
    switch (control) {
        case ToolbarControl::Dot:
            PressDot(tools);
            return ToolbarChange::Tools;
        case ToolbarControl::Tuplet:
            PressTuplet(tools);
            return ToolbarChange::Tools;
        case ToolbarControl::Ratio: {
            if (!questions.AskRatio) return ToolbarChange::Nothing;
            const auto ratio = questions.AskRatio(tools.Steps.TupletTop, tools.Steps.TupletBottom);
            if (!ratio) return ToolbarChange::Nothing;
            SetTupletRatio(tools, ratio->first, ratio->second);
            return ToolbarChange::Tools;
        }
        case ToolbarControl::Flat:
            PressAccidental(tools, Accidental::Flat);
            return ToolbarChange::Tools;
        case ToolbarControl::Natural:
            PressAccidental(tools, Accidental::Natural);
            return ToolbarChange::Tools;
        case ToolbarControl::Sharp:
            PressAccidental(tools, Accidental::Sharp);
            return ToolbarChange::Tools;
        case ToolbarControl::OnVelocity:
            return askVelocity(kTextOnVelocity, tools.OnVelocity);
        case ToolbarControl::OffVelocity:
            return askVelocity(kTextOffVelocity, tools.OffVelocity);
        case ToolbarControl::Articulation: {
            if (!questions.AskValue) return ToolbarChange::Nothing;
            const std::optional<int> v =
                questions.AskValue(kTextArticulation, 1, 100, tools.Articulation);
            if (!v) return ToolbarChange::Nothing;
            tools.Articulation = std::clamp(*v, 1, 100);
            return ToolbarChange::Tools;
        }
        case ToolbarControl::Eraser:
            tools.Tool = EditorTool::Eraser;
            return ToolbarChange::Tools;
        case ToolbarControl::Pencil:
            tools.Tool = EditorTool::Pencil;
            return ToolbarChange::Tools;
        case ToolbarControl::Pointer:
            tools.Tool = EditorTool::Pointer;
            return ToolbarChange::Tools;
        case ToolbarControl::Keyboard:
            tools.Tool = EditorTool::Keyboard;
            return ToolbarChange::Tools;
        case ToolbarControl::DataSwitch:
            tools.JustNote = !tools.JustNote;
            return ToolbarChange::Tools;
        case ToolbarControl::Track: {
            if (!questions.AskTrack) return ToolbarChange::Nothing;
            const std::optional<int> t = questions.AskTrack(SharedEditorPlace().Track);
            // The answer becomes a track index, so one outside 0 to kTrackCount - 1 is dropped and
            // not clamped to some other track.
            if (!t || *t < 0 || *t >= kTrackCount) return ToolbarChange::Nothing;
            ChooseEditorTrack(*t);
            return ToolbarChange::Place;
        }
        case ToolbarControl::Channel: {
            if (!questions.AskValue) return ToolbarChange::Nothing;
            const std::optional<int> c =
                questions.AskValue(kTextChannel, 1, 16, SharedEditorPlace().Channel + 1);
            if (!c) return ToolbarChange::Nothing;
            // Back from the shown 1-16 to the stored 0-15.
            ChooseEditorChannel(*c - 1);
            return ToolbarChange::Place;
        }
        case ToolbarControl::Name: {
            if (!questions.AskName) return ToolbarChange::Nothing;
            // Read once before the question, so the new name goes to the track whose old name was
            // offered.
            const int track = SharedEditorPlace().Track;
            const std::optional<std::string> name = questions.AskName(TrackName(track));
            if (!name) return ToolbarChange::Nothing;
            SetTrackName(track, *name);
            return ToolbarChange::Song;
        }
        case ToolbarControl::Setup:
            // The result stays Nothing whatever the callback does, so redrawing after it is up to
            // the callback.
            if (questions.Setup) questions.Setup();
            return ToolbarChange::Nothing;
        case ToolbarControl::Marker:
            if (questions.InsertMarker) questions.InsertMarker();
            return ToolbarChange::Nothing;
        default:
            return ToolbarChange::Nothing;
    }
}

}  // namespace velmora
