/*
 * Finds the music font's file in a list of folders, loads it into Qt's font database and hands out
 * fonts by pixel height. One shared state holds the search settings, the outcome and a small cache
 * of fonts. NotationFontAvailable runs the search once and its outcome stays, so
 * SetNotationFontSearch has to be called before it. NotationFont does not search: it uses the
 * family as the search left it, so the availability check comes first.
 */
#include "notation/draw/NotationFont.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <list>
#include <utility>

#include "resources/StringTable.h"

namespace velmora {
namespace {

constexpr int kFontMissingText = 463;
constexpr int kFontCacheSize = 8;

struct FontState {
    // Set before the search begins and not cleared afterwards, so a failed search is not repeated
    // either.
    bool Searched = false;
    bool SearchSet = false;  // SetNotationFontSearch chose the folders
    std::vector<std::string> Dirs;
    bool UserFonts = true;
    bool Available = false;
    QString Family;
    std::list<std::pair<int, QFont>> Cache;  // most recently used first
};

FontState& State() {
    static FontState state;
    return state;
}

// Appends the parts of a colon-separated list to out and drops empty ones: "a::b" gives a and b,
// and an empty list adds nothing.
void SplitInto(const std::string& list, std::vector<std::string>& out) {
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
}

// The build tree's font folders, set when the program was built.
std::vector<std::string> BuildTreeFontDirs() {
    std::vector<std::string> dirs;
#ifdef VELMORA_FONT_DIRS
    SplitInto(VELMORA_FONT_DIRS, dirs);
#endif
    return dirs;
}

}  // namespace

std::vector<std::string> NotationFontDirs(const std::string& programDir) {
    std::vector<std::string> dirs = BuildTreeFontDirs();
    const QDir program(QString::fromStdString(programDir));
    QStringList places;
    places << program.filePath("../../fonts") << program.filePath("../../../build/fonts")
           << program.filePath("../fonts") << program.filePath("../share/velmora/fonts")
           << program.filePath("fonts");
    for (const QString& dir :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        places << QDir(dir).filePath("velmora/fonts");
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::FontsLocation))
        places << dir;
    places << QDir::home().filePath(".fonts");
    // cleanPath folds the ".." steps, so a folder reached by two routes yields one spelling and
    // the comparison below can drop the repeat.
    for (const QString& place : places) dirs.push_back(QDir::cleanPath(place).toStdString());
    // Keeps the first of each repeated folder, because the order of the list is the order of the
    // search.
    std::vector<std::string> unique;
    for (const std::string& dir : dirs) {
        if (std::find(unique.begin(), unique.end(), dir) == unique.end()) unique.push_back(dir);
    }
    return unique;
}

std::vector<std::string> NotationFontDirs() {
    if (QCoreApplication::instance() == nullptr) return BuildTreeFontDirs();
    return NotationFontDirs(QCoreApplication::applicationDirPath().toStdString());
}

bool FindNotationFontFile(const std::vector<std::string>& dirs, std::string& path) {
    // With an error code, a folder that cannot be read counts as having no file instead of
    // throwing. When nothing is found, path keeps its old value.
    std::error_code ec;
    for (const std::string& dir : dirs) {
        for (const char* name : kNotationFontFiles) {
            std::filesystem::path candidate = std::filesystem::path(dir) / name;
            if (std::filesystem::is_regular_file(candidate, ec)) {
                path = candidate.lexically_normal().string();
                return true;
            }
        }
    }
    return false;
}

void SetNotationFontSearch(std::vector<std::string> dirs, bool userFonts) {
    FontState& s = State();
    // Ignored once the search has run, since the family and the cached fonts already rest on it.
    if (s.Searched) return;
    s.SearchSet = true;
    s.Dirs = std::move(dirs);
    s.UserFonts = userFonts;
}

bool NotationFontAvailable() {
    FontState& s = State();
    if (s.Searched) return s.Available;
    // Leaves before Searched is set, so a later call, made once the application exists, still
    // searches.
    if (QCoreApplication::instance() == nullptr) return false;  // no font database yet
    s.Searched = true;
    std::string path;
    // SearchSet decides, not whether Dirs is empty: a caller who passes no folders gets none, not
    // the default ones.
    if (FindNotationFontFile(s.SearchSet ? s.Dirs : NotationFontDirs(), path)) {
        int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
        // A file that Qt cannot load gives a negative id. Family then stays empty and the user's
        // fonts are tried next.
        QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!families.isEmpty()) s.Family = families.front();
    }
    if (s.Family.isEmpty() && s.UserFonts &&
        QFontDatabase::families().contains(QString(kNotationFontFamily))) {
        s.Family = kNotationFontFamily;
    }
    s.Available = !s.Family.isEmpty();
    return s.Available;
}

std::string NotationFontMissingMessage() {
    return std::string(LoadText(kFontMissingText));
}

QFont NotationFont(int height) {
    if (height <= 0) height = 12;
    FontState& s = State();
    for (auto it = s.Cache.begin(); it != s.Cache.end(); ++it) {
        if (it->first == height) {
            // Moves the entry to the front without copying it, which keeps the list in order of
            // last use.
            s.Cache.splice(s.Cache.begin(), s.Cache, it);
            return s.Cache.front().second;
        }
    }
    QFont font(s.Family);
    font.setPixelSize(height);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    // Without this, Qt could take a character the music font lacks from some other font.
    font.setStyleStrategy(QFont::NoFontMerging);
    s.Cache.emplace_front(height, font);
    // The ninth height pushes out the one unused for longest.
    if (static_cast<int>(s.Cache.size()) > kFontCacheSize) s.Cache.pop_back();
    return font;
}

}  // namespace velmora
