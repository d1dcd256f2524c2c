/*
 * Writes the two default MIDI device definitions to disk as profile files and keeps one device
 * folder object for the running program. ProgramDevices() makes that object on first need, and
 * SetProgramDeviceFolder() puts another in its place; both then run EnsureShippedDevices(), which
 * makes the folder, writes absent device files, adds controller names to files without them and
 * repairs the list. The object is held by a static pointer inside CurrentFolder().
 */
#include "setup/ShippedDevices.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/ConfigFolder.h"
#include "platform/ProfileFile.h"
#include "setup/StandardControllers.h"

namespace velmora {

namespace {

// The General MIDI instrument names, program 1 first.
constexpr std::array<std::string_view, 128> kGeneralMidiNames = {
    "Acoustic Grand Piano",
    "Bright Acoustic Piano",
    "Electric Grand Piano",
    "Honky-tonk Piano",
    "Electric Piano 1",
    "Electric Piano 2",
    "Harpsichord",
    "Clavinet",
    "Celesta",
    "Glockenspiel",
    "Music Box",
    "Vibraphone",
    "Marimba",
    "Xylophone",
    "Tubular Bells",
    "Dulcimer",
    "Drawbar Organ",
    "Percussive Organ",
    "Rock Organ",
    "Church Organ",
    "Reed Organ",
    "Accordion",
    "Harmonica",
    "Tango Accordion",
    "Acoustic Guitar (nylon)",
    "Acoustic Guitar (steel)",
    "Electric Guitar (jazz)",
    "Electric Guitar (clean)",
    "Electric Guitar (muted)",
    "Overdriven Guitar",
    "Distortion Guitar",
    "Guitar Harmonics",
    "Acoustic Bass",
    "Electric Bass (finger)",
    "Electric Bass (pick)",
    "Fretless Bass",
    "Slap Bass 1",
    "Slap Bass 2",
    "Synth Bass 1",
    "Synth Bass 2",
    "Violin",
    "Viola",
    "Cello",
    "Contrabass",
    "Tremolo Strings",
    "Pizzicato Strings",
    "Orchestral Harp",
    "Timpani",
    "String Ensemble 1",
    "String Ensemble 2",
    "Synth Strings 1",
    "Synth Strings 2",
    "Choir Aahs",
    "Voice Oohs",
    "Synth Voice",
    "Orchestra Hit",
    "Trumpet",
    "Trombone",
    "Tuba",
    "Muted Trumpet",
    "French Horn",
    "Brass Section",
    "Synth Brass 1",
    "Synth Brass 2",
    "Soprano Sax",
    "Alto Sax",
    "Tenor Sax",
    "Baritone Sax",
    "Oboe",
    "English Horn",
    "Bassoon",
    "Clarinet",
    "Piccolo",
    "Flute",
    "Recorder",
    "Pan Flute",
    "Blown Bottle",
    "Shakuhachi",
    "Whistle",
    "Ocarina",
    "Lead 1 (square)",
    "Lead 2 (sawtooth)",
    "Lead 3 (calliope)",
    "Lead 4 (chiff)",
    "Lead 5 (charang)",
    "Lead 6 (voice)",
    "Lead 7 (fifths)",
    "Lead 8 (bass + lead)",
    "Pad 1 (new age)",
    "Pad 2 (warm)",
    "Pad 3 (polysynth)",
    "Pad 4 (choir)",
    "Pad 5 (bowed)",
    "Pad 6 (metallic)",
    "Pad 7 (halo)",
    "Pad 8 (sweep)",
    "FX 1 (rain)",
    "FX 2 (soundtrack)",
    "FX 3 (crystal)",
    "FX 4 (atmosphere)",
    "FX 5 (brightness)",
    "FX 6 (goblins)",
    "FX 7 (echoes)",
    "FX 8 (sci-fi)",
    "Sitar",
    "Banjo",
    "Shamisen",
    "Koto",
    "Kalimba",
    "Bagpipe",
    "Fiddle",
    "Shanai",
    "Tinkle Bell",
    "Agogo",
    "Steel Drums",
    "Woodblock",
    "Taiko Drum",
    "Melodic Tom",
    "Synth Drum",
    "Reverse Cymbal",
    "Guitar Fret Noise",
    "Breath Noise",
    "Seashore",
    "Bird Tweet",
    "Telephone Ring",
    "Helicopter",
    "Applause",
    "Gunshot",
};

// Both shipped definitions name the programs as General MIDI does: the built-in synthesizer, the
// output a new user hears, is such a device, and an unknown device is best guessed as one. A
// user's own device starts as a copy of Generic and is renamed from there.
// Both shipped devices name the controllers of the MIDI standard.
void NameStandardControllers(ProfileFile& device) {
    // Numbers without a defined use, such as 3, come back as an empty name and get no key.
    for (int c = 0; c < kControllerKeys; ++c) {
        const std::string_view name = StandardControllerName(c);
        if (!name.empty()) device.Set(kControllerSection, std::to_string(c), name);
    }
}

// Builds the definition from an empty profile without looking at what is on disk, so callers check
// first that the slot has no file.
bool WriteDevice(const DeviceFolder& folder, int slot, std::string_view title,
                 std::string_view abbreviation) {
    ProfileFile device;
    device.Set("DEVICE", "TITLE", title);
    device.Set("DEVICE", "ABBREVIATION", abbreviation);
    device.Set("DEVICE", "0", "");
    // Keys count programs from 1 while the array counts from 0: key 1 takes element 0, "Acoustic
    // Grand Piano", and key 128 takes element 127, "Gunshot".
    for (int p = 1; p <= 128; ++p)
        device.Set("DEVICE", std::to_string(p), kGeneralMidiNames[static_cast<std::size_t>(p - 1)]);
    NameStandardControllers(device);
    return device.Write(folder.DevicePath(slot)) == FileError::None;
}

// A shipped device written by an earlier version, without controller names, gets them.
bool AddControllerNames(const DeviceFolder& folder, int slot) {
    bool found = false;
    ProfileFile device = ProfileFile::Read(folder.DevicePath(slot), &found);
    // A missing file and one that already has the section both count as success, since nothing
    // needs writing. The test is for the section as a whole, so single names a user has changed or
    // removed are not put back.
    if (!found || device.HasSection(kControllerSection)) return true;
    NameStandardControllers(device);
    return device.Write(folder.DevicePath(slot)) == FileError::None;
}

// Returns the pointer itself by reference, so that SetProgramDeviceFolder() can replace the object
// ProgramDevices() hands out. It is null until one of the two fills it.
std::unique_ptr<DeviceFolder>& CurrentFolder() {
    static std::unique_ptr<DeviceFolder> folder;
    return folder;
}

}  // namespace

// The name is appended without a separator, so ConfigFolder() has to end in one.
std::string DefaultDeviceFolderPath() {
    return ConfigFolder() + "DEVICES/";
}

bool EnsureShippedDevices(const DeviceFolder& folder) {
    if (!MakeFolders(folder.Path())) return false;
    std::error_code error;
    bool ok = true;
    // The call stands to the left of &&, so it runs even after an earlier failure: one slot that
    // can't be written doesn't keep the next from being tried.
    if (!std::filesystem::exists(folder.DevicePath(kGenericDevice), error))
        ok = WriteDevice(folder, kGenericDevice, "Generic", "GEN") && ok;
    if (!std::filesystem::exists(folder.DevicePath(kGeneralMidiDevice), error))
        ok = WriteDevice(folder, kGeneralMidiDevice, "General MIDI", "GM") && ok;
    // Has to follow the writes above: a file just written has its controller section and is passed
    // over.
    for (const int slot : {kGenericDevice, kGeneralMidiDevice})
        ok = AddControllerNames(folder, slot) && ok;
    ProfileFile list = ProfileFile::Read(folder.ListPath());
    // The list is rewritten only when one of the two titles is out of place. Keys 0 and 1 must
    // agree with kGenericDevice and kGeneralMidiDevice, which choose the file paths.
    if (list.Get("DEVICES", "0") != "Generic" || list.Get("DEVICES", "1") != "General MIDI") {
        list.Set("DEVICES", "0", "Generic");
        list.Set("DEVICES", "1", "General MIDI");
        ok = list.Write(folder.ListPath()) == FileError::None && ok;
    }
    return ok;
}

// The reference is good until SetProgramDeviceFolder() runs, which destroys the object behind it,
// so fetch it anew rather than keep it.
const DeviceFolder& ProgramDevices() {
    std::unique_ptr<DeviceFolder>& folder = CurrentFolder();
    if (!folder) {
        folder = std::make_unique<DeviceFolder>(DefaultDeviceFolderPath());
        EnsureShippedDevices(*folder);
    }
    return *folder;
}

// Called before the first ProgramDevices(), it leaves the pointer filled, and the default folder
// is then not made.
void SetProgramDeviceFolder(const std::string& path) {
    CurrentFolder() = std::make_unique<DeviceFolder>(path);
    EnsureShippedDevices(*CurrentFolder());
}

}  // namespace velmora
