#include "files/NativeSongReader.h"

#include <algorithm>
#include <cstring>

#include "files/CurrentSong.h"
#include "files/KeptEvents.h"
#include "files/NativeChunks.h"
#include "files/SongMarkers.h"
#include "files/TempoOffset.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/ExactTempo.h"
#include "song/MarkerRecord.h"
#include "song/Measures.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "song/TimeBase.h"

namespace velmora {

namespace {

// Gives a list just emptied the file's measures; false when the heap ran out (the list is then
// empty again). The blocks go in from the last to the first, each in front of the list, so no
// measure is looked for from the list's head.
bool AppendMeasures(int list, const std::vector<std::span<const std::uint8_t>>& measures,
                    std::uint16_t& count) {
    count = 0;
    for (auto m = measures.rbegin(); m != measures.rend(); ++m) {
        MeasureBlock* b = NewMeasureBlock(list, 0, static_cast<std::uint32_t>(m->size()));
        if (!b) {
            for (; count > 0; --count) RemoveMeasureBlock(list, 0);
            return false;
        }
        std::memcpy(b->Data(), m->data(), m->size());
        ++count;
    }
    return true;
}

// The exact tempos of the file go to their conductor measures. An entry whose count of tempo
// points does not fit its measure is left out; the measure plays its whole tempos.
void GiveExactTempos(std::vector<std::pair<int, std::vector<std::uint32_t>>> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto entry = entries.begin();
    MeasureBlock* previous = &Conductor().Template;
    for (int m = 0; entry != entries.end(); ++m) {
        MeasureBlock* block = NextMeasure(previous);
        if (block == nullptr) break;
        while (entry != entries.end() && entry->first < m) ++entry;
        if (entry != entries.end() && entry->first == m &&
            static_cast<int>(entry->second.size()) == TempoPointCount(block)) {
            for (std::uint32_t& u : entry->second) u = ClampQuarterMicros(u);
            if (MeasureBlock* fresh = ConductorBlockWithExactTempos(block, entry->second)) {
                ReplaceMeasureBlock(kConductorList, previous, fresh);
                block = fresh;
            }
        }
        previous = block;
    }
}

}  // namespace

std::int64_t NativeSongMemoryNeeded(std::size_t fileSize, const SongHeader& header) {
    std::int64_t markers = std::max<int>(header.MarkerCount, 0);
    std::int64_t needed = static_cast<std::int64_t>(fileSize) + kSongLoadOverhead +
                          static_cast<std::int64_t>(sizeof(MarkerRecord)) * markers;
    if (header.Version < kSongFormatVersion) needed += kOldMarkerSize * markers;
    return needed;
}

NativeReadResult ReadNativeSong(std::span<const std::uint8_t> bytes, NativeSongImage& image) {
    NativeReadResult checked = ReadNativeSongImage(bytes, image);
    if (checked != NativeReadResult::Loaded) return checked;

    ClearSong(false);
    SongHeader& header = CurrentSongHeader();
    header = image.Header;
    header.Version = kSongFormatVersion;
    header.Modified = 0;
    header.TempoOffset = static_cast<std::int16_t>(HeldTempoOffset(header.TempoOffset));
    CurrentNotepadText() = image.Notepad;
    CurrentKeptEvents() = image.KeptEvents;

    TrackRecord* table = GetTrackTable();
    ConductorRecord& conductor = Conductor();
    if (image.Present[kConductorList]) {
        ConductorRecord from;
        std::memcpy(&from, &image.Records[kConductorList], sizeof from);
        std::memcpy(conductor.Name, from.Name, sizeof conductor.Name);
        conductor.TemplateData = from.TemplateData;
    }
    conductor.Template.DataLength = kConductorDataLength;
    conductor.TemplateData.HasTempoChanges = 0;

    NativeReadResult result = NativeReadResult::Loaded;
    std::uint16_t count = 0;
    if (!AppendMeasures(kConductorList, image.Measures[kConductorList], count))
        result = NativeReadResult::NoMemory;
    conductor.MeasureCount = count;
    GetTransportState().SongMeasureCount = count;
    if (result == NativeReadResult::Loaded) GiveExactTempos(image.ExactTempos);
    int solo = 0, armed = 0;
    for (int t = 0; t < kTrackCount; ++t) {
        if (!image.Present[t]) continue;
        TrackRecord r = image.Records[t];
        r.FirstMeasure = kNullRef;
        r.MeasureCount = 0;
        table[t] = r;
        if (result == NativeReadResult::Loaded) {
            std::uint16_t n = 0;
            auto measures = image.Measures[t];
            if (measures.size() > conductor.MeasureCount) measures.resize(conductor.MeasureCount);
            if (!AppendMeasures(t, measures, n)) result = NativeReadResult::NoMemory;
            table[t].MeasureCount = n;
        }
        if (table[t].Solo) ++solo;
        if (table[t].Flags & kTrackRecord) ++armed;
    }
    GetTransportState().SoloCount = static_cast<std::uint16_t>(solo);
    header.SoloCount = static_cast<std::uint8_t>(solo);
    CurrentSongState().RecordEnabledTracks = armed;
    if (!InstallSongMarkers(image.Markers)) result = NativeReadResult::NoMemory;
    header.MarkerCount = static_cast<std::int16_t>(CurrentSongState().MarkerCount);

    SongConductor song(conductor);
    RecomputeSeconds(song);
    CurrentSongState().Loaded = true;
    // A song cut short by the end of its file must not pass for the file itself: closing it
    // asks before it can replace the whole song on disk.
    CurrentSongState().Modified = image.Truncated || result != NativeReadResult::Loaded;
    return result;
}

}  // namespace velmora
