#pragma once
// The notation font. Without it the notation commands are greyed and the Notation Editor does
// not open.
#include <QString>
#include <QStringList>

namespace velmora {

// Where the font file is looked for, in order: beside the build (build/fonts), the installed
// data folders, the user's font folders.
QStringList NotationFontPlaces(const QString& programDir);
// Finds the font and makes it known to the drawing routines. Returns whether it is there.
bool LoadNotationFont(const QString& programDir);
bool NotationFontPresent();
QString NotationFontFamily();

inline constexpr const char* kNotationFontFile = "Bravura.otf";

}  // namespace velmora
