#pragma once
// Song file names by the rules of the file system: any length, "/" between folders, the
// extension after the last "." of the file name, compared without regard to case.
#include <string>

namespace velmora {

std::string FileNameOf(const std::string& path);  // the part after the last "/"
std::string FolderOf(const std::string& path);    // the part before it ("" for a bare name)
// The extension without its dot ("" when the file name has none; ".profile" has none).
std::string ExtensionOf(const std::string& path);
bool ExtensionIs(const std::string& path, const char* extension);  // without the dot, any case
bool ExtensionStartsWith(const std::string& path, const char* prefix);
// Replaces the file name's extension by the one given (with its dot), or appends it.
std::string WithExtension(const std::string& path, const char* extension);
// The path as the file system resolves it (symbolic links, "." and ".."); an absolute form of
// the path when it does not exist.
std::string ResolvedPath(const std::string& path);
bool SamePath(const std::string& a, const std::string& b);
// Whether two names reach one existing file (through links, other spellings or hard links).
bool SameExistingFile(const std::string& a, const std::string& b);
// folder + "/" + name, without doubling the "/".
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace velmora
