/*
 * Runs the export dialog for the current song and hands the accepted path to WriteMusicXml. The
 * typed name passes through MusicXmlTargetFor, then a check against the files of open songs, then
 * a second overwrite question if its extension was added here. Cancelling ends the export
 * silently, while a refused name or a failed write shows a message.
 */
#include "notation/ExportMusicXml.h"

#include <filesystem>
#include <optional>

#include "files/SongPaths.h"
#include "files/SongSlots.h"
#include "notation/Score.h"
#include "notation/SongMusicXml.h"
#include "resources/StringTable.h"

namespace velmora {

namespace {

// Keeps its dot because it is appended directly to the typed path.
constexpr const char* kMusicXmlExtension = ".musicxml";

std::string Text(int id) {
    return std::string(LoadText(id));
}

// Songs without a file are skipped, so their paths can't block an export.
bool IsSongFileOpen(const std::string& path) {
    for (const auto& slot : OpenSongs().Slots) {
        if (slot->HasFile && SamePath(slot->Path, path)) return true;
    }
    return false;
}

}  // namespace

MusicXmlTarget MusicXmlTargetFor(const std::string& typedPath) {
    MusicXmlTarget target;
    if (FileNameOf(typedPath).find_first_of("*?") != std::string::npos) {
        target.RefusalText = kTextWildcardInName;
        return target;
    }
    const bool kept = ExtensionIs(typedPath, "musicxml") || ExtensionIs(typedPath, "xml");
    // The extension is added, not exchanged: "song.mid" becomes "song.mid.musicxml".
    target.Path = kept ? typedPath : typedPath + kMusicXmlExtension;
    return target;
}

std::string MusicXmlInitialName(const std::string& songTitle) {
    return WithExtension(songTitle, kMusicXmlExtension);
}

bool ExportMusicXml(int transcribeValue) {
    const SongSlot* slot = CurrentSlot();
    SongQuestions* questions = CurrentSongQuestions();
    if (slot == nullptr || questions == nullptr) return false;
    OpenSongList& list = OpenSongs();
    ExportRequest request;
    request.Directory = list.LastDirectory;
    request.InitialName = MusicXmlInitialName(slot->Title);
    request.TitleText = kTextExportMusicXmlTitle;
    request.FiltersText = kTextMusicXmlFilters;
    const std::optional<std::string> typed = questions->AskExportPath(request);
    if (!typed || typed->empty()) return false;
    const MusicXmlTarget target = MusicXmlTargetFor(*typed);
    if (target.RefusalText != 0) {
        SongMessage(Text(target.RefusalText) + "\n" + FileNameOf(*typed));
        return false;
    }
    const std::string& path = target.Path;
    if (IsSongFileOpen(path)) {
        SongMessage(Text(kTextExportOverOpenSong) + path);
        return false;
    }
    // Remembered before the overwrite question and the write, so the next file dialog starts here
    // even if either one ends the export.
    list.LastDirectory = FolderOf(ResolvedPath(path));
    // The dialog asked about the name as typed; a name that got its extension here is asked
    // about again.
    std::error_code ec;
    // "a" becomes "a.musicxml", which the dialog never asked about; "a.xml" is unchanged and not
    // asked about twice. With the error code passed, a failing lookup counts as no such file
    // instead of throwing.
    if (path != *typed && std::filesystem::exists(path, ec) &&
        !questions->AskOkCancel(Text(kTextAreYouSure),
                                Text(kTextFileExistsAlready) + path + Text(kTextReplaceItQuestion)))
        return false;
    MusicXmlRequest write;
    write.SongPath = slot->Title;
    write.OutPath = path;
    write.Tracks = AllTracks();
    // An invalid value falls back to the notation default instead of stopping the export.
    write.TranscribeValue = ValidTranscribeValue(transcribeValue)
                                ? transcribeValue
                                : NotationSettings{}.TranscribeValue;
    std::string error;
    bool noNotes = false;
    // noNotes separates a song with nothing to write from a real write failure, which also shows
    // the error text.
    if (WriteMusicXml(write, error, &noNotes)) return true;
    if (noNotes)
        SongMessage(Text(kTextNoNotesToExport));
    else
        SongMessage(Text(kTextCannotWriteFile) + path + "\n\n" + error);
    return false;
}

}  // namespace velmora
