#pragma once
// The default sound card's mixer as a mixer library, through the ALSA simple mixer API. Its
// playback controls with a volume are the first group of lines, its capture controls with a
// volume the second. Levels 0-65,535 are scaled to each control's own range. Without a sound
// card the mixer is simply not configured, and nothing is printed.
#include <memory>
#include <vector>

#include "platform/mixer/MixerProvider.h"

namespace velmora::mixer {

class AlsaMixer : public MixerLibrary {
public:
    AlsaMixer();
    ~AlsaMixer() override;

    bool Configured() override;
    bool Load() override;
    bool Open(std::uint16_t& handle) override;
    MixerCaps DeviceCaps() override;
    MixerLineInfo LineInfo(std::uint16_t handle, std::uint16_t lineId) override;
    std::uint32_t GetControl(std::uint16_t handle, std::uint16_t lineId) override;
    void SetControl(std::uint16_t handle, std::uint16_t lineId, std::uint32_t value) override;

private:
    struct Handles;
    std::unique_ptr<Handles> h_;
};

}  // namespace velmora::mixer
