// The Notation Editor's window with a corpus song: the pencil enters a note where the mouse
// clicks, the eraser takes it out again, and undo brings it back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>

#include "files/SongFiles.h"
#include "resources/WindowKinds.h"
#include "shell/editors/NotationEditorView.h"
#include "song/ClearSong.h"
#include "song/Measures.h"
#include "song/SongState.h"
#include "song/Undo.h"

namespace velmora {
namespace {

struct NotationEditorWindowTest : ::testing::Test {
    std::unique_ptr<NotationEditorView> view;
    void SetUp() override {
        ClearSong(true);
        ASSERT_TRUE(LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid").Ok);
        view = std::make_unique<NotationEditorView>(kNotationEditor);
        view->resize(640, 320);
        view->ShowTrack(0);
    }
    void TearDown() override {
        view.reset();
        ClearSong(true);
    }
    void Key(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }
    void Click(QPoint at) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held =
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, held,
                              Qt::NoModifier);
            QApplication::sendEvent(view.get(), &event);
        }
    }
    // Notes of a measure of the track as (time, pitch, length).
    static std::vector<std::array<int, 3>> Notes(int n) {
        std::vector<std::array<int, 3>> out;
        const MeasureBlock* b = MeasureAt(0, n);
        if (b == nullptr) return out;
        const std::uint8_t* d = b->Data();
        for (std::uint32_t o = 0; o < EventBytes(b); o += EventSize(d + o)) {
            const auto* e = reinterpret_cast<const NoteEvent*>(d + o);
            if (IsNoteStatus(d[o + 2]) && IsLive(d + o))
                out.push_back({e->Time, e->Pitch, e->Duration});
        }
        return out;
    }
};

TEST_F(NotationEditorWindowTest, ThePencilEntersWhereTheMouseIsAndTheEraserTakesItOut) {
    const auto before = Notes(1);
    // An eighth at clock 500 of measure 2 snaps to 480; the upper staff's top line is F4 (77).
    Key(Qt::Key_P);
    Key(Qt::Key_4);  // the eighth
    const int x = *view->Axis().XOf({1, 500});
    const int y = view->Staves().TopLineY[0];
    Click({x, y});
    auto expected = before;
    expected.push_back({480, 77, 120});
    std::sort(expected.begin(), expected.end());
    auto after = Notes(1);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, expected);

    Key(Qt::Key_E);
    Click({*view->Axis().XOf({1, 480}), y});
    auto erased = Notes(1);
    std::sort(erased.begin(), erased.end());
    auto sortedBefore = before;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    EXPECT_EQ(erased, sortedBefore);

    UndoRedo();
    after = Notes(1);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, expected);
}

TEST_F(NotationEditorWindowTest, TheToolbarsButtonsAndFieldsSetTheToolsAndTheSharedPlace) {
    const EditorToolbar& bar = view->Toolbar();
    auto click = [&](ToolbarControl c) { Click(bar.RectOf(c).center()); };
    ToolbarQuestions& q = view->Questions();
    std::vector<int> captions;
    q.AskValue = [&](int caption, int, int high, int) -> std::optional<int> {
        captions.push_back(caption);
        return high == 16 ? 10 : 100;
    };
    q.AskTrack = [](int) -> std::optional<int> { return 1; };
    q.AskRatio = [](int, int) -> std::optional<std::pair<int, int>> { return std::pair(5, 4); };
    q.AskName = [](const std::string&) -> std::optional<std::string> { return "Melody"; };

    click(ToolbarControl::Step8);
    click(ToolbarControl::Pencil);
    EXPECT_EQ(view->Tools().Steps.Mask, 8);
    EXPECT_EQ(view->Tools().Tool, EditorTool::Pencil);
    EXPECT_EQ(view->cursor().shape(), Qt::BitmapCursor);  // the eighth's picture
    click(ToolbarControl::Sharp);
    EXPECT_EQ(view->Tools().Toggle, Accidental::Sharp);
    click(ToolbarControl::Tuplet);
    click(ToolbarControl::Ratio);
    EXPECT_TRUE(view->Tools().Steps.Tuplet);
    EXPECT_EQ(view->Tools().Steps.TupletTop, 5);
    EXPECT_EQ(view->Tools().Steps.TupletBottom, 4);
    click(ToolbarControl::OnVelocity);
    click(ToolbarControl::OffVelocity);
    EXPECT_EQ(view->Tools().OnVelocity, 100);
    EXPECT_EQ(view->Tools().OffVelocity, 100);
    click(ToolbarControl::DataSwitch);
    EXPECT_TRUE(view->Tools().JustNote);

    click(ToolbarControl::Track);
    EXPECT_EQ(SharedEditorPlace().Track, 1);
    click(ToolbarControl::Channel);
    EXPECT_EQ(SharedEditorPlace().Channel, 9);
    EXPECT_EQ(captions, (std::vector<int>{262, 263, 265}));
    click(ToolbarControl::Name);
    EXPECT_STREQ(Track(1).Name, "Melody");
    EXPECT_TRUE(SongModified());
    EXPECT_EQ(ToolbarFieldText(ToolbarControl::Name, view->Tools()), "Melody");
    EXPECT_EQ(ToolbarFieldText(ToolbarControl::Ratio, view->Tools()), "5 : 4");
    EXPECT_EQ(ToolbarFieldText(ToolbarControl::Channel, view->Tools()), "Channel = 10");
}

}  // namespace
}  // namespace velmora
