#pragma once
// A song for the Edit commands and undo: the song layout fixture with the selection, clipboard
// and undo emptied for each test, the questions answered from a queue, and a view of the song
// as a saved file sees it.
#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>

#include "song/Clipboard.h"
#include "song/EditHooks.h"
#include "song/LockedMarkers.h"
#include "song/Markers.h"
#include "song/Selection.h"
#include "song/SongLayoutFixture.h"
#include "song/Undo.h"

namespace velmora::testing {

class EditTest : public SongLayoutTest {
protected:
    std::deque<bool> okAnswers;
    std::deque<LockWarnAnswer> lockAnswers;
    int questions = 0;
    int lockQuestions = 0;
    std::string lastQuestion;

    void SetUp() override {
        SongLayoutTest::SetUp();
        ResetEditStateForTests();
        EditHooks& h = CurrentEditHooks();
        h = EditHooks{};
        h.AskOkCancel = [this](const std::string&, const std::string& text) {
            ++questions;
            lastQuestion = text;
            if (okAnswers.empty()) return true;
            const bool a = okAnswers.front();
            okAnswers.pop_front();
            return a;
        };
        h.AskLockWarning = [this] {
            ++lockQuestions;
            if (lockAnswers.empty()) return LockWarnAnswer::MoveWithMusic;
            const LockWarnAnswer a = lockAnswers.front();
            lockAnswers.pop_front();
            return a;
        };
    }
    void TearDown() override {
        CommitPendingChange();
        FreeClipboard();
        ResetEditStateForTests();
        CurrentEditHooks() = EditHooks{};
        SongLayoutTest::TearDown();
    }

    // A song of `measures` 4/4 measures.
    static void MakeSong(int measures) { ASSERT_TRUE(EnsureMeasure(kConductorList, measures - 1)); }
    static void AddNote(int track, int measure, int time, int length, int pitch = 60) {
        ASSERT_TRUE(InsertNote(track, measure, Note(time, pitch), length, kFlagPlain, 0));
    }

    // The song as a saved file holds it: every list's measures with their live events (marks
    // cleared, removed events left out), the conductor's bytes, and the markers.
    static std::string LiveImage() {
        std::ostringstream out;
        out << "song " << SongMeasureCount() << "\n";
        for (int t = 0; t < kTrackCount; ++t) {
            if (Track(t).MeasureCount == 0) continue;
            out << "track " << t << " " << Track(t).MeasureCount << " flags " << int(Track(t).Flags)
                << "\n";
            int n = 0;
            for (MeasureBlock* b = NextMeasure(ListHead(t)); b; b = NextMeasure(b), ++n) {
                out << " m" << n << ":";
                for (EventValue e : Events(b)) {
                    if (e.Flag >= 3) continue;
                    e.Flag = 0;
                    out << " " << e;
                }
                out << "\n";
            }
        }
        int n = 0;
        for (MeasureBlock* b = NextMeasure(ListHead(kConductorList)); b; b = NextMeasure(b), ++n) {
            out << " c" << n << ":";
            for (int i = 0; i < b->DataLength; ++i) out << " " << int(b->Data()[i]);
            out << "\n";
        }
        for (int i = 0; i < MarkerCount(); ++i) out << *MarkerAt(i) << "\n";
        return out.str();
    }

    static void SelectTracks(int t1, int t2, int m1, int c1, int m2, int c2, int owner = 1) {
        SelectRegion(MakeSelection(t1, m1, c1, t2, m2, c2), owner);
    }
    static void SelectAllTracks(int m1, int m2) { SelectTracks(0, 63, m1, 0, m2, 959); }
};

}  // namespace velmora::testing
