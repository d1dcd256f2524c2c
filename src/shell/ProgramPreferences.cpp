#include "shell/ProgramPreferences.h"

#include <cstring>

#include "engine/Engine.h"
#include "song/SharedBlocks.h"

namespace velmora {

namespace {

constexpr int kSetupOffset = 172;

std::int64_t Get(const PreferencesImage& image, const char* name) {
    const PreferencesField* f = FindPreferencesField(name);
    return f != nullptr ? FieldValue(image, *f) : 0;
}

void Put(PreferencesImage& image, const char* name, std::int64_t value) {
    if (const PreferencesField* f = FindPreferencesField(name)) SetFieldValue(image, *f, value);
}

}  // namespace

PreferencesImage& ProgramPreferences() {
    static PreferencesImage image = DefaultPreferences();
    return image;
}

int LoadProgramPreferences(const std::string& path) {
    const PreferencesRead read = ReadPreferences(path);
    ProgramPreferences() = read.Image;
    ApplyPreferences(read.Image);
    return read.Message;
}

void ApplyPreferences(const PreferencesImage& image) {
    std::memcpy(&GetSetupBlock(), image.data() + kSetupOffset, sizeof(SetupBlock));
    SetTimerResolution(static_cast<int>(Get(image, "timer.Resolution")));
    TransportState& state = GetTransportState();
    state.ThruOn.store(static_cast<std::uint8_t>(Get(image, "general.ThruOn")));
    state.ThruPort.store(static_cast<std::uint8_t>(Get(image, "general.ThruPort")));
    state.ClickOn.store(static_cast<std::uint8_t>(Get(image, "general.ClickOn")));
    const std::int64_t thru = Get(image, "general.ThruChannel");
    state.ThruMask.store(thru != 0 ? 0xF0 : 0xFF);
    state.ThruChannel.store(static_cast<std::uint8_t>(thru != 0 ? thru - 1 : 0));
}

void CapturePreferences(PreferencesImage& image) {
    std::memcpy(image.data() + kSetupOffset, &GetSetupBlock(), sizeof(SetupBlock));
    Put(image, "timer.Resolution", GetTimerResolution());
    const TransportState& state = GetTransportState();
    Put(image, "general.ThruOn", state.ThruOn.load() != 0);
    Put(image, "general.ThruPort", state.ThruPort.load() & 1);
    Put(image, "general.ClickOn", state.ClickOn.load() != 0);
}

}  // namespace velmora
