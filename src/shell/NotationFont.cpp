/*
 * Looks for the font file in an ordered list of folders, registers the first one Qt can use, and
 * otherwise takes the font from those the system already knows. The family name is kept in one
 * static string, and its being non-empty is what counts as the font being present.
 * LoadNotationFont must therefore run before the two getters are asked.
 */
#include "shell/NotationFont.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStandardPaths>

namespace velmora {

namespace {

QString& Family() {
    static QString family;
    return family;
}

}  // namespace

QStringList NotationFontPlaces(const QString& programDir) {
    QStringList places;
    const QDir program(programDir);
    // build/src/app/velmora finds build/fonts; an installed bin/velmora finds share/velmora.
    // A build folder beside build/ (build-debug/src/app) finds the set-up's build/fonts too.
    places << program.filePath("../../fonts/") + kNotationFontFile
           << program.filePath("../../../build/fonts/") + kNotationFontFile
           << program.filePath("../fonts/") + kNotationFontFile
           << program.filePath("../share/velmora/fonts/") + kNotationFontFile;
    for (const QString& dir :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        places << QDir(dir).filePath(QString("velmora/fonts/") + kNotationFontFile);
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::FontsLocation))
        places << QDir(dir).filePath(kNotationFontFile);
    places << QDir::home().filePath(QString(".fonts/") + kNotationFontFile);
    // Cleaning must precede the removal of duplicates, which compares plain text. From
    // /w/build/src/app the first two entries both become /w/build/fonts, and only the earlier one
    // stays.
    for (QString& place : places) place = QDir::cleanPath(place);
    places.removeDuplicates();
    return places;
}

bool LoadNotationFont(const QString& programDir) {
    // A success is remembered and the file is not registered twice. A failure is not, so a later
    // call searches again.
    if (!Family().isEmpty()) return true;
    for (const QString& place : NotationFontPlaces(programDir)) {
        if (!QFileInfo(place).isFile()) continue;
        const int id = QFontDatabase::addApplicationFont(place);
        // A file that Qt refuses, or that yields no family, does not end the search.
        if (id < 0) continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) continue;
        Family() = families.first();
        return true;
    }
    // Installed system-wide through the font configuration.
    for (const QString& family : QFontDatabase::families()) {
        if (family.compare("Bravura", Qt::CaseInsensitive) == 0) {
            Family() = family;
            return true;
        }
    }
    return false;
}

bool NotationFontPresent() {
    return !Family().isEmpty();
}

QString NotationFontFamily() {
    return Family();
}

}  // namespace velmora
