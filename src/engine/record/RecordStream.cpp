/*
 * Packs channel messages into the record ring and unpacks them again. The writer sends a stamp
 * only when the clock differs from the last one stored, and the reader carries the current stamp
 * forward to the messages after it, so both must begin at the same point of the stream.
 */
#include "engine/record/RecordStream.h"

#include <algorithm>

#include "song/MidiMessages.h"
#include "song/RecordBuffer.h"
#include "song/RecordRing.h"

namespace velmora {

bool RecordStreamWriter::Write(std::int64_t clocks, std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || !IsChannelStatus(bytes[0])) return false;
    const std::size_t length = 1 + static_cast<std::size_t>(ChannelDataBytes(bytes[0]));
    if (bytes.size() < length) return false;
    clocks = std::clamp<std::int64_t>(clocks, 0, kMaxRecordStamp);
    std::uint8_t unit[8];
    std::uint32_t n = 0;
    // Clock 300 is stored as FF 2C 01 00. With at most three message bytes after it, the unit
    // stays within its eight bytes.
    if (clocks != lastStamp_) {
        unit[n++] = kRecordStampByte;
        unit[n++] = static_cast<std::uint8_t>(clocks & 0xFF);
        unit[n++] = static_cast<std::uint8_t>((clocks >> 8) & 0xFF);
        unit[n++] = static_cast<std::uint8_t>((clocks >> 16) & 0xFF);
    }
    unit[n++] = bytes[0];
    // The mask keeps a data byte from being read back as a status or a stamp.
    for (std::size_t i = 1; i < length; ++i) unit[n++] = bytes[i] & 0x7F;
    // Stamp and message go in one store. The stamp is remembered only on success; otherwise a
    // later message at this clock would go in without one.
    if (!EngineStoreRecordBytes(unit, n)) return false;
    lastStamp_ = clocks;
    return true;
}

int RecordStreamReader::Take() {
    if (held_ >= 0) {
        const int b = held_;
        held_ = -1;
        return b;
    }
    return ReadRecordByte();
}

std::optional<RecordedMessage> RecordStreamReader::Next() {
    for (;;) {
        int b = Take();
        if (b < 0) return std::nullopt;
        // Tested before the status check, since the stamp byte also has its high bit set. The
        // three count bytes are taken raw and may be 0x80 or above.
        if (b == kRecordStampByte) {
            std::int64_t clocks = 0;
            int i = 0;
            for (; i < 3; ++i) {
                const int d = Take();
                if (d < 0) return std::nullopt;
                clocks |= static_cast<std::int64_t>(d) << (8 * i);
            }
            clocks_ = clocks;
            continue;
        }
        std::uint8_t status;
        if (b >= 0x80) {
            if (!IsChannelStatus(static_cast<std::uint8_t>(b))) continue;  // a system byte
            status = static_cast<std::uint8_t>(b);
            b = -1;
        } else {
            if (running_ == 0) continue;  // a data byte with no status before it
            status = running_;
        }
        running_ = status;
        RecordedMessage m;
        m.Clocks = clocks_;
        m.Status = status;
        std::uint8_t data[2] = {0, 0};
        const int want = ChannelDataBytes(status);
        int got = 0;
        if (b >= 0) data[got++] = static_cast<std::uint8_t>(b);
        while (got < want) {
            const int d = Take();
            if (d < 0) return std::nullopt;
            if (d >= 0x80) {
                // The message was cut short: what follows starts afresh.
                held_ = d;
                break;
            }
            data[got++] = static_cast<std::uint8_t>(d);
        }
        if (got < want) continue;
        m.Data1 = data[0];
        m.Data2 = data[1];
        return m;
    }
}

}  // namespace velmora
