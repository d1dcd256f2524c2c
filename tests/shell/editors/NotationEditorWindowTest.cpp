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
    Key(Qt::Key_4);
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

}  // namespace
}  // namespace velmora
