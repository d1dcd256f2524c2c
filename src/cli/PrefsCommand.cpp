// velmora-cli prefs: the preferences file field by field, with what its reading refused and why,
// and one field set through the program's own save.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/Commands.h"
#include "files/PreferencesFile.h"
#include "resources/StringTable.h"

namespace velmora::cli {

namespace {

// Reads the preferences file into an image and prints its fields and the verdict on its reading,
// or changes one field and writes the image back. The table from PreferencesFields drives the
// printing, and set looks its field up by name. RunPrefs handles set first, because its arguments
// differ from those of the other verbs. Exit code 2 means a bad command line or value, 1 a failed
// write or a check that found something.
constexpr const char* kUsage =
    "prefs [show | defaults | check] [FILE] | prefs set FIELD VALUE [FILE]";

// The values a field takes, as text.
std::string Domain(const PreferencesField& f) {
    if (!f.Checked) return "kept";
    // An empty Allowed list means the field is limited by its range, so Low 0 and High 127 print
    // as "0-127"; otherwise the allowed values are listed with commas.
    if (f.Allowed.empty()) return std::to_string(f.Low) + "-" + std::to_string(f.High);
    std::string s;
    for (const std::int64_t v : f.Allowed) s += (s.empty() ? "" : ",") + std::to_string(v);
    return s;
}

// Offset, name and value of every field; with `domains` also its width and the values it takes.
void PrintFields(const PreferencesImage& image, bool domains) {
    for (const PreferencesField& f : PreferencesFields()) {
        std::printf("%d\t%s\t%lld", f.Offset, f.Name.c_str(),
                    static_cast<long long>(FieldValue(image, f)));
        if (domains) std::printf("\t%d\t%s", f.Width, Domain(f).c_str());
        std::printf("\n");
    }
}

// The reading's verdict: the message, then each refused field.
bool PrintVerdict(const std::string& path, const PreferencesRead& read) {
    std::printf("file\t%s\t%s\n", path.c_str(), read.Found ? "found" : "missing, defaults used");
    if (read.Message != 0)
        std::printf("message\t%d\t%s\n", read.Message, std::string(LoadText(read.Message)).c_str());
    std::printf("blocks\t%d\n", read.WholeBlocks);
    for (const PreferencesRefusal& r : read.Refused)
        std::printf("refused\t%s\t%lld\t%s\n", r.Field.c_str(), static_cast<long long>(r.Value),
                    r.Reason.c_str());
    // Found is printed but has no part in the verdict; a message or a refused field is what makes
    // it false.
    return read.Message == 0 && read.Refused.empty();
}

int RunPrefs(int argc, char** argv) {
    const std::string verb = argc > 0 ? argv[0] : "show";
    if (verb == "set") {
        if (argc < 3 || argc > 4) {
            std::fprintf(stderr, "usage: velmora-cli %s\n", kUsage);
            return 2;
        }
        const PreferencesField* field = FindPreferencesField(argv[1]);
        if (field == nullptr) {
            std::fprintf(stderr, "velmora-cli: prefs: no field %s\n", argv[1]);
            return 2;
        }
        // strtoll reports an overflow through errno and does not reset it on success, so an older
        // error would be taken for one of this number.
        errno = 0;
        char* end = nullptr;
        const long long value = std::strtoll(argv[2], &end, 10);
        // The largest number that fits the field's bytes: 4294967295 for width 4, 65535 for width
        // 2 and 255 otherwise.
        const std::int64_t most = field->Width == 4   ? 0xFFFFFFFFLL
                                  : field->Width == 2 ? 0xFFFF
                                                      : 0xFF;
        // For a signed field of width 2 this is -(65535 + 1) / 2 = -32768.
        const std::int64_t least = field->Signed ? -(most + 1) / 2 : 0;
        // end equal to the start means no digits were read, as with an empty text; a character
        // left at end means something follows the number, as in "12x".
        if (errno != 0 || *end != '\0' || end == argv[2] || value < least || value > most ||
            !FieldAccepts(*field, value)) {
            std::fprintf(stderr, "velmora-cli: prefs: %s does not take %s\n", argv[1], argv[2]);
            return 2;
        }
        const std::string path = argc == 4 ? argv[3] : PreferencesPath();
        // The whole image is read first and written back with one field changed, so the other
        // fields go out with the values the reading gave them.
        PreferencesRead read = ReadPreferences(path);
        SetFieldValue(read.Image, *field, value);
        if (!WritePreferences(path, read.Image)) {
            std::fprintf(stderr, "velmora-cli: %s: %s\n", path.c_str(),
                         std::string(LoadText(kTextPreferencesWriteError)).c_str());
            return 1;
        }
        return 0;
    }
    if ((verb != "show" && verb != "defaults" && verb != "check") || argc > 2) {
        std::fprintf(stderr, "usage: velmora-cli %s\n", kUsage);
        return 2;
    }
    if (verb == "defaults") {
        PrintFields(DefaultPreferences(), true);
        return 0;
    }
    const std::string path = argc == 2 ? argv[1] : PreferencesPath();
    const PreferencesRead read = ReadPreferences(path);
    const bool clean = PrintVerdict(path, read);
    if (verb == "show") PrintFields(read.Image, false);
    // The verdict decides the exit code for check alone; show prints the same refusals and still
    // returns 0.
    return verb == "check" && !clean ? 1 : 0;
}

const CommandRegistration registration{
    {"prefs", kUsage, "show, check or set the preferences file's fields", &RunPrefs}};

}  // namespace

}  // namespace velmora::cli
