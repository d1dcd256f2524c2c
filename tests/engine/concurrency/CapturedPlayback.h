#pragma once
// The engine's real-time thread playing the current song to a capture device, for the tests
// that change the song meanwhile: started by the constructor, stopped by Stop (or the
// destructor), and the captured notes checked for ending as they began.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/Engine.h"
#include "engine/player/EngineDevices.h"
#include "platform/midi/CaptureOutput.h"
#include "platform/midi/MidiDeviceList.h"
#include "song/SharedBlocks.h"

namespace velmora::testing {

class CapturedPlayback {
public:
    CapturedPlayback() : devices_(Options()) {
        auto owned = std::make_unique<midi::CaptureOutput>();
        capture_ = owned.get();
        const int device = devices_.AddOutput(std::move(owned));
        SetEngineDeviceList(&devices_);
        opened_ = OpenOutputPort(kPortA, device) != 0;
        GetTransportState().Mode.store(kModePlaying);
        Locate(0, 0);
        ArmStart(0, 0);
        StartTransport();
    }
    ~CapturedPlayback() { Stop(); }
    CapturedPlayback(const CapturedPlayback&) = delete;
    CapturedPlayback& operator=(const CapturedPlayback&) = delete;

    bool Opened() const { return opened_; }
    midi::CaptureOutput& Capture() { return *capture_; }

    void Stop() {
        if (stopped_) return;
        stopped_ = true;
        StopTransport();
        EndTransport();
        ResetEngine();
        GetTransportState().Mode.store(kModeStopped);
        CloseOutputPort(kPortA);
        SetEngineDeviceList(nullptr);
    }

    // Every note that went on went off again.
    void ExpectNotesEnded() {
        std::map<int, int> sounding;
        for (const midi::CapturedMessage& m : capture_->Messages()) {
            const int kind = m.bytes[0] & 0xF0;
            const int key = ((m.bytes[0] & 0x0F) << 8) | (m.bytes.size() > 1 ? m.bytes[1] : 0);
            if (kind == 0x90) ++sounding[key];
            if (kind == 0x80) --sounding[key];
        }
        for (const auto& [key, count] : sounding) EXPECT_EQ(count, 0) << "key " << key;
    }

private:
    static midi::MidiDeviceOptions Options() {
        midi::MidiDeviceOptions options;
        options.synthAudio = false;
        options.useAlsa = false;
        return options;
    }

    midi::MidiDeviceList devices_;
    midi::CaptureOutput* capture_ = nullptr;
    bool opened_ = false;
    bool stopped_ = false;
};

}  // namespace velmora::testing
