// The marker strip of the Piano Roll, a continuous data window and the Notation Editor under the
// mouse, each with a corpus song: a double click where no marker is adds one with the name the
// question gives, a double click on a marker renames it, a drag moves it to another measure and
// a release left of the measures deletes it. Each commits the pending change (which is then no
// longer undone) and marks the song modified; nothing changes while the transport records.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editors/EditContext.h"
#include "files/SongFiles.h"
#include "resources/WindowKinds.h"
#include "shell/editors/GraphView.h"
#include "shell/editors/NotationEditorView.h"
#include "shell/editors/PianoRollView.h"
#include "song/ClearSong.h"
#include "song/Markers.h"
#include "song/MeasureEdits.h"
#include "song/Measures.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "song/Undo.h"

namespace velmora {
namespace {

// One editor window: its widget, the strip's area, its axis and its question.
struct StripWindow {
    std::unique_ptr<QWidget> Widget;
    std::function<QRect()> Strip;
    std::function<TimeAxis()> Axis;
    std::function<MarkerStripMouse::Question&()> Question;
};

template <typename View>
StripWindow Wrap(std::unique_ptr<View> view) {
    View* v = view.get();
    return {std::move(view), [v] { return v->MarkerStripArea(); }, [v] { return v->Axis(); },
            [v]() -> MarkerStripMouse::Question& { return v->MarkerQuestion(); }};
}

struct EditorCase {
    const char* Name;
    std::function<StripWindow()> Open;
};

const EditorCase kEditors[] = {
    {"PianoRoll",
     [] {
         auto view = std::make_unique<PianoRollView>(kPianoRoll);
         view->resize(700, 400);
         view->ShowTrack(0);
         return Wrap(std::move(view));
     }},
    {"Graph",
     [] {
         ChooseEditorTrack(0);
         auto view = std::make_unique<GraphView>(kGraphWindow);
         view->resize(700, 400);
         view->TakeShownKind();
         return Wrap(std::move(view));
     }},
    {"NotationEditor",
     [] {
         auto view = std::make_unique<NotationEditorView>(kNotationEditor);
         view->resize(900, 320);
         view->ShowTrack(0);
         return Wrap(std::move(view));
     }},
};

struct EditorMarkerStripTest : ::testing::TestWithParam<EditorCase> {
    StripWindow window;
    std::optional<std::string> answer;
    int asked = 0;
    void SetUp() override {
        ClearSong(true);
        ASSERT_TRUE(LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid").Ok);
        // Room for a marker to move to.
        ASSERT_TRUE(InsertMeasures(SongMeasureCount(), 3, kAllTracks));
        RemoveAllMarkers();
        CommitPendingChange();
        MoveEditorStart(AxisStart{}, kPianoRoll);
        window = GetParam().Open();
        window.Question() = [this](const MarkerTextRequest&) {
            ++asked;
            return answer;
        };
        ASSERT_GE(window.Axis().Measures().size(), 3U);
        CurrentSongState().Modified = false;
    }
    void TearDown() override {
        window.Widget.reset();
        GetTransportState().Mode.store(kModeStopped);
        ClearSong(true);
    }
    QPoint StripPoint(int measure) const {
        const TimeAxis axis = window.Axis();  // a copy: the measure is read from it
        const AxisMeasure* m = axis.Find(measure);
        return {m->Left + 3, window.Strip().center().y()};
    }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, window.Widget->mapToGlobal(at), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(window.Widget.get(), &event);
    }
    void Drag(QPoint from, QPoint to) {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    void DoubleClick(QPoint at) {
        Drag(at, at);
        Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
};

TEST_P(EditorMarkerStripTest, AddsRenamesMovesAndDeletesMarkers) {
    answer = "Intro";
    DoubleClick(StripPoint(1));
    ASSERT_EQ(MarkerCount(), 1);
    EXPECT_EQ(MarkerAt(0)->Measure, 1);
    EXPECT_STREQ(MarkerAt(0)->Text, "Intro");
    EXPECT_TRUE(SongModified());

    answer = "Verse";
    DoubleClick(StripPoint(1));
    ASSERT_EQ(MarkerCount(), 1);
    EXPECT_STREQ(MarkerAt(0)->Text, "Verse");

    answer.reset();  // Cancel leaves the name
    DoubleClick(StripPoint(1));
    EXPECT_STREQ(MarkerAt(0)->Text, "Verse");

    Drag(StripPoint(1), StripPoint(2));
    ASSERT_EQ(MarkerCount(), 1);
    EXPECT_EQ(MarkerAt(0)->Measure, 2);

    Drag(StripPoint(2), {2, window.Strip().center().y()});  // released left of the measures
    EXPECT_EQ(MarkerCount(), 0);
}

TEST_P(EditorMarkerStripTest, APressWhereNoMarkerIsAsksNothing) {
    Drag(StripPoint(1), StripPoint(2));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(MarkerCount(), 0);
    EXPECT_FALSE(SongModified());
}

TEST_P(EditorMarkerStripTest, AMarkerChangeCommitsThePendingChange) {
    ASSERT_TRUE(InsertMeasures(0, 1, kAllTracks));  // a change Undo could take back
    ASSERT_TRUE(UndoItemEnabled());
    answer = "Coda";
    DoubleClick(StripPoint(2));
    ASSERT_EQ(MarkerCount(), 1);
    EXPECT_FALSE(UndoItemEnabled());
}

TEST_P(EditorMarkerStripTest, NothingChangesWhileRecording) {
    ASSERT_GE(InsertMarker(1, 0, "Keep", kTextMarker), 0);
    CurrentSongState().Modified = false;
    GetTransportState().Mode.store(kModeRecording);
    answer = "New";
    DoubleClick(StripPoint(2));
    DoubleClick(StripPoint(1));
    Drag(StripPoint(1), {2, window.Strip().center().y()});
    GetTransportState().Mode.store(kModeStopped);
    ASSERT_EQ(MarkerCount(), 1);
    EXPECT_STREQ(MarkerAt(0)->Text, "Keep");
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(SongModified());
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorMarkerStripTest, ::testing::ValuesIn(kEditors),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace velmora
