/*
 * Takes paths apart, changes their extensions and compares them. The extension functions share one
 * rule for where an extension begins, and they only look at the text. The comparisons at the end
 * ask the file system.
 */
#include "files/SongPaths.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace velmora {

namespace {

// Where the extension's dot is in path, or npos.
std::size_t ExtensionDot(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    // A dot that opens the name is no extension, so ".vsg" has none, and neither has "a.b/song",
    // whose dot is in the folder.
    if (dot == std::string::npos || dot <= nameStart) return std::string::npos;
    return dot;
}

bool SameLetters(char a, char b) {
    // The casts are needed because tolower is undefined for negative values, which a plain char
    // can hold.
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

}  // namespace

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    // A file in the root has its slash at 0; cutting there would give an empty folder, which means
    // no folder at all.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string ExtensionOf(const std::string& path) {
    const std::size_t dot = ExtensionDot(path);
    // "song." and "song" both give an empty text here, although only the first has a dot.
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

bool ExtensionIs(const std::string& path, const char* extension) {
    const std::string ext = ExtensionOf(path);
    const std::string want(extension);
    if (ext.size() != want.size()) return false;
    for (std::size_t i = 0; i < ext.size(); ++i) {
        if (!SameLetters(ext[i], want[i])) return false;
    }
    return true;
}

bool ExtensionStartsWith(const std::string& path, const char* prefix) {
    const std::string ext = ExtensionOf(path);
    const std::string want(prefix);
    if (ext.size() < want.size()) return false;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (!SameLetters(ext[i], want[i])) return false;
    }
    return true;
}

std::string WithExtension(const std::string& path, const char* extension) {
    const std::size_t dot = ExtensionDot(path);
    // The extension is added as given, so it must bring its dot, unlike the text ExtensionIs
    // takes: "a/b.mid" with ".vsg" gives "a/b.vsg".
    return (dot == std::string::npos ? path : path.substr(0, dot)) + extension;
}

std::string ResolvedPath(const std::string& path) {
    std::error_code error;
    // The weak form accepts a path whose last parts do not exist yet, as for a file about to be
    // saved. If it fails, the absolute path is tried, then the path as it came.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error) resolved = std::filesystem::absolute(path, error);
    if (error) return path;
    return resolved.string();
}

bool SamePath(const std::string& a, const std::string& b) {
    // Compares the resolved names, so it also works for files not yet written.
    return ResolvedPath(a) == ResolvedPath(b);
}

bool SameExistingFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // This asks whether both names lead to the same file, so links to it count as equal. A missing
    // file makes it false.
    return std::filesystem::equivalent(a, b, error) && !error;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace velmora
