/*
 * Appends input buffers to the store and follows the message framing byte by byte across buffer
 * borders, since inMessage_ and idNext_ outlive a call. Start must give it a store first; Complete
 * then moves dataLength_ up to each finished message and names its manufacturer in the memo.
 */
#include "media/SysexReception.h"

#include <cstring>

#include "media/ManufacturerNames.h"
#include "media/SysexFile.h"
#include "platform/midi/SysexFraming.h"

namespace velmora {

namespace {
using midi::kSysexEnd;
using midi::kSysexStart;
constexpr const char* kMemoSeparator = ", ";
}  // namespace

void AddNameToMemo(std::string& memo, const std::string& name) {
    // The length is tested before the name is added, so a memo of 63 characters can still grow
    // past the limit and is cut to 95 below.
    if (memo.size() < kMemoAppendBelow) {
        // " ID# " names bring their own blank.
        if (!memo.empty()) memo += name.starts_with(' ') ? "," : kMemoSeparator;
        memo += name;
    } else {
        memo = name;
    }
    if (memo.size() > kSysexMemoLimit) memo.resize(kSysexMemoLimit);
}

void SysexReception::Start(std::span<std::uint8_t> store) {
    *this = SysexReception{};
    store_ = store;
}

ReceiveOutcome SysexReception::TakeBuffer(std::span<const std::uint8_t> bytes, std::string& memo) {
    if (count_ >= kMaxSysexMessages) return ReceiveOutcome::LimitReached;
    // A buffer is taken whole or not at all. received_ stays within the store size, so the
    // subtraction cannot wrap.
    if (bytes.size() > store_.size() - received_) return ReceiveOutcome::Overflow;
    for (std::uint8_t byte : bytes) {
        store_[received_++] = byte;
        if (byte == kSysexStart) {
            inMessage_ = true;
            idNext_ = true;
            currentId_ = kNoManufacturer;
            continue;
        }
        if (!inMessage_) continue;
        if (idNext_) {
            idNext_ = false;
            if (byte != kSysexEnd) currentId_ = byte;
        }
        if (byte == kSysexEnd) {
            inMessage_ = false;
            Complete(received_, memo);
            if (count_ >= kMaxSysexMessages) return ReceiveOutcome::LimitReached;
        }
    }
    return ReceiveOutcome::Taken;
}

void SysexReception::Complete(std::size_t end, std::string& memo) {
    dataLength_ = end;
    ++count_;
    // Only a repeat of the last named ID is skipped: messages from 41, 41, 42, 41 add three names.
    if (currentId_ != kNoManufacturer && currentId_ != lastNamedId_) {
        lastNamedId_ = currentId_;
        AddNameToMemo(memo, ManufacturerName(currentId_));
    }
    currentId_ = kNoManufacturer;
}

}  // namespace velmora
