#pragma once
// Device definitions: a title, an abbreviation and a name for each program of a MIDI device,
// kept in the DEVICES folder of the configuration folder. DEVICES.INI lists the slots (section
// DEVICES, keys "0", "1", ... without gaps, each a title or NOT_IN_USE); DEV<slot>.INI holds one
// device (section DEVICE: TITLE, ABBREVIATION and the program names under "0" ... "128"; section
// CONTROLLERS: the names of its controllers under "0" ... "127", a controller without a key or
// with an empty name having none). Slot 0 "Generic" and slot 1 "General MIDI" are always there
// and cannot be renamed or deleted.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resources/TextIds.h"

namespace velmora {

inline constexpr int kGenericDevice = 0;
inline constexpr int kGeneralMidiDevice = 1;
inline constexpr int kDeviceSlotLimit = 255;  // the track's Device byte
inline constexpr int kProgramKeys = 129;      // keys "0" ... "128"
inline constexpr int kControllerKeys = 128;   // keys "0" ... "127" of CONTROLLERS
inline constexpr std::size_t kDeviceTitleLimit = 31;
inline constexpr std::size_t kDeviceDialogTitleLimit = 30;  // the title field of DEVICE_UTIL
inline constexpr std::size_t kAbbreviationLimit = 6;
inline constexpr std::size_t kProgramNameLimit = 31;
inline constexpr std::size_t kControllerNameLimit = 31;
inline constexpr std::string_view kControllerSection = "CONTROLLERS";
inline constexpr std::string_view kNotInUse = "NOT_IN_USE";

// Texts of the device operations.

// What a device operation did: the slot it made or changed, or the text of its refusal and the
// file name that goes behind that text.
struct DeviceOutcome {
    int Slot = -1;
    int Text = 0;  // 0 = done
    std::string Name;
    [[nodiscard]] bool Ok() const { return Text == 0; }
};

class DeviceFolder {
public:
    explicit DeviceFolder(std::string folder);  // the DEVICES folder, with or without "/"

    [[nodiscard]] const std::string& Path() const { return folder_; }
    [[nodiscard]] std::string ListPath() const;
    [[nodiscard]] std::string DevicePath(int slot) const;

    // Every key of DEVICES.INI from "0" up to the first missing one: a title or NOT_IN_USE.
    [[nodiscard]] std::vector<std::string> SlotTitles() const;
    // The slots in use, in slot order.
    [[nodiscard]] std::vector<int> UsedSlots() const;
    // The first slot in use at or after `slot`; 1 when the list ends first.
    [[nodiscard]] int ValidDevice(int slot) const;

    [[nodiscard]] std::string Title(int slot) const;
    [[nodiscard]] std::string Abbreviation(int slot) const;
    // The names of keys "0" ... "128" (missing keys are empty); nothing when the device's file
    // cannot be read.
    [[nodiscard]] std::optional<std::array<std::string, kProgramKeys>> ProgramNames(int slot) const;
    [[nodiscard]] std::optional<std::string> ProgramName(int slot, int program) const;
    // The name the device gives a controller (0-127); nothing for a controller it does not
    // name, a number outside 0-127 or a file that cannot be read.
    [[nodiscard]] std::optional<std::string> ControllerName(int slot, int controller) const;
    // Writes a program name into the device's file; refused (false) for slots 0 and 1.
    [[nodiscard]] bool SetProgramName(int slot, int program, std::string_view name) const;

    [[nodiscard]] DeviceOutcome Add(std::string_view title, std::string_view abbreviation) const;
    [[nodiscard]] DeviceOutcome Clone(int slot, std::string_view title,
                                      std::string_view abbreviation) const;
    [[nodiscard]] DeviceOutcome Rename(int slot, std::string_view title,
                                       std::string_view abbreviation) const;
    [[nodiscard]] DeviceOutcome Delete(int slot) const;
    // Copies a device file into the first free slot under the title it names.
    [[nodiscard]] DeviceOutcome Load(const std::string& path) const;
    // Copies the device's file to path.
    [[nodiscard]] DeviceOutcome Save(int slot, const std::string& path) const;

private:
    // The first NOT_IN_USE slot, else the first missing key.
    [[nodiscard]] int FreeSlot() const;
    [[nodiscard]] DeviceOutcome Install(const std::string& source, std::string_view title,
                                        std::optional<std::string_view> abbreviation) const;
    std::string folder_;
};

// Copies a whole file (read into memory, written through an AtomicFile); the outcome names the
// failing file with the text of the failure.
DeviceOutcome CopyDeviceFile(const std::string& source, const std::string& destination);

}  // namespace velmora
