#pragma once
// A bounded cursor over bytes read from outside. Every read checks the remaining length first;
// a failed read leaves the cursor where it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace velmora {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    [[nodiscard]] std::size_t Position() const { return pos_; }
    [[nodiscard]] std::size_t Remaining() const { return bytes_.size() - pos_; }
    [[nodiscard]] bool AtEnd() const { return pos_ >= bytes_.size(); }
    [[nodiscard]] const std::uint8_t* Here() const { return bytes_.data() + pos_; }

    [[nodiscard]] bool Skip(std::size_t n) {
        if (n > Remaining()) return false;
        pos_ += n;
        return true;
    }
    // Moves past n bytes, or to the end when fewer remain: for data already measured.
    void Advance(std::size_t n) { pos_ += n < Remaining() ? n : Remaining(); }
    [[nodiscard]] bool Read(void* out, std::size_t n) {
        if (n > Remaining()) return false;
        std::memcpy(out, Here(), n);
        pos_ += n;
        return true;
    }
    [[nodiscard]] bool U8(std::uint8_t& v) { return Read(&v, 1); }
    [[nodiscard]] bool U16LE(std::uint16_t& v) {
        std::uint8_t b[2];
        if (!Read(b, 2)) return false;
        v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    [[nodiscard]] bool U32LE(std::uint32_t& v) {
        std::uint8_t b[4];
        if (!Read(b, 4)) return false;
        v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
        return true;
    }
    [[nodiscard]] bool U16BE(std::uint16_t& v) {
        std::uint8_t b[2];
        if (!Read(b, 2)) return false;
        v = static_cast<std::uint16_t>((b[0] << 8) | b[1]);
        return true;
    }
    [[nodiscard]] bool U32BE(std::uint32_t& v) {
        std::uint8_t b[4];
        if (!Read(b, 4)) return false;
        v = (static_cast<std::uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
        return true;
    }
    // A MIDI variable-length quantity of at most four bytes.
    [[nodiscard]] bool Vlq(std::uint32_t& v) {
        std::size_t start = pos_;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b;
            if (!U8(b)) break;
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) {
                v = value;
                return true;
            }
        }
        pos_ = start;
        return false;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace velmora
