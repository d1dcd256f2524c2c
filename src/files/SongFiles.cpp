/*
 * Moves the current song between memory and its files, and turns each failure into messages in the
 * order they are to be shown. Loading reads the whole file, detects its kind, checks the free
 * memory and hands the bytes to the MIDI or the native reader. A refused file returns early, while
 * a load that got through, even in part, reaches the common end that sets the song's name and
 * flags. Saving only picks the writer for the kind and reports its error.
 */
#include "files/SongFiles.h"

#include <cstring>

#include "files/CurrentSong.h"
#include "files/FileErrorReport.h"
#include "files/MidiFileReader.h"
#include "files/MidiFileWriter.h"
#include "files/NativeSongReader.h"
#include "files/NativeSongWriter.h"
#include "files/SongMarkers.h"
#include "files/SongPaths.h"
#include "platform/RegularFile.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "song/ClearSong.h"
#include "song/Heap.h"
#include "song/SongState.h"

namespace velmora {

namespace {

constexpr std::int64_t kLoadMargin = 25000;

std::string Text(int id) {
    return std::string(LoadText(id));
}

bool EnoughMemory(std::int64_t needed) {
    // The margin must still be free after the load: with 100000 available, a need of 75000 passes
    // and one of 75001 does not.
    return AvailableMemory() - needed >= kLoadMargin;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, FileError& error) {
    error = ReadRegularFile(path, bytes);
    return error == FileError::None;
}

SongFileOutcome LoadSongFile(const std::string& path) {
    SongFileOutcome out;
    std::vector<std::uint8_t> bytes;
    FileError error;
    if (!ReadFileBytes(path, bytes, error)) {
        out.Messages.push_back(FileErrorReport(false, error));
        return out;
    }
    if (bytes.empty()) {
        out.Messages.push_back(Text(kTextFileEmpty));
        return out;
    }
    int detected = DetectSongFileKind(bytes);
    // A MIDI file of another format than 0 or 1 is refused by the MIDI reader with its message,
    // not read as a song file because its format byte happens to be 2.
    bool midiHeader = bytes.size() >= 4 && std::memcmp(bytes.data(), "MThd", 4) == 0;
    // A file shorter than 14 bytes is undetectable even with a MIDI tag; midiHeader lets it go on
    // to the MIDI reader instead of being called neither song nor MIDI.
    if (detected == kDetectUnreadable && !midiHeader) {
        out.Messages.push_back(Text(kTextNeitherSongNorMidi));
        return out;
    }
    // Detection gives 2 for this file, as it does for a native song, so the tag is tested as well.
    // The size is tested again because midiHeader promises only four bytes.
    if (midiHeader && bytes.size() >= 10 && bytes[9] == 2) {
        out.Messages.push_back(Text(kTextMidiFormatTwo));
        return out;
    }
    // Whatever carries the MIDI tag goes this way, whatever its format byte. The other detected
    // values, kDetectScor among them, fall to the native branch.
    if (midiHeader || detected == 0 || detected == 1 || detected == kDetectRiff) {
        // The estimate is the file size plus a fixed overhead, raised by three tenths. Multiplying
        // before dividing keeps the fraction in whole numbers: a sum of 1000 gives 1300.
        if (!EnoughMemory(static_cast<std::int64_t>(
                (static_cast<std::int64_t>(bytes.size()) + kSongLoadOverhead) * 13 / 10))) {
            out.Messages.push_back(Text(kTextNotEnoughToLoad));
            return out;
        }
        MidiReadReport report = ReadMidiSong(bytes);
        if (report.RiffFormBad) out.Messages.push_back(Text(kTextRiff));
        // NoMemory and TooLong add a message but do not return: the song keeps what was read, and
        // the outcome ends as Ok. Only NotMidi ends the load here.
        switch (report.Result) {
            case MidiReadResult::NotMidi:
                // Refused before anything was read: the song is as it was.
                out.Messages.push_back(FileErrorReportWithReason(false, kTextCantRead));
                return out;
            case MidiReadResult::NoMemory:
                out.Messages.push_back(Text(kTextNotEnoughForWhole));
                break;
            case MidiReadResult::TooLong:
                out.Messages.push_back(Text(kTextBeyondMaxMeasures));
                break;
            case MidiReadResult::Loaded:
                break;
        }
        if (report.Truncated) out.Messages.push_back(Text(kTextEndedEarly));
        out.Truncated = report.Truncated;
        // For RIFF the kind follows the number of track chunks, for plain MIDI the format in the
        // header. This decides which writer a later Save uses.
        if (report.Riff) {
            out.Kind = report.SingleTrackChunk ? SongFileKind::Riff0 : SongFileKind::Riff1;
        } else {
            out.Kind = report.Format == 0 ? SongFileKind::Midi0 : SongFileKind::Midi1;
        }
    } else {
        // Detection vouches for 14 bytes only, and the copy below takes a whole 64-byte header.
        if (bytes.size() < sizeof(SongHeader)) {
            out.Messages.push_back(Text(kTextCantRead));
            out.Messages.push_back(Text(kTextUnableToLoad));
            return out;
        }
        SongHeader header;
        std::memcpy(&header, bytes.data(), sizeof header);
        // The need is worked out from the header before ReadNativeSong runs, so a refusal here
        // leaves the current song alone.
        if (!EnoughMemory(NativeSongMemoryNeeded(bytes.size(), header))) {
            out.Messages.push_back(Text(kTextNotEnoughToLoad));
            out.Messages.push_back(Text(kTextUnableToLoad));
            return out;
        }
        NativeSongImage image;
        NativeReadResult r = ReadNativeSong(bytes, image);
        switch (r) {
            case NativeReadResult::Loaded:
                break;
            case NativeReadResult::NoMemory:
                out.Messages.push_back(Text(kTextNotEnoughMemory));
                out.Messages.push_back(Text(kTextUnableToLoad));
                // Running out of memory is the one native failure that clears the song here; the
                // other refusals return without clearing it.
                ClearSong(true);
                return out;
            case NativeReadResult::Damaged:
                out.Messages.push_back(Text(kTextDamaged) + image.Problem + ".");
                out.Messages.push_back(Text(kTextUnableToLoad));
                return out;
            default:
                out.Messages.push_back(FileErrorReportWithReason(false, kTextCantRead));
                out.Messages.push_back(Text(kTextUnableToLoad));
                return out;
        }
        if (image.Truncated) out.Messages.push_back(Text(kTextEndedEarly));
        out.Truncated = image.Truncated;
        out.Kind = SongFileKind::Native;
    }
    // The name comes from the path, not from the file's contents, so a renamed file shows its new
    // name. It must be set after the reader has run, as it goes into the header of the song just
    // loaded.
    SetSongNameFromPath(CurrentSongHeader(), path);
    CurrentSongState().Loaded = true;
    CurrentSongState().Modified = out.Truncated;
    out.Ok = true;
    return out;
}

bool OutputIsInput(const std::string& input, const std::string& output, SongFileOutcome& out) {
    // When the two are different files, or the output does not exist yet, out stays as it was.
    if (!SameExistingFile(input, output)) return false;
    out.Ok = false;
    out.Messages.push_back(Text(kTextOutputIsInput) + output);
    return true;
}

// Only the writing is done here: the function itself leaves the song's name and its Modified flag
// alone, so a caller that wants them changed after a save must do it. For the MIDI kinds, the
// writer's second argument is the format and the third asks for the RIFF wrapping.
SongFileOutcome SaveSongFile(const std::string& path, SongFileKind kind) {
    SongFileOutcome out;
    out.Kind = kind;
    FileError error;
    switch (kind) {
        case SongFileKind::Native:
            error = WriteNativeSong(path, SongMarkers());
            break;
        case SongFileKind::Midi0:
            error = WriteMidiSong(path, 0, false, SongMarkers());
            break;
        case SongFileKind::Midi1:
            error = WriteMidiSong(path, 1, false, SongMarkers());
            break;
        case SongFileKind::Riff0:
            error = WriteMidiSong(path, 0, true, SongMarkers());
            break;
        case SongFileKind::Riff1:
            error = WriteMidiSong(path, 1, true, SongMarkers());
            break;
        // A number cast to the enum from outside its range ends here, so error has a value on
        // every path to the test below.
        default:
            error = FileError::BadName;
            break;
    }
    if (error != FileError::None) {
        out.Messages.push_back(FileErrorReport(true, error));
        return out;
    }
    out.Ok = true;
    return out;
}

}  // namespace velmora
