/*
 * Builds the table of mixer lines from the provider it is given and sets line levels through that
 * provider. InitMixerLines fills the shared MixerState and leaves the provider in Controls; until
 * then SetMixerLevel refuses every index. A level write reads the line's present value where one
 * side must be kept, and MixerLevelValue packs the two 16-bit halves.
 */
#include "media/MixerLines.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "resources/StringTable.h"
#include "resources/TextIds.h"

namespace velmora {

namespace {

void AddEntry(MixerState& m, std::uint16_t lineId, std::uint8_t side, const std::string& name) {
    // A full table drops further entries silently.
    if (m.LineCount >= kMixerLineTableSize) return;
    mixer::MixerLine& line = m.Table[m.LineCount++];
    line = mixer::MixerLine{};
    line.Side = side;
    line.LineId = lineId;
    // The entry was zeroed above and the copy stops one byte short, so the name stays terminated.
    std::memcpy(line.Name, name.data(), std::min(name.size(), mixer::kMixerLineNameBytes - 1));
}

void TakeLibraryLine(MixerState& m, mixer::MixerLibrary& library, std::uint16_t lineId) {
    const mixer::MixerLineInfo info = library.LineInfo(m.Handle, lineId);
    // Without a NUL, find gives npos and the limit decides; otherwise the shorter of the two cuts
    // the name.
    const std::string base =
        info.Name.substr(0, std::min(info.Name.find('\0'), kMixerBaseNameLimit));
    // Stereo is tested first, so a line with both flags gets three entries; one with neither flag
    // gets none.
    if (info.Flags & mixer::kLineStereo) {
        AddEntry(m, lineId, mixer::kSideLeft, base + std::string(LoadText(kTextLeft)));
        AddEntry(m, lineId, mixer::kSideRight, base + std::string(LoadText(kTextRight)));
        AddEntry(m, lineId, mixer::kSideBoth, base + std::string(LoadText(kTextBoth)));
    } else if (info.Flags & mixer::kLineMono) {
        AddEntry(m, lineId, mixer::kSideBoth, base);
    }
}

}  // namespace

MixerState& Mixer() {
    static MixerState state;
    return state;
}

void InitMixerLines(mixer::SystemMixerLines* system, mixer::MixerLibrary* library) {
    MixerState& m = Mixer();
    // Starting from an empty state means that every early return below leaves no lines and no
    // provider.
    m = MixerState{};
    if (system) {
        const int total = system->TotalLines();
        if (total <= 0) return;  // no mixer, and the library is not tried
        m.Handle = system->GetMixerLineInfo(m.Table);
        // The system may report more lines than the table holds: the table is the limit.
        m.LineCount = static_cast<std::uint16_t>(std::min(total, kMixerLineTableSize));
        for (int i = 0; i < m.LineCount; ++i) {
            // MixerLineNames reads the names as C strings, so the last byte is forced to zero
            // whatever the system filled in.
            m.Table[static_cast<std::size_t>(i)].Name[mixer::kMixerLineNameBytes - 1] = '\0';
            m.Table[static_cast<std::size_t>(i)].Side =
                std::min(m.Table[static_cast<std::size_t>(i)].Side, mixer::kSideBoth);
        }
        m.Controls = system;
        m.Present = true;
        return;
    }
    if (!library || !library->Configured() || !library->Load()) return;
    m.Controls = library;
    m.Present = true;
    if (!library->Open(m.Handle)) {
        // A mixer that will not open is no mixer: the Track Editor offers only MIDI ports.
        m.Controls = nullptr;
        m.Present = false;
        return;
    }
    const mixer::MixerCaps caps = library->DeviceCaps();
    // The limit is tested before each line, not each entry, so a stereo line taken at 28 entries
    // brings the count to 31. Recording lines get only the room that playback lines leave.
    for (int i = 0; i < caps.PlaybackLines && m.LineCount < kMixerLinesTakenBelow; ++i)
        TakeLibraryLine(m, *library, static_cast<std::uint16_t>(i));
    for (int i = 0; i < caps.RecordingLines && m.LineCount < kMixerLinesTakenBelow; ++i)
        TakeLibraryLine(m, *library, static_cast<std::uint16_t>(mixer::kSecondGroupLine + i));
}

std::uint32_t MixerLevelValue(std::uint8_t side, int volume, std::uint32_t current) {
    // Volume 100 gives 51,200 (0xC800). With a current value of 0x12345678, the left side becomes
    // 0xC8005678, the right 0x1234C800, and both 0xC800C800.
    const std::uint32_t level =
        static_cast<std::uint32_t>(std::clamp(volume, 0, 127)) * kMixerLevelPerVolume;
    switch (side) {
        case mixer::kSideLeft:
            return (level << 16) | (current & 0xFFFF);
        case mixer::kSideRight:
            return (current & 0xFFFF0000u) | level;
        default:
            return (level << 16) | level;
    }
}

bool SetMixerLevel(int index, int volume) {
    MixerState& m = Mixer();
    if (!m.Controls || index < 0 || index >= m.LineCount) return false;
    // The Track Editor and the playing engine both set levels; the mixer takes one at a time.
    static std::mutex controlLock;
    std::lock_guard<std::mutex> hold(controlLock);
    const mixer::MixerLine& line = m.Table[static_cast<std::size_t>(index)];
    // Only a one-sided entry needs the present value, to keep its other half. The lock covers the
    // read and the write, so two callers setting left and right of one line do not undo each
    // other.
    const std::uint32_t current =
        line.Side == mixer::kSideBoth ? 0 : m.Controls->GetControl(m.Handle, line.LineId);
    m.Controls->SetControl(m.Handle, line.LineId, MixerLevelValue(line.Side, volume, current));
    return true;
}

std::vector<std::string> MixerLineNames() {
    const MixerState& m = Mixer();
    std::vector<std::string> names;
    names.reserve(m.LineCount);
    for (int i = 0; i < m.LineCount; ++i)
        names.emplace_back(m.Table[static_cast<std::size_t>(i)].Name);
    return names;
}

}  // namespace velmora
