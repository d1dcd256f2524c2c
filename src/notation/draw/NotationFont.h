#pragma once
// The notation font: found once, then created on demand by height through a small cache.
// Needs a QGuiApplication. The music font is looked for in the build tree, in the installed data
// folder (share/velmora/fonts beside the program and under the install prefix) and among the
// user's fonts.
#include <QFont>
#include <QString>
#include <string>
#include <vector>

namespace velmora {

// File names the music font may carry in a font folder.
inline constexpr const char* kNotationFontFiles[] = {"Bravura.otf", "bravura.otf"};
// Family name of the music font among the user's fonts.
inline constexpr const char* kNotationFontFamily = "Bravura";

// The folders searched for the music font, in order.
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
