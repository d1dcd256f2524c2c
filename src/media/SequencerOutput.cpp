/*
 * Plays a loaded sequence on a thread of its own. Run alternates between sending what is due and
 * sleeping until the next due time; Stop sets stop_ under lock_, wakes the sleeper through wake_
 * and joins the thread. Opening reads the file first and returns its code without an output if
 * that fails.
 */
#include "media/SequencerOutput.h"

#include <chrono>

#include "engine/player/EngineDevices.h"

namespace velmora {

SequencerOutput::SequencerOutput(std::shared_ptr<const MciSequence> sequence,
                                 SequencePlayback::Send send)
    : sequence_(std::move(sequence)), send_(std::move(send)) {}

SequencerOutput::~SequencerOutput() {
    // The thread uses this object's members, and destroying a joinable std::thread would end the
    // program.
    Stop();
}

void SequencerOutput::Play(std::int64_t fromMs, std::int64_t toMs) {
    Stop();
    {
        const std::lock_guard<std::mutex> hold(lock_);
        // Stop has left the flag set; a new Run would otherwise leave its loop at once.
        stop_ = false;
    }
    thread_ = std::thread([this, fromMs, toMs] { Run(fromMs, toMs); });
}

void SequencerOutput::Stop() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SequencerOutput::Run(std::int64_t fromMs, std::int64_t toMs) {
    using Clock = std::chrono::steady_clock;
    SequencePlayback playback(*sequence_, fromMs, toMs, send_);
    const Clock::time_point start = Clock::now();
    std::unique_lock<std::mutex> hold(lock_);
    while (!stop_) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        // Sending without the lock lets Stop set its flag meanwhile.
        hold.unlock();
        const bool more = playback.SendDue(elapsed);
        hold.lock();
        if (!more) return;
        // The wake time counts from the start of play, so late wake-ups do not add up.
        wake_.wait_until(hold, start + std::chrono::microseconds(playback.NextDue()),
                         [this] { return stop_; });
    }
    hold.unlock();
    // Only a stopped play gets here; one that ran out was finished by SendDue.
    playback.Finish();
}

MciOpenedOutput OpenSequencerOutput(const std::string& path, SequencePlayback::Send send) {
    auto sequence = std::make_shared<MciSequence>(ReadMciSequence(path));
    if (sequence->Code != MciCode::Success) return {sequence->Code, nullptr};
    return {MciCode::Success,
            std::make_unique<SequencerOutput>(std::move(sequence), std::move(send))};
}

MciOpenedOutput OpenEngineSequencerOutput(const std::string& path) {
    return OpenSequencerOutput(
        path, [](std::span<const std::uint8_t> bytes) { SendMediaMessage(bytes); });
}

}  // namespace velmora
