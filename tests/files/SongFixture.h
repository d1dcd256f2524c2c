/*
 * Gives song tests a clean start and lets them build MIDI files in memory. The song is state
 * shared by the whole program, so SongTest resets it before each test and clears the song again
 * afterwards. MidiTrackBytes collects one track's events through chained calls, and MidiFileBytes
 * then puts the header and the chunk lengths round the tracks. A track is not closed by itself, so
 * End has to be the last call on it.
 */
#pragma once
// A fresh empty song for each test, and small builders for MIDI file bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "files/CurrentSong.h"
#include "files/KeptEvents.h"
#include "files/MidiQuantity.h"
#include "song/ClearSong.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"

namespace velmora::test {

class SongTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearSong(true);
        // The header, the notepad text and the kept events are reset one by one, so that what one
        // test loaded cannot show up in the next.
        CurrentSongHeader() = NewSongHeader();
        CurrentNotepadText().clear();
        CurrentKeptEvents().clear();
    }
    void TearDown() override { ClearSong(true); }
};

// One "MTrk" chunk: delta times and raw event bytes.
class MidiTrackBytes {
public:
    // The delta counts from the event before, not from the start of the track. The bytes are added
    // unchecked, so a test can also build broken events.
    MidiTrackBytes& Event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes) {
        AppendMidiQuantity(data_, delta);
        data_.insert(data_.end(), bytes);
        return *this;
    }
    MidiTrackBytes& Meta(std::uint32_t delta, std::uint8_t type, const std::string& text) {
        AppendMidiQuantity(data_, delta);
        data_.push_back(0xFF);
        data_.push_back(type);
        // The length has the same variable form as the delta, seven bits to a byte: a text of 200
        // bytes gets the two length bytes 0x81 0x48.
        AppendMidiQuantity(data_, static_cast<std::uint32_t>(text.size()));
        data_.insert(data_.end(), text.begin(), text.end());
        return *this;
    }
    // The leading F0 is written here and is not part of the length. A closing F7 is counted, so it
    // has to be in bytes if the message needs one.
    MidiTrackBytes& Sysex(std::uint32_t delta, const std::vector<std::uint8_t>& bytes) {
        AppendMidiQuantity(data_, delta);
        data_.push_back(0xF0);
        AppendMidiQuantity(data_, static_cast<std::uint32_t>(bytes.size()));
        data_.insert(data_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    MidiTrackBytes& End(std::uint32_t delta = 0) { return Event(delta, {0xFF, 0x2F, 0x00}); }
    const std::vector<std::uint8_t>& Data() const { return data_; }

private:
    std::vector<std::uint8_t> data_;
};

// Numbers are written high byte first, so a division of 480 becomes 1, 224. Format and track count
// get only their low byte, which limits a file to 255 tracks.
inline std::vector<std::uint8_t> MidiFileBytes(int format, int division,
                                               const std::vector<MidiTrackBytes>& tracks) {
    std::vector<std::uint8_t> out = {'M',
                                     'T',
                                     'h',
                                     'd',
                                     0,
                                     0,
                                     0,
                                     6,
                                     0,
                                     static_cast<std::uint8_t>(format),
                                     0,
                                     static_cast<std::uint8_t>(tracks.size()),
                                     static_cast<std::uint8_t>(division >> 8),
                                     static_cast<std::uint8_t>(division)};
    for (const MidiTrackBytes& t : tracks) {
        const auto& d = t.Data();
        // The length counts the event bytes alone, without the eight bytes of the chunk's own
        // head: 300 bytes give 0, 0, 1, 44.
        out.insert(out.end(),
                   {'M', 'T', 'r', 'k', static_cast<std::uint8_t>(d.size() >> 24),
                    static_cast<std::uint8_t>(d.size() >> 16),
                    static_cast<std::uint8_t>(d.size() >> 8), static_cast<std::uint8_t>(d.size())});
        out.insert(out.end(), d.begin(), d.end());
    }
    return out;
}

inline std::string CorpusFile(const std::string& name) {
    return std::string(VELMORA_CORPUS_DIR) + "/" + name;
}

}  // namespace velmora::test
