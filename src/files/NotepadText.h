#pragma once
// The notepad text of a song as the song file keeps it (at most 8,159 bytes, lines ending in
// CR LF or, in the reports, CR CR LF) and as the Notepad window shows it (lines ending in LF).
// A text the user has not changed is kept byte for byte.
#include <string>
#include <string_view>

namespace velmora {

// Cuts a text to what the notepad buffer holds, never inside a UTF-8 character.
void LimitNotepadText(std::string& text);
// Every line end (CR CR LF, CR LF, a lone CR or LF) as one LF.
std::string NotepadTextForWindow(std::string_view stored);
// Every LF as CR LF, cut to the buffer's limit.
std::string NotepadTextForSong(std::string_view shown);

// The bytes a text of the window (UTF-8) takes in the song, each line end as CR LF.
std::size_t NotepadStoredSize(std::string_view shown);

}  // namespace velmora
