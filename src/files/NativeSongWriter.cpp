#include "files/NativeSongWriter.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "files/CurrentSong.h"
#include "files/KeptEvents.h"
#include "files/NativeChunks.h"
#include "song/ExactTempo.h"
#include "song/LiveSongImage.h"
#include "song/MeasureBlock.h"
#include "song/SharedBlocks.h"

namespace velmora {

namespace {

void Append(std::vector<std::uint8_t>& out, const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

void AppendU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// One track chunk: the record with its tag and length, the list head cleared (an address in
// memory means nothing in a file), then each measure as its length and data.
void AppendTrack(std::vector<std::uint8_t>& out, int record) {
    TrackRecord r = GetTrackTable()[record];
    int number = record == kConductorList ? 0 : record + 1;
    r.Tag[0] = 'T';
    r.Tag[1] = 'K';
    r.Tag[2] = static_cast<char>('0' + number / 10);
    r.Tag[3] = static_cast<char>('0' + number % 10);
    r.ChunkLength = sizeof(TrackRecord);
    r.FirstMeasure = kNullRef;
    const MeasureBlock* b = RefTo<const MeasureBlock>(GetTrackTable()[record].FirstMeasure);
    // Only the measures that are really linked are written, so the count always matches.
    std::uint16_t count = 0;
    for (const MeasureBlock* p = b; p && count < r.MeasureCount;
         p = RefTo<const MeasureBlock>(p->Next))
        ++count;
    r.MeasureCount = count;
    Append(out, &r, sizeof r);
    for (std::uint16_t i = 0; i < count; ++i, b = RefTo<const MeasureBlock>(b->Next)) {
        // A conductor measure goes out as older readers know it; its exact tempos follow in
        // chunks of their own.
        if (record == kConductorList) {
            const std::uint16_t length = PlainConductorLength(b);
            AppendU16(out, length);
            Append(out, b->Data(), length);
            continue;
        }
        // The marks of a pending change stay in memory: the file holds the song as it plays,
        // so that a mark read back later can never be flipped by another change's undo.
        const std::size_t at = out.size();
        AppendU16(out, 0);
        AppendLiveEvents(out, b);
        const auto length = static_cast<std::uint16_t>(out.size() - at - 2);
        out[at] = static_cast<std::uint8_t>(length);
        out[at + 1] = static_cast<std::uint8_t>(length >> 8);
    }
}

// The exact tempos of the conductor's measures, in chunks of at most 65,535 bytes.
void AppendExactTempos(std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> body;
    auto flush = [&] {
        if (body.empty()) return;
        Append(out, kExactTempoTag, 4);
        AppendU32(out, static_cast<std::uint32_t>(8 + body.size()));
        Append(out, body.data(), body.size());
        body.clear();
    };
    const ConductorRecord& c = Conductor();
    const MeasureBlock* b = RefTo<const MeasureBlock>(c.Template.Next);
    for (int m = 0; b != nullptr && m < c.MeasureCount;
         ++m, b = RefTo<const MeasureBlock>(b->Next)) {
        if (!CarriesExactTempos(b)) continue;
        const int points = TempoPointCount(b);
        if (8 + body.size() + 4 + 4 * points > kMaxChunkLength) flush();
        AppendU16(body, static_cast<std::uint16_t>(m));
        AppendU16(body, static_cast<std::uint16_t>(points));
        for (int p = 0; p < points; ++p) AppendU32(body, TempoPointMicros(b, p));
    }
    flush();
}

// The kept events, each in pieces that fit the chunks of at most 65,535 bytes.
void AppendKeptEvents(std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> body;
    auto flush = [&] {
        if (body.empty()) return;
        Append(out, kKeptEventTag, 4);
        AppendU32(out, static_cast<std::uint32_t>(8 + body.size()));
        Append(out, body.data(), body.size());
        body.clear();
    };
    const std::size_t room = kMaxChunkLength - 8;
    for (const KeptEvent& e : CurrentKeptEvents()) {
        std::size_t at = 0;
        do {
            if (room - body.size() < kKeptEntryHeader + 1) flush();
            const std::size_t piece =
                std::min(e.Data.size() - at, room - body.size() - kKeptEntryHeader);
            const bool more = at + piece < e.Data.size();
            body.push_back(static_cast<std::uint8_t>(e.List));
            body.push_back(e.Kind);
            body.push_back(more ? 1 : 0);
            body.push_back(0);
            AppendU32(body,
                      static_cast<std::uint32_t>(std::clamp<std::int64_t>(e.Clock, 0, INT32_MAX)));
            AppendU16(body, static_cast<std::uint16_t>(piece));
            Append(body, e.Data.data() + at, piece);
            at += piece;
        } while (at < e.Data.size());
    }
    flush();
}

}  // namespace

std::vector<std::uint8_t> BuildNativeSongFile(const std::string& path,
                                              std::span<const MarkerRecord> markers) {
    std::vector<std::uint8_t> out;
    SongHeader h = CurrentSongHeader();
    std::memcpy(h.Tag, kSongHeaderTag, 4);
    h.ChunkLength = sizeof(SongHeader);
    SetSongNameFromPath(h, path);
    h.Version = kSongFormatVersion;
    h.Resolution = kSongResolution;
    const TransportState& ts = GetTransportState();
    h.MeasureCount = static_cast<std::int16_t>(ts.SongMeasureCount.load());
    h.SoloCount = static_cast<std::uint8_t>(ts.SoloCount.load());
    h.MarkerCount = static_cast<std::int16_t>(markers.size());
    h.Modified = 0;
    Append(out, &h, sizeof h);

    AppendTrack(out, kConductorList);
    for (int t = 0; t < kTrackCount; ++t) AppendTrack(out, t);
    AppendExactTempos(out);
    AppendKeptEvents(out);

    if (!markers.empty()) {
        Append(out, kMarkerTag, 4);
        AppendU32(out, static_cast<std::uint32_t>(8 + markers.size() * sizeof(MarkerRecord)));
        Append(out, markers.data(), markers.size() * sizeof(MarkerRecord));
    }
    const std::string& notepad = CurrentNotepadText();
    if (!notepad.empty()) {
        std::size_t n = std::min(notepad.size(), kNotepadBufferSize - 1);
        Append(out, kNotepadTag, 4);
        AppendU32(out, static_cast<std::uint32_t>(8 + n + 1));
        Append(out, notepad.data(), n);
        out.push_back(0);
    }
    return out;
}

FileError WriteNativeSong(const std::string& path, std::span<const MarkerRecord> markers) {
    std::vector<std::uint8_t> bytes = BuildNativeSongFile(path, markers);
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace velmora
