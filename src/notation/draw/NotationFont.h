#pragma once
// The notation font: found once, then created on demand by height through a small cache. The
// one finder for the whole program: the desktop greys its notation commands and the export
// refuses by the same search. Needs a QGuiApplication. The music font is looked for in the build
// tree, beside the program (its build tree and the installed share/velmora/fonts), in the data
// folders and among the user's fonts.
#include <QFont>
#include <QString>
#include <string>
#include <vector>

namespace velmora {

// File names the music font may carry in a font folder.
inline constexpr const char* kNotationFontFiles[] = {"Bravura.otf", "bravura.otf"};
// Family name of the music font among the user's fonts.
inline constexpr const char* kNotationFontFamily = "Bravura";

// The folders searched for the music font, in order, for a program in programDir: the build
// tree's fonts, the fonts beside the program (build/src/app finds build/fonts, a build folder
// beside build/ finds build/fonts too, bin/ finds share/velmora/fonts), velmora/fonts in the data
// folders, then the user's font folders.
std::vector<std::string> NotationFontDirs(const std::string& programDir);
// The same for the running program (without a QCoreApplication, only the build tree's).
std::vector<std::string> NotationFontDirs();
// The first font file of kNotationFontFiles in dirs; false when none exists.
bool FindNotationFontFile(const std::vector<std::string>& dirs, std::string& path);

// Replaces where the font is looked for: these folders, and the user's fonts when userFonts is
// set. Takes effect only before the font was first looked for (a program that keeps its font
// elsewhere, a test of the missing font).
void SetNotationFontSearch(std::vector<std::string> dirs, bool userFonts);

// True when the notation font could be set up (found and loaded); the first call looks for it.
// Without it the notation commands are greyed and nothing of the notation is drawn.
bool NotationFontAvailable();
// The message shown when it is missing (text 463).
std::string NotationFontMissingMessage();

// The notation font at a pixel height (0 means 12), from the cache of created fonts.
QFont NotationFont(int height);

}  // namespace velmora
