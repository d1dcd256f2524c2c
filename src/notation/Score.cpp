/*
 * Keeps the list of score measures, places new items among a measure's items and works out the
 * size and written length of an item from its packed fields. Score measure i is stored at position
 * i + 1, because position 0 is the leading node. InsertScoreItem first has EnsureMeasure extend
 * the list, then leaves the choice of place to InsertItemAt.
 */
#include "notation/Score.h"

namespace velmora {

int ScoreItem::ItemWords() const {
    switch (Kind()) {
        case kItemNote:
        case kItemImportedNote:
            return kNoteItemWords;
        case kItemRest:
            return kRestItemWords;
        case kItemTie:
            return kTieItemWords;
        case kItemBeam:
            return BeamItemWords(SegmentCount);
        default:
            return 0;
    }
}

bool ValidTranscribeValue(int clocks) {
    for (int v : kTranscribeValues) {
        if (v == clocks) return true;
    }
    return false;
}

ScoreMeasure* ScoreList::ScoreMeasureAt(int i) {
    if (i < -1 || i + 1 >= static_cast<int>(measures_.size())) return nullptr;
    return &measures_[static_cast<std::size_t>(i) + 1];
}

const ScoreMeasure* ScoreList::ScoreMeasureAt(int i) const {
    if (i < -1 || i + 1 >= static_cast<int>(measures_.size())) return nullptr;
    return &measures_[static_cast<std::size_t>(i) + 1];
}

void ScoreList::Reset(int count) {
    measures_.clear();
    // A negative count still makes the leading node; a count of 4 makes five nodes.
    measures_.resize(static_cast<std::size_t>(count < 0 ? 1 : count + 1));
}

ScoreMeasure& ScoreList::EnsureMeasure(int i) {
    if (i < -1) i = -1;
    // Size i + 2 covers the leading node and measures 0 to i. On an empty list the first node
    // keeps the struct's defaults and the next ones copy them.
    while (static_cast<int>(measures_.size()) < i + 2) {
        // A node that stands for nothing copies the header of the node before it.
        ScoreMeasure node;
        if (!measures_.empty()) {
            const ScoreMeasure& before = measures_.back();
            node.Tempo = before.Tempo;
            node.ClocksPerBeat = before.ClocksPerBeat;
            node.ClocksPerMeasure = before.ClocksPerMeasure;
            node.MeterTop = before.MeterTop;
            node.MeterBottom = before.MeterBottom;
            node.KeySignature = before.KeySignature;
        }
        measures_.push_back(node);
    }
    return measures_[static_cast<std::size_t>(i) + 1];
}

// The new item has Status 0, so the caller must set its kind before inserting again, or the search
// will not see it as a note or rest. Inserting may move the vector's storage, which ends earlier
// references to items of this measure.
ScoreItem& InsertItemAt(ScoreMeasure& measure, int time) {
    auto& items = measure.Items;
    std::size_t at = 0;
    for (; at < items.size(); ++at) {
        const ScoreItem& it = items[at];
        if (it.Deleted()) continue;
        if (it.Time > time) break;
        if (it.Time == time && (it.IsNote() || it.IsRest())) break;
    }
    ScoreItem item;
    item.Time = static_cast<std::uint16_t>(time < 0 ? 0 : time);
    return *items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), item);
}

ScoreItem* InsertScoreItem(ScoreList& score, int i, int time) {
    if (i < -1) return nullptr;
    return &InsertItemAt(score.EnsureMeasure(i), time);
}

int ValueClocks(const ScoreItem& item) {
    int code = item.Value();
    // Codes above 9 use the last entry, 0 clocks.
    int clocks = kNoteValueTable[code < kNoteValueCount ? code : kNoteValueCount - 1];
    if (item.Dots() == 1) {
        clocks = clocks * 3 / 2;
    } else if (item.Dots() >= 2) {
        clocks = clocks * 7 / 4;
    }
    int n = item.TupletNumerator();
    int d = item.TupletDenominator();
    // Dots come first: a dotted eighth is 120 * 3 / 2 = 180, and with ratio 0x32 it becomes 180 *
    // 2 / 3 = 120.
    if (item.TupletRatio != 0 && d != 0) clocks = clocks * n / d;
    return clocks;
}

}  // namespace velmora
