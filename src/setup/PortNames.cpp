/*
 * Translates device indices to names for keeping, and names back to indices against the current
 * device lists, with a small profile file in between. Its conversions take the lists as arguments,
 * and its file functions take a path, so they work separately. An empty name means that no name is
 * known, and the stored index then decides.
 */
#include "setup/PortNames.h"

#include "platform/ConfigFolder.h"
#include "platform/ProfileFile.h"

namespace velmora {

namespace {

constexpr const char* kSection = "PORTS";
constexpr const char* kKeys[kSetupAssignments] = {"PortA", "PortB", "RecordPort", "ReceiveSync"};

// Returns a reference to one of the caller's lists, which must outlive its use.
const std::vector<std::string>& ListOf(int assignment, const std::vector<std::string>& outputs,
                                       const std::vector<std::string>& inputs) {
    return assignment == kAssignPortA || assignment == kAssignPortB ? outputs : inputs;
}

}  // namespace

// Names start empty and are filled only for indices inside the list, so none and out-of-range
// devices both give "".
SetupPortNames PortNamesOf(const std::array<int, kSetupAssignments>& devices,
                           const std::vector<std::string>& outputs,
                           const std::vector<std::string>& inputs) {
    SetupPortNames names;
    for (int a = 0; a < kSetupAssignments; ++a) {
        const auto& list = ListOf(a, outputs, inputs);
        const int d = devices[static_cast<std::size_t>(a)];
        if (d >= 0 && d < static_cast<int>(list.size()))
            names[static_cast<std::size_t>(a)] = list[static_cast<std::size_t>(d)];
    }
    return names;
}

std::array<int, kSetupAssignments> DevicesOfPortNames(
    const std::array<int, kSetupAssignments>& stored, const SetupPortNames& names,
    const std::vector<std::string>& outputs, const std::vector<std::string>& inputs) {
    std::array<int, kSetupAssignments> devices{};
    for (int a = 0; a < kSetupAssignments; ++a) {
        const auto k = static_cast<std::size_t>(a);
        const auto& list = ListOf(a, outputs, inputs);
        const int count = static_cast<int>(list.size());
        // With no name to search for, the stored index is kept if the list still reaches that far.
        if (names[k].empty()) {
            devices[k] = stored[k] >= 0 && stored[k] < count ? stored[k] : kNoDevice;
            continue;
        }
        // This is the answer when the name is not found, set before the search so that a match
        // overwrites it.
        devices[k] = a == kAssignPortA && count > 0 ? 0 : kNoDevice;
        // The search does not stop at a match, so with duplicate names the last one wins: "X" in
        // the list X, Y, X gives 2.
        for (int i = 0; i < count; ++i)
            if (list[static_cast<std::size_t>(i)] == names[k]) devices[k] = i;
    }
    return devices;
}

std::string PortNamesPath() {
    return ConfigFolder() + kPortNamesFileName;
}

bool WritePortNames(const std::string& path, const SetupPortNames& names) {
    ProfileFile profile;
    for (int a = 0; a < kSetupAssignments; ++a)
        profile.Set(kSection, kKeys[a], names[static_cast<std::size_t>(a)]);
    return profile.Write(path) == FileError::None;
}

// On false `names` is unchanged. A key missing from the section reads as "", which makes
// DevicesOfPortNames fall back to the stored index for that assignment.
bool ReadPortNames(const std::string& path, SetupPortNames& names) {
    bool found = false;
    const ProfileFile profile = ProfileFile::Read(path, &found);
    if (!found || !profile.HasSection(kSection)) return false;
    for (int a = 0; a < kSetupAssignments; ++a)
        names[static_cast<std::size_t>(a)] = profile.Get(kSection, kKeys[a]).value_or("");
    return true;
}

}  // namespace velmora
