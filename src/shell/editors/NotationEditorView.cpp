/*
 * Shows the chosen track on two staves over a time axis, with toolbar, markers and ruler above.
 * Painting, hit tests and mouse places go through ShownScoreNow, which keeps a built score and
 * compares the song's change count to decide whether to reuse it, rebuild some measures or build
 * it all. Edits made here report their measures through SongChanged, which lets the next build
 * stay small. Selection, playing measure and drags are laid over the finished picture. Track and
 * scroll start live in a place shared with other editors, so moves pass in both directions.
 */
#include "shell/editors/NotationEditorView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "editors/EditorZoom.h"
#include "editors/NotationEdit.h"
#include "notation/PitchSpelling.h"
#include "notation/draw/ColumnSpacing.h"
#include "notation/draw/HeadHit.h"
#include "notation/draw/NotationFont.h"
#include "notation/draw/NotationPainter.h"
#include "notation/draw/ScoreDrawing.h"
#include "notation/draw/ScoreSource.h"
#include "resources/StringTable.h"
#include "shell/Drawing.h"
#include "shell/PlayedInput.h"
#include "shell/ScrollKeys.h"
#include "shell/ShellCalls.h"
#include "shell/Windows.h"
#include "shell/editors/EditorBitmaps.h"
#include "shell/editors/EditorRuler.h"
#include "shell/editors/NotationSetupDialog.h"
#include "song/Conductor.h"
#include "song/Markers.h"
#include "song/Measures.h"
#include "song/Pitch.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "song/TrackHold.h"
#include "tracks/TrackEditorSettings.h"

namespace velmora {
namespace {

int EditorTrack() {
    return SharedEditorPlace().Track;
}

}  // namespace

AxisMeter NotationEditorView::MeterOf(int measure) {
    return SongMeterAt(measure);
}

int NotationEditorView::KeyOf(int measure) {
    const MeasureBlock* b = ConductorMeasureAt(measure);
    // A measure without a conductor block counts as key 0.
    return b == nullptr ? 0 : ValidKey(ConductorData(b)->KeySignature);
}

NotationEditorView::NotationEditorView(int kind)
    : KindView(kind),
      questions_(ProgramToolbarQuestions()),
      audition_(new Audition({})),
      measureBar_(
          this, kind, [this](int code) { Scroll(false, code); }, [this] { Redraw(); }) {
    // Needed for the readout, which follows the mouse with no button held.
    setMouseTracking(true);
    questions_.Setup = [this] {
        ShowNotationSetup(SetupValues(), [this](const NotationSetupValues& v) { ApplySetup(v); });
    };
    toolbar_.Arrange(width());
    ShowToolCursor();
}

// Replaces the audition object, which the constructor made with an empty sender, so this has to
// run before the first note is meant to sound.
void NotationEditorView::SetAuditionSender(ShortSender send) {
    audition_ = std::make_unique<Audition>(std::move(send));
}

long NotationEditorView::Notify(const Notification& notification) {
    if (notification.Message == kMsgSelectAll) {
        if (SelectAllInEditor(tools_, kOwnerNotation)) {
            ShowToolCursor();
            Redraw();
        }
        return 1;
    }
    if (notification.Message == kMsgPlayPosition) {
        // With following switched off, the playing measure's mark is taken away once, and later
        // messages cost nothing.
        if (!Calls().FollowPlayback || !Calls().FollowPlayback()) {
            if (playMeasure_ >= 0) {
                playMeasure_ = -1;
                update();
            }
            return 1;
        }
        return FollowPlayback();
    }
    // Only an LParam of -1 leads to the played chord being read; other MIDI input goes to the base
    // class.
    if (notification.Message == kMsgMidiInput && notification.LParam == -1) {
        TakeStepChord(PlayedChord());
        return 1;
    }
    return KindView::Notify(notification);
}

// For changes whose measures are not known. Redraw covers the whole window, which also marks the
// score to be built anew.
void NotationEditorView::SongChanged() {
    for (int kind : {kTrackEditor, kEventEditor, kPianoRoll, kGraphWindow})
        InvalidateKind(kind, InvalidateHow::Data);
    Redraw();
}

// For an edit made in this window with known measures. It keeps the range and the change count for
// the next build and repaints only the strip of the window those measures fill. Call it after the
// edit, with the score brought up to date before the edit.
void NotationEditorView::SongChanged(int first, int last) {
    for (int kind : {kTrackEditor, kEventEditor, kPianoRoll, kGraphWindow})
        InvalidateKind(kind, InvalidateHow::Data);
    if (first > last) std::swap(first, last);
    if (touchedFirst_ >= 0) {
        // A second edit before the score was built again: what came between them is not
        // known, so everything is built anew.
        Redraw();
        touchedFirst_ = touchedLast_ = -1;
        ownChange_ = 0;
        return;
    }
    touchedFirst_ = first;
    touchedLast_ = last;
    // The count right after the edit. If it has moved on by the next build, someone else changed
    // the song as well, and the range alone no longer covers everything.
    ownChange_ = SongChangeCount();
    // The touched measures and a neighbour on each side (ties and notes on a bar line reach
    // them), from the ruler down.
    const TimeAxis axis = Axis();
    // Starts as an empty span. If the touched measures and their neighbours are all out of view it
    // stays empty and nothing is invalidated.
    int x1 = width();
    int x2 = -1;
    for (const AxisMeasure& m : axis.Measures()) {
        if (m.Measure < first - 1 || m.Measure > last + 1) continue;
        x1 = std::min(x1, m.Left - Staves().StaffSpace * 2);
        x2 = std::max(x2, m.Left + m.Width + 1);
    }
    // The base class is called directly, because this class's own Invalidate would set rebuildAll_
    // and undo the saving.
    if (x2 >= x1) KindView::Invalidate(QRect(x1, RulerTop(), x2 - x1 + 1, height() - RulerTop()));
    update();
}

// The overlay goes on after the base class has put up the picture, so a moving selection, drag or
// playing mark needs just update() and no new score.
void NotationEditorView::paintEvent(QPaintEvent* event) {
    KindView::paintEvent(event);
    QPainter painter(this);
    DrawOverlay(painter);
}

void NotationEditorView::DrawOverlay(QPainter& painter) {
    const TimeAxis axis = Axis();
    const int top = RulerTop();
    const int bottom = height();
    // The selection of this window's track: its time span over the ruler and the staves.
    const SelectionState& s = CurrentSelection();
    if (s.HasSelection && s.SelectionOwner == kOwnerNotation &&
        s.EditSelection.T1 == SharedEditorPlace().Track) {
        const Selection& e = s.EditSelection;
        const int left = NotationMeasuresLeft(place_.ShowInitialSignatures);
        // Gives the edges for ends that are out of view. With measures 4 to 6 shown, a selection
        // from 2 to 9 runs from the left margin to the window's right edge. A start in the first
        // shown measure but before the scroll position also goes to the left margin.
        auto xOf = [&](int measure, int clock, bool end) {
            if (const std::optional<int> x = axis.XOf({measure, clock})) return *x;
            const auto& shown = axis.Measures();
            if (shown.empty()) return left;
            return measure < shown.front().Measure || (!end && measure == shown.front().Measure)
                       ? left
                       : width();
        };
        const int x1 = std::max(left, xOf(e.M1, e.C1, false));
        const int x2 = std::min(width(), xOf(e.M2, e.C2, true) + 1);
        if (x2 > x1)
            painter.fillRect(QRect(x1, top, x2 - x1, bottom - top), QColor(0, 90, 200, 48));
    }
    if (playMeasure_ >= 0) {
        // The playing measure's span in the ruler, inverted.
        if (const AxisMeasure* m = axis.Find(playMeasure_)) {
            const int x1 =
                std::max(m->Left + 1, NotationMeasuresLeft(place_.ShowInitialSignatures));
            const int x2 = std::min(m->Left + m->Width, width());
            if (x2 > x1) {
                painter.save();
                // This mode flips the pixels already there and takes no notice of the black given
                // to fillRect. The restore below brings normal drawing back.
                painter.setCompositionMode(QPainter::RasterOp_NotDestination);
                painter.fillRect(QRect(x1, top + 2, x2 - x1, 13), Qt::black);
                painter.restore();
            }
        }
    }
    if (drag_.What == Drag::Kind::Select || drag_.What == Drag::Kind::RulerSelect) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // A ruler selection takes whole measures at every pitch, so its frame has the full height;
        // the plain one spans press to mouse.
        const int y1 = drag_.What == Drag::Kind::RulerSelect ? top : drag_.From.y();
        const int y2 = drag_.What == Drag::Kind::RulerSelect ? bottom - 1 : drag_.At.y();
        painter.drawRect(QRect(QPoint(drag_.From.x(), y1), QPoint(drag_.At.x(), y2)).normalized());
    }
    if (drag_.What == Drag::Kind::Move || drag_.What == Drag::Kind::Pencil) {
        // The note's head follows the mouse.
        const int space = Staves().StaffSpace;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 90, 200));
        // An ellipse 1.3 by 0.9 staff spaces, centred on the mouse by the half sizes 0.65 and
        // 0.45. It shows the unsnapped place; snapping comes with the release.
        painter.drawEllipse(QRectF(drag_.At.x() - space * 0.65, drag_.At.y() - space * 0.45,
                                   space * 1.3, space * 0.9));
    }
}

bool NotationEditorView::MarkersShown() const {
    return CurrentTrackEditorSettings().Layout.MarkersShown;
}

int NotationEditorView::RulerTop() const {
    return NotationRulerTop(MarkersShown());
}

NotationSetupValues NotationEditorView::SetupValues() const {
    NotationSetupValues v;
    v.SplitPoint = std::clamp<int>(Track(EditorTrack()).SplitPoint, 1, 127);
    v.OctaveView = place_.OctaveView;
    v.TranscribeValue = place_.TranscribeValue;
    v.ShowInitialSignatures = place_.ShowInitialSignatures;
    return v;
}

// The split point belongs to the track, so changing it holds the track and marks the song as
// modified. The other values belong to this window and leave the song alone.
void NotationEditorView::ApplySetup(const NotationSetupValues& values) {
    TrackRecord& t = Track(EditorTrack());
    const int split = std::clamp(values.SplitPoint, 1, 127);
    if (t.SplitPoint != split) {
        {
            // The inner block ends the hold before the song is marked as modified.
            TrackHold hold(EditorTrack());
            t.SplitPoint = static_cast<std::uint8_t>(split);
        }
        MarkSongModified();
    }
    place_.OctaveView = std::clamp(values.OctaveView, -2, 2);
    // A transcribe value that is not valid is dropped and the old one stays.
    if (ValidTranscribeValue(values.TranscribeValue))
        place_.TranscribeValue = values.TranscribeValue;
    place_.ShowInitialSignatures = values.ShowInitialSignatures;
    Redraw();
}

// Called for each play position message while following is on. It scrolls when the playing measure
// leaves the whole measures shown, and moves the ruler's mark. The result 1 is what Notify returns
// for messages it has handled.
long NotationEditorView::FollowPlayback() {
    SharedEditPlace& shared = SharedEditorPlace();
    // Another editor scrolled the shared place: this window shows it too.
    if (shared.StartMoves != drawnMoves_) Redraw();
    const TransportState& t = GetTransportState();
    const int measure = t.Measure.load();
    const TimeAxis axis = Axis();
    const auto& shown = axis.Measures();
    int count = static_cast<int>(shown.size());
    // With measures 4 to 7 shown, 7 is left out, so the view scrolls as soon as 7 starts to play.
    // Two or fewer count in full.
    if (count > 2) --count;  // the last one, cut by the window's edge, does not count
    const bool inside =
        count > 0 && measure >= shown.front().Measure && measure < shown.front().Measure + count;
    if (!inside) {
        MoveEditorStart(AxisStart{std::min(measure, LastMeasure()), 0}, Kind());
        // The scroll start is shared, so these windows have to be drawn again as well.
        for (int kind : {kPianoRoll, kGraphWindow}) InvalidateKind(kind, InvalidateHow::Client);
        Redraw();
    }
    // Positions arrive more often than measures change; comparing first saves a repaint for each
    // of them.
    if (measure != playMeasure_) {
        playMeasure_ = measure;
        update();
    }
    return 1;
}

void NotationEditorView::OpenKind() {
    const int track = CurrentSelection().TrackSelection.T1;
    const int measure = GetTransportState().Measure.load();
    ShowTrack(std::clamp(track, 0, kTrackCount - 1));
    // Must come after ShowTrack, which sets the scroll start back to the default.
    MoveEditorStart(AxisStart{std::clamp(measure, 0, LastMeasure()), 0}, Kind());
    KindView::OpenKind();
}

void NotationEditorView::ShowTrack(int track) {
    // Compared before ChooseEditorTrack, which would make both numbers equal. Step entry's state
    // belongs to the old track and is dropped on a change.
    if (track != SharedEditorPlace().Track) step_.Forget();
    ChooseEditorTrack(track);
    MoveEditorStart(AxisStart{}, Kind());
    Redraw();
}

void NotationEditorView::resizeEvent(QResizeEvent* event) {
    toolbar_.Arrange(width());
    const int h = measureBar_.Height();
    measureBar_.Place(QRect(0, height() - h, width(), h));
    KindView::resizeEvent(event);
}

void NotationEditorView::ShowToolCursor() {
    setCursor(EditorCursor(ToolCursorName(tools_)));
}

void NotationEditorView::PressToolbar(ToolbarControl control, bool shift) {
    // The answer says how far the press reaches. Tools repaints the toolbar alone, Place also
    // redraws the windows that share the editor place, and Song redraws the track editor and this
    // window.
    switch (toolbar_.Press(control, shift, tools_, questions_)) {
        case ToolbarChange::Nothing:
            return;
        case ToolbarChange::Tools:
            ShowToolCursor();
            Invalidate(QRect(0, 0, width(), kNotationToolbarHeight));
            update();
            return;
        case ToolbarChange::Place:
            for (int kind : {kPianoRoll, kGraphWindow}) InvalidateKind(kind, InvalidateHow::Client);
            Redraw();
            return;
        case ToolbarChange::Song:
            InvalidateKind(kTrackEditor, InvalidateHow::Client);
            Redraw();
            return;
    }
}

// Never below 0, so an empty song still gives a measure to scroll to.
int NotationEditorView::LastMeasure() const {
    return std::max(0, SongMeasureCount() - 1);
}

// Made afresh from the present width, zoom and scroll start on each call. Find returns a pointer
// into the axis, so keep the axis in a variable for as long as that pointer is used, and fetch a
// new one after scrolling.
TimeAxis NotationEditorView::Axis() const {
    return TimeAxis(NotationMeasuresLeft(place_.ShowInitialSignatures), width() - 1,
                    EditorZoom().Zoom, SharedEditorPlace().Start, LastMeasure(), MeterOf);
}

void NotationEditorView::Redraw() {
    Invalidate(rect());
    update();
}

void NotationEditorView::Invalidate(const QRect& rect) {
    // Qt's bottom() is the last row inside, so a rectangle covering exactly the toolbar ends one
    // row short of this limit and leaves the score alone. One that reaches further down asks for a
    // full build at the next paint.
    if (rect.bottom() >= kNotationToolbarHeight) rebuildAll_ = true;
    KindView::Invalidate(rect);
}

void NotationEditorView::PaintKind(QPainter& painter, const QRect&) {
    painter.fillRect(rect(), Qt::white);
    const TimeAxis axis = Axis();
    DrawToolbar(painter);
    if (MarkersShown()) DrawMarkerStrip(painter, axis);
    DrawRuler(painter, axis);
    if (CurrentTrackEditorSettings().Layout.GridShown) DrawGrid(painter, axis);
    // Only this window's own edit draws part of the staves: everything else builds them anew.
    const bool everything = rebuildAll_;
    rebuildAll_ = false;
    DrawStaves(painter, axis, everything);
    // FollowPlayback compares this with the shared counter to notice that the start has moved
    // since this paint.
    drawnMoves_ = SharedEditorPlace().StartMoves;
    measureBar_.Sync(static_cast<int>(axis.Measures().size()));
}

QRect NotationEditorView::MarkerStripArea() const {
    // With the markers hidden the area is empty, which leaves no place for a press to hit.
    if (!MarkersShown()) return {};
    return QRect(0, kNotationToolbarHeight, width(), kNotationMarkerStripHeight);
}

void NotationEditorView::DrawMarkerStrip(QPainter& painter, const TimeAxis& axis) {
    DrawEditorMarkerStrip(painter, axis, MarkerStripArea(),
                          NotationMeasuresLeft(place_.ShowInitialSignatures));
}

void NotationEditorView::DrawGrid(QPainter& painter, const TimeAxis& axis) {
    // A dotted line at every beat through the staves.
    const GrandStaffPlace staves = Staves();
    const int y1 = staves.TopLineY[0];
    const int y2 = staves.BottomLineY[1];
    painter.save();
    painter.setPen(QPen(QColor(170, 170, 200), 1, Qt::DotLine));
    const int left = NotationMeasuresLeft(place_.ShowInitialSignatures);
    for (const AxisMeasure& m : axis.Measures()) {
        // Starts one beat in and stops before the bar line: a measure of 960 clocks with 240 to a
        // beat gets lines at 240, 480 and 720. The zoom is clocks per pixel, so at zoom 4 the
        // first stands 60 pixels into the measure, by the even axis and not the spaced columns.
        for (int c = m.Meter.ClocksPerBeat; c < m.Meter.ClocksPerMeasure;
             c += m.Meter.ClocksPerBeat) {
            const int x = m.Left + c / axis.Zoom();
            if (x > left && x < width()) painter.drawLine(x, y1, x, y2);
        }
    }
    painter.restore();
}

void NotationEditorView::DrawToolbar(QPainter& painter) {
    painter.fillRect(QRect(0, 0, width(), kNotationToolbarHeight), Qt::white);
    toolbar_.Draw(painter, tools_, readout_);
}

void NotationEditorView::DrawRuler(QPainter& painter, const TimeAxis& axis) {
    DrawMeasureRuler(painter, axis, QRect(0, RulerTop(), width(), kNotationRulerHeight + 1),
                     NotationMeasuresLeft(place_.ShowInitialSignatures));
}

// Drawing, hit tests and mouse places take their layout from here, which keeps a click on the same
// spot as the head that was drawn.
ScoreView NotationEditorView::ShownView() const {
    ScoreView view;
    view.StaffTop = NotationStaffTop(MarkersShown());
    view.SignatureLeft = kNotationAxisLeft;
    view.StaffLeft = kNotationAxisLeft;
    view.Right = width() - 1;
    view.ShowInitialSignatures = place_.ShowInitialSignatures;
    return view;
}

// Returns the score for the present axis, or null without the font, without shown measures or when
// the build fails. Though const, it changes the kept score and uses up the touched range. The
// pointer refers to the kept score, which a later call may rebuild.
const ScoreList* NotationEditorView::ShownScoreNow(const TimeAxis& axis, bool everything) const {
    if (!NotationFontAvailable() || axis.Measures().empty()) return nullptr;
    // Whatever decides the score's content goes into the key, since a different key forces a full
    // build. A new setting that affects notation has to be added here too, or the old score would
    // go on being shown.
    ShownScoreKey key;
    key.Track = EditorTrack();
    key.FirstMeasure = SharedEditorPlace().Start.Measure;
    key.Count = static_cast<int>(axis.Measures().size());
    key.SplitPoint = Track(key.Track).SplitPoint;
    key.Settings.ShowInitialSignatures = place_.ShowInitialSignatures;
    key.Settings.OctaveView = place_.OctaveView;
    key.Settings.TranscribeValue = place_.TranscribeValue;
    const unsigned now = SongChangeCount();
    const bool same = shown_.Valid() && shown_.Key() == key && !everything;
    bool built = true;
    int partFirst = -1;  // only these measures were built again
    int partLast = -1;
    // Suppose the score was built at count 41 and an edit here made it 42. At 41 the score is
    // reused; at 42, equal to ownChange_, only the touched measures are rebuilt; at 43 another
    // change came after, and all is built.
    if (same && now == builtAt_) {
        built = false;  // nothing changed since it was built
    } else if (same && now == ownChange_ && touchedFirst_ >= 0 &&
               shown_.Rebuild(touchedFirst_, touchedLast_)) {
        // When the rebuild had to go over every measure, the range stays at -1 and the whole score
        // is spaced below.
        if (shown_.MeasuresBuilt() < shown_.Score().Count()) {
            partFirst = touchedFirst_;
            partLast = touchedLast_;
        }
    } else {
        shown_.Build(key);
    }
    builtAt_ = now;
    // The range is used up whichever way was taken, so the next edit can record its own.
    touchedFirst_ = touchedLast_ = -1;
    if (!shown_.Valid()) return nullptr;
    ScoreList& score = shown_.Score();
    // The score and the axis both begin at the shared start measure, so equal indexes mean the
    // same measure. Left and width are set even for a reused score.
    for (int i = 0; i < score.Count() && i < key.Count; ++i) {
        ScoreMeasure& node = *score.ScoreMeasureAt(i);
        const AxisMeasure& m = axis.Measures()[static_cast<std::size_t>(i)];
        node.Display.Left = static_cast<std::int16_t>(m.Left);
        node.Display.Width = static_cast<std::int16_t>(m.Width);
        node.Display.Line = 0;
    }
    if (built) {
        // The columns are spaced as on the page, within the widths the time axis gives.
        NotationPainter measurer(nullptr, ShownView().Size, false);
        // Spacing follows a build only. After a partial one the neighbours are included: measures
        // 5 to 6 rebuilt means 4 to 7 spaced.
        if (partFirst < 0) {
            SpaceScore(score, measurer);
        } else {
            for (int i = 0; i < score.Count(); ++i) {
                ScoreMeasure& node = *score.ScoreMeasureAt(i);
                if (node.SongMeasure >= partFirst - 1 && node.SongMeasure <= partLast + 1)
                    SpaceMeasure(node, measurer);
            }
        }
    }
    return &score;
}

// Call this before an edit that will report its measures. A change made before the edit would hide
// behind the edit's own count and be missed by the partial build, and a range still waiting would
// make SongChanged rebuild everything.
void NotationEditorView::BringScoreUpToDate() {
    ShownScoreNow(Axis(), false);
}

void NotationEditorView::DrawStaves(QPainter& painter, const TimeAxis& axis, bool everything) {
    const ScoreList* score = ShownScoreNow(axis, everything);
    if (score == nullptr) return;
    const ScoreView view = ShownView();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    NotationPainter np(&painter, view.Size, false);
    DrawScore(np, view, *score);
    painter.restore();
}

// Finds the drawn head under the point, then the song's note by measure, time and pitch. The
// octave view is taken off the displayed pitch first. The result is empty when no head is hit, so
// test it before use.
TrackNote NotationEditorView::NoteAt(QPoint at) const {
    const TimeAxis axis = Axis();
    const ScoreList* shown = ShownScoreNow(axis, false);
    if (shown == nullptr) return {};
    const ScoreList& score = *shown;
    const HeadHit hit = NoteHeadAt(ShownView(), score, at.x(), at.y());
    if (!hit) return {};
    const int pitch = hit.Note->DisplayPitch - 12 * place_.OctaveView;
    return FindTrackNote(EditorTrack(), score.ScoreMeasureAt(hit.Measure)->SongMeasure,
                         hit.Note->ImportTime, pitch);
}

// The reverse of the clock lookup in PlaceAt. Without a score it falls back to the even axis; with
// one, a measure that is not in it gives no x.
std::optional<int> NotationEditorView::ScoreXOf(AxisPoint point) const {
    const TimeAxis axis = Axis();
    const ScoreList* score = ShownScoreNow(axis, false);
    if (score == nullptr) return axis.XOf(point);
    const ScoreView view = ShownView();
    for (int i = 0; i < score->Count(); ++i) {
        const ScoreMeasure& m = *score->ScoreMeasureAt(i);
        if (m.SongMeasure == point.Measure && m.Display.Width > 0)
            return XAtClock(view, m, point.Clock);
    }
    return std::nullopt;
}

GrandStaffPlace NotationEditorView::Staves() const {
    ScoreView view;
    // The same staff top as in ShownView, so grid, overlay and pitch lookup line up with the drawn
    // staves. No score is needed for this.
    view.StaffTop = NotationStaffTop(MarkersShown());
    GrandStaffPlace place;
    place.StaffSpace = view.Size.StaffSpace;
    for (int staff = 0; staff < 2; ++staff) {
        place.ReferenceY[staff] = StaffReferenceY(view, staff);
        place.TopLineY[staff] = StaffTopLine(view, staff);
        place.BottomLineY[staff] = StaffBottomLine(view, staff);
    }
    return place;
}

void NotationEditorView::Scroll(bool vertical, int code) {
    if (vertical) return;
    // Codes that stand for no axis movement are ignored. The measure bar's codes arrive here as
    // well, through the constructor's callback.
    const std::optional<AxisScroll> how = AxisScrollOfCode(code);
    if (!how) return;
    MoveEditorStart(ScrollStart(SharedEditorPlace().Start, *how, Axis(), width()), Kind());
    Redraw();
}

}  // namespace velmora
