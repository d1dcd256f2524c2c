#pragma once
// Sysex messages coming in, a filled input buffer at a time, laid one after another into the
// librarian's store (the record buffer). A message counts once its 0xF7 is stored; the byte after
// its 0xF0 names its manufacturer, and each manufacturer met after another one is added to the
// memo.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velmora {

inline constexpr int kNoManufacturer = 0xFF;
// The memo names manufacturers one after another until it holds this many characters; the next
// name then replaces it.
inline constexpr std::size_t kMemoAppendBelow = 64;

enum class ReceiveOutcome {
    Taken,
    Overflow,      // the buffer did not fit in the store and was dropped
    LimitReached,  // the store holds the most messages a sysex file can keep
};

class SysexReception {
public:
    // Starts an empty take into store.
    void Start(std::span<std::uint8_t> store);

    // One filled buffer. The memo (the dialog's memo text) gets the names of new manufacturers.
    ReceiveOutcome TakeBuffer(std::span<const std::uint8_t> bytes, std::string& memo);

    // Bytes of complete messages at the start of the store, and their number.
    [[nodiscard]] std::size_t DataLength() const { return dataLength_; }
    [[nodiscard]] int MessageCount() const { return count_; }
    [[nodiscard]] std::size_t ReceivedLength() const { return received_; }

private:
    void Complete(std::size_t end, std::string& memo);

    std::span<std::uint8_t> store_;
    std::size_t received_ = 0;
    std::size_t dataLength_ = 0;
    int count_ = 0;
    int currentId_ = kNoManufacturer;
    int lastNamedId_ = kNoManufacturer;
    bool inMessage_ = false;
    bool idNext_ = false;
};

// Adds a manufacturer's name to the memo: appended while the memo is short, else in its place;
// the memo never grows past what a sysex file can keep.
void AddNameToMemo(std::string& memo, const std::string& name);

}  // namespace velmora
