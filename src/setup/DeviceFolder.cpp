/*
 * Keeps the device definitions as one list file plus one file per slot. The object holds only the
 * folder path; each query reads the files again, so a change on disk shows at the next call. Add,
 * Clone and Load all end in Install, which picks a slot, copies a file into it and then lists it.
 * Delete marks a slot instead of removing its key, because SlotTitles stops at the first gap and
 * slot numbers are positions in its result.
 */
#include "setup/DeviceFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/AtomicFile.h"
#include "platform/ProfileFile.h"
#include "resources/TextIds.h"

namespace velmora {

namespace {

constexpr std::string_view kListSection = "DEVICES";
constexpr std::string_view kDeviceSection = "DEVICE";
constexpr std::string_view kTitleKey = "TITLE";
constexpr std::string_view kAbbreviationKey = "ABBREVIATION";

// The slots whose program names SetProgramName leaves alone; Rename and Delete test them one by
// one because each has its own refusal text.
bool FixedSlot(int slot) {
    return slot == kGenericDevice || slot == kGeneralMidiDevice;
}

}  // namespace

DeviceFolder::DeviceFolder(std::string folder) : folder_(std::move(folder)) {
    // The paths below are built by plain appending and need the slash. The test for empty comes
    // first because back() on an empty string is undefined.
    if (folder_.empty() || folder_.back() != '/') folder_ += '/';
}

std::string DeviceFolder::ListPath() const {
    return folder_ + "DEVICES.INI";
}

std::string DeviceFolder::DevicePath(int slot) const {
    return folder_ + "DEV" + std::to_string(slot) + ".INI";
}

std::vector<std::string> DeviceFolder::SlotTitles() const {
    const ProfileFile list = ProfileFile::Read(ListPath());
    std::vector<std::string> titles;
    for (int slot = 0; slot < kDeviceSlotLimit; ++slot) {
        std::optional<std::string> title = list.Get(kListSection, std::to_string(slot));
        // Keys 0, 1 and 3 give two titles; slot 3 stays out of reach until key 2 exists.
        if (!title) break;
        titles.push_back(CutUtf8(*title, kDeviceTitleLimit));
    }
    return titles;
}

std::vector<int> DeviceFolder::UsedSlots() const {
    std::vector<int> slots;
    const std::vector<std::string> titles = SlotTitles();
    for (int slot = 0; slot < static_cast<int>(titles.size()); ++slot) {
        if (titles[slot] != kNotInUse) slots.push_back(slot);
    }
    return slots;
}

int DeviceFolder::ValidDevice(int slot) const {
    const std::vector<std::string> titles = SlotTitles();
    // A negative slot searches from 0. If slot 4 is marked and slot 5 has a title, 4 gives 5.
    for (int s = std::max(slot, 0); s < static_cast<int>(titles.size()); ++s) {
        if (titles[s] != kNotInUse) return s;
    }
    // Returned without looking at the list, so callers get a slot number even when the list is
    // empty.
    return kGeneralMidiDevice;
}

std::string DeviceFolder::Title(int slot) const {
    const std::vector<std::string> titles = SlotTitles();
    // A slot outside the list gives an empty string, but a deleted one gives the NOT_IN_USE marker
    // itself.
    return slot >= 0 && slot < static_cast<int>(titles.size()) ? titles[slot] : std::string();
}

std::string DeviceFolder::Abbreviation(int slot) const {
    const ProfileFile device = ProfileFile::Read(DevicePath(slot));
    return CutUtf8(device.Get(kDeviceSection, kAbbreviationKey).value_or(""), kAbbreviationLimit);
}

std::optional<std::array<std::string, kProgramKeys>> DeviceFolder::ProgramNames(int slot) const {
    bool found = false;
    const ProfileFile device = ProfileFile::Read(DevicePath(slot), &found);
    // Tells a file that was not read from one that names no programs, which gives 129 empty
    // strings.
    if (!found) return std::nullopt;
    std::array<std::string, kProgramKeys> names;
    for (int p = 0; p < kProgramKeys; ++p)
        names[p] =
            CutUtf8(device.Get(kDeviceSection, std::to_string(p)).value_or(""), kProgramNameLimit);
    return names;
}

std::optional<std::string> DeviceFolder::ProgramName(int slot, int program) const {
    if (program < 0 || program >= kProgramKeys) return std::nullopt;
    bool found = false;
    const ProfileFile device = ProfileFile::Read(DevicePath(slot), &found);
    if (!found) return std::nullopt;
    // An unnamed program gives an empty string, not nullopt, unlike ControllerName.
    return CutUtf8(device.Get(kDeviceSection, std::to_string(program)).value_or(""),
                   kProgramNameLimit);
}

std::optional<std::string> DeviceFolder::ControllerName(int slot, int controller) const {
    if (controller < 0 || controller >= kControllerKeys) return std::nullopt;
    const ProfileFile device = ProfileFile::Read(DevicePath(slot));
    std::string name =
        CutUtf8(device.Get(kControllerSection, std::to_string(controller)).value_or(""),
                kControllerNameLimit);
    // A missing key and an empty name come out the same, so callers can put the controller's
    // number in place of the name.
    if (name.empty()) return std::nullopt;
    return name;
}

bool DeviceFolder::SetProgramName(int slot, int program, std::string_view name) const {
    if (FixedSlot(slot) || program < 0 || program >= kProgramKeys) return false;
    bool found = false;
    ProfileFile device = ProfileFile::Read(DevicePath(slot), &found);
    if (!found) return false;
    // Changes one key in the profile just read and writes the whole profile back, so the other
    // entries have to be read first.
    device.Set(kDeviceSection, std::to_string(program), CutUtf8(name, kProgramNameLimit));
    return device.Write(DevicePath(slot)) == FileError::None;
}

int DeviceFolder::FreeSlot() const {
    const std::vector<std::string> titles = SlotTitles();
    for (int slot = 0; slot < static_cast<int>(titles.size()); ++slot) {
        if (titles[slot] == kNotInUse) return slot;
    }
    // With three slots listed and none marked, this is 3, the next key without a gap. A full list
    // of 255 gives 255, which Install refuses.
    return static_cast<int>(titles.size());
}

// Shared end of Add, Clone and Load. The list is written last, so after an earlier failure the
// slot still counts as free and the next Install takes it again.
DeviceOutcome DeviceFolder::Install(const std::string& source, std::string_view title,
                                    std::optional<std::string_view> abbreviation) const {
    const int slot = FreeSlot();
    if (slot >= kDeviceSlotLimit) return {-1, kTextNoFreeSlot, {}};
    // The device's file is complete before its title is listed, so a failed copy lists nothing.
    DeviceOutcome copied = CopyDeviceFile(source, DevicePath(slot));
    if (!copied.Ok()) return copied;
    // Cleaned and cut once, so the device's file and the list hold the same title.
    const std::string cleanTitle = CutUtf8(ProfileText(title), kDeviceTitleLimit);
    // Reads the copy back so that the source's program and controller names stay and only its
    // heading changes.
    ProfileFile device = ProfileFile::Read(DevicePath(slot));
    device.Set(kDeviceSection, kTitleKey, cleanTitle);
    // Load passes no abbreviation, which leaves the one in the copied file.
    if (abbreviation)
        device.Set(kDeviceSection, kAbbreviationKey, CutUtf8(*abbreviation, kAbbreviationLimit));
    if (device.Write(DevicePath(slot)) != FileError::None)
        return {-1, kTextCannotWriteFile, DevicePath(slot)};
    ProfileFile list = ProfileFile::Read(ListPath());
    list.Set(kListSection, std::to_string(slot), cleanTitle);
    if (list.Write(ListPath()) != FileError::None) return {-1, kTextCannotWriteFile, ListPath()};
    return {slot, 0, {}};
}

DeviceOutcome DeviceFolder::Add(std::string_view title, std::string_view abbreviation) const {
    // A new device starts as a copy of the Generic file, including its names.
    return Install(DevicePath(kGenericDevice), title, abbreviation);
}

DeviceOutcome DeviceFolder::Clone(int slot, std::string_view title,
                                  std::string_view abbreviation) const {
    return Install(DevicePath(slot), title, abbreviation);
}

DeviceOutcome DeviceFolder::Rename(int slot, std::string_view title,
                                   std::string_view abbreviation) const {
    if (slot == kGenericDevice) return {slot, kTextCannotRenameGeneric, {}};
    if (slot == kGeneralMidiDevice) return {slot, kTextCannotRenameGeneralMidi, {}};
    const std::string cleanTitle = CutUtf8(ProfileText(title), kDeviceTitleLimit);
    ProfileFile list = ProfileFile::Read(ListPath());
    list.Set(kListSection, std::to_string(slot), cleanTitle);
    if (list.Write(ListPath()) != FileError::None) return {slot, kTextCannotWriteFile, ListPath()};
    ProfileFile device = ProfileFile::Read(DevicePath(slot));
    device.Set(kDeviceSection, kTitleKey, cleanTitle);
    device.Set(kDeviceSection, kAbbreviationKey, CutUtf8(abbreviation, kAbbreviationLimit));
    if (device.Write(DevicePath(slot)) != FileError::None)
        return {slot, kTextCannotWriteFile, DevicePath(slot)};
    return {slot, 0, {}};
}

DeviceOutcome DeviceFolder::Delete(int slot) const {
    if (slot == kGenericDevice) return {slot, kTextCannotDeleteGeneric, {}};
    if (slot == kGeneralMidiDevice) return {slot, kTextCannotDeleteGeneralMidi, {}};
    ProfileFile list = ProfileFile::Read(ListPath());
    // An unlisted slot counts as done. Without this test, the marker would be written under a key
    // that was never in the list.
    if (!list.Get(kListSection, std::to_string(slot))) return {slot, 0, {}};
    // Keeps the key in place: removing key 3 of 0-5 would hide slots 4 and 5.
    list.Set(kListSection, std::to_string(slot), kNotInUse);
    if (list.Write(ListPath()) != FileError::None) return {slot, kTextCannotWriteFile, ListPath()};
    // The file goes only after the list no longer offers the slot. The result is not checked,
    // since a leftover file is unlisted and gets replaced when the slot is reused.
    std::remove(DevicePath(slot).c_str());
    return {slot, 0, {}};
}

DeviceOutcome DeviceFolder::Load(const std::string& path) const {
    bool found = false;
    const ProfileFile file = ProfileFile::Read(path, &found);
    if (!found) {
        std::error_code error;
        // On failure file_size returns the largest possible value, which would pass for a file
        // that is too large, so the error code must be tested too.
        if (std::filesystem::file_size(path, error) > kProfileFileLimit && !error)
            return {-1, kTextDeviceFileTooLarge, path};
        return {-1, kTextSourceFileError, path};
    }
    std::string title = file.Get(kDeviceSection, kTitleKey).value_or("");
    // Tests the title as Install will clean it, so one that cleans to nothing also falls back to
    // the file name: "Synth.ini" gives "Synth".
    if (ProfileText(title).empty()) title = std::filesystem::path(path).stem().string();
    return Install(path, title, std::nullopt);
}

DeviceOutcome DeviceFolder::Save(int slot, const std::string& path) const {
    return CopyDeviceFile(DevicePath(slot), path);
}

DeviceOutcome CopyDeviceFile(const std::string& source, const std::string& destination) {
    std::ifstream in(source, std::ios::binary);
    if (!in) return {-1, kTextSourceFileError, source};
    std::error_code error;
    const auto size = std::filesystem::file_size(source, error);
    if (error) return {-1, kTextDiskReadError, source};
    // Checked before the buffer is allocated, so the limit also bounds the memory used.
    if (size > kProfileFileLimit) return {-1, kTextDeviceFileTooLarge, source};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A file that has shrunk since its size was taken ends as a read error, not as a copy padded
    // with zeros.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return {-1, kTextDiskReadError, source};
    AtomicFile out(destination);
    if (!out.Open()) return {-1, kTextCannotWriteFile, destination};
    if (!out.Write(bytes.data(), bytes.size()) || !out.Commit())
        return {-1, kTextWriteError, destination};
    // Success carries Slot -1: Install fills in its own slot, while Save passes the -1 on, so
    // callers must test Ok() and not Slot.
    return {};
}

}  // namespace velmora
