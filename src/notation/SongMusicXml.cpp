/*
 * Turns the requested tracks of the loaded song into one MusicXML document and writes it to disk.
 * Each track is built into a score, laid out and tested for notes, and those that pass become
 * parts pointing at their scores. Titles are then added, the whole text is made in memory, and
 * only then is the output file touched. Failures come back as false with a message.
 */
#include "notation/SongMusicXml.h"

#include <deque>
#include <filesystem>
#include <span>

#include "files/FileErrorReport.h"
#include "files/SongTitles.h"
#include "files/TextEncoding.h"
#include "notation/BuildScore.h"
#include "notation/LayoutScore.h"
#include "notation/MusicXmlExport.h"
#include "platform/AtomicFile.h"
#include "song/Measures.h"
#include "song/TrackRecord.h"

namespace velmora {

namespace {

std::string FileText(const char* field, std::size_t size) {
    return Utf8FromFileText(std::span(reinterpret_cast<const std::uint8_t*>(field), size));
}

// The channel the part plays on: the track's forced channel, else that of its first note.
int PartChannel(const TrackRecord& track, const ScoreList& score) {
    // A forced channel counts only within 1 to 16; any other value falls through to the notes.
    if (track.Channel >= 1 && track.Channel <= 16) return track.Channel;
    for (int i = 0; i < score.Count(); ++i) {
        for (const ScoreItem& it : score.ScoreMeasureAt(i)->Items) {
            // The low four bits of Status hold 0-15, so a low nibble of 3 gives channel 4.
            if (it.Live() && it.IsWrittenNote()) return (it.Status & 0x0F) + 1;
        }
    }
    return 1;
}

}  // namespace

std::vector<int> AllTracks() {
    std::vector<int> tracks(kTrackCount);
    for (int t = 0; t < kTrackCount; ++t) tracks[static_cast<std::size_t>(t)] = t;
    return tracks;
}

bool WriteMusicXml(const MusicXmlRequest& request, std::string& error, bool* noNotes) {
    if (noNotes != nullptr) *noNotes = false;
    NotationSettings settings;
    settings.TranscribeValue = request.TranscribeValue;
    // Parts keep pointers to these scores, and a deque's emplace_back leaves existing elements in
    // place, where a growing vector would move them.
    std::deque<ScoreList> scores;
    std::vector<MusicXmlPart> parts;
    for (int t : request.Tracks) {
        ScoreRange range;
        range.Track = t;
        range.FirstMeasure = request.FirstMeasure;
        // Any negative Count becomes the maximum, not just -1; a Count of 0 stays 0.
        range.Count = request.Count < 0 ? kMaxMeasures : request.Count;
        ScoreList& score = scores.emplace_back();
        if (!BuildScore(score, range, settings, request.SplitPoint) || score.Count() == 0) continue;
        LayoutScore(score, settings);
        if (!ScoreHasNotes(score)) continue;
        const TrackRecord& track = Track(t);
        MusicXmlPart part;
        part.Name = FileText(track.Name, sizeof track.Name);
        // Track numbers are 0-based, so an unnamed track 2 is called "Track 3".
        if (part.Name.empty()) part.Name = "Track " + std::to_string(t + 1);
        part.Channel = PartChannel(track, score);
        // With the mixer line bit set, Program keeps the default of MusicXmlPart.
        if ((track.Port & kPortMixerLine) == 0) part.Program = track.Program;
        part.Score = &score;
        parts.push_back(std::move(part));
    }
    if (parts.empty()) {
        error = "no track of the list has notes to write";
        if (noNotes != nullptr) *noNotes = true;
        return false;
    }
    // The title and composer the song's file names, as its printed score shows them; its file
    // name where it names no title.
    const SongTitles named = CurrentSongTitles();
    MusicXmlTitles titles;
    // Only the last extension is removed: "a.b.mid" gives "a.b".
    const std::string name = std::filesystem::path(request.SongPath).stem().string();
    titles.Title = named.Title.empty() ? FileText(name.data(), name.size())
                                       : FileText(named.Title.data(), named.Title.size());
    titles.Composer = FileText(named.Composer.data(), named.Composer.size());
    const std::string text = MusicXmlText(titles, parts);
    const FileError written = WriteFileAtomically(request.OutPath, text.data(), text.size());
    if (written != FileError::None) {
        error = FileErrorReport(true, written);
        return false;
    }
    return true;
}

}  // namespace velmora
