/*
 * Presents the default ALSA mixer as numbered lines with 16-bit levels. Open collects the active
 * volume controls into a playback and a capture list, and a line id is simply a position in one of
 * them. LineInfo, GetControl and SetControl look the id up with Find, then work through a table of
 * ALSA calls for that direction, converting between the control's own range and 0 to 65535. Until
 * Open has succeeded the lists are empty, so no line is found.
 */
#include "platform/mixer/AlsaMixer.h"

#include <alsa/asoundlib.h>

#include <algorithm>

#include "platform/midi/QuietAlsaLibrary.h"

namespace velmora::mixer {

// The element pointers belong to the mixer and are valid only while it is open, so closing it is
// all the cleanup needed.
struct AlsaMixer::Handles {
    snd_mixer_t* mixer = nullptr;
    std::vector<snd_mixer_elem_t*> playback;
    std::vector<snd_mixer_elem_t*> capture;
    ~Handles() {
        if (mixer) snd_mixer_close(mixer);
    }
};

namespace {

constexpr long kFullLevel = 65535;

// Rounds to the nearest step by adding half the divisor. In a range of 0 to 100, level 32768 gives
// (3276800 + 32767) / 65535 = 50. An empty range returns min, and levels outside 0 to 65535 are
// clamped.
long ToControl(long level, long min, long max) {
    if (max <= min) return min;
    return min + (std::clamp(level, 0L, kFullLevel) * (max - min) + kFullLevel / 2) / kFullLevel;
}

// The way back rounds down: step 50 of 0 to 100 gives 50 * 65535 / 100 = 32767, which ToControl
// turns into 50 again. The early return for an empty range avoids a division by zero.
long ToLevel(long value, long min, long max) {
    if (max <= min) return 0;
    return (std::clamp(value, min, max) - min) * kFullLevel / (max - min);
}

}  // namespace

AlsaMixer::AlsaMixer() : h_(std::make_unique<Handles>()) {}
AlsaMixer::~AlsaMixer() = default;

bool AlsaMixer::Configured() {
    midi::QuietAlsaLibrary quiet;
    int card = -1;
    // Starting from -1 asks ALSA for the first card; card stays negative when there is none.
    return snd_card_next(&card) == 0 && card >= 0;
}

bool AlsaMixer::Load() {
    return true;  // the library is linked in
}

bool AlsaMixer::Open(std::uint16_t& handle) {
    midi::QuietAlsaLibrary quiet;
    // There is a single mixer, so the handle is always 0 and the other methods ignore it.
    handle = 0;
    snd_mixer_t* m = nullptr;
    if (snd_mixer_open(&m, 0) < 0) return false;
    // The order matters: the simple-element class must be registered on an attached mixer before
    // snd_mixer_load can fill in the elements.
    if (snd_mixer_attach(m, "default") < 0 || snd_mixer_selem_register(m, nullptr, nullptr) < 0 ||
        snd_mixer_load(m) < 0) {
        snd_mixer_close(m);
        return false;
    }
    // Stored only once all steps have succeeded; on the failure path above, m is closed directly.
    h_->mixer = m;
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(m); e; e = snd_mixer_elem_next(e)) {
        if (!snd_mixer_selem_is_active(e)) continue;
        // A control with both volumes goes into both lists and so appears as two lines. The order
        // of this walk fixes the line ids.
        if (snd_mixer_selem_has_playback_volume(e)) h_->playback.push_back(e);
        if (snd_mixer_selem_has_capture_volume(e)) h_->capture.push_back(e);
    }
    return true;
}

MixerCaps AlsaMixer::DeviceCaps() {
    return {static_cast<int>(h_->playback.size()), static_cast<int>(h_->capture.size())};
}

namespace {

// The simple mixer API has the same calls for playback and for capture controls.
struct Direction {
    int (*isMono)(snd_mixer_elem_t*);
    int (*range)(snd_mixer_elem_t*, long*, long*);
    int (*get)(snd_mixer_elem_t*, snd_mixer_selem_channel_id_t, long*);
    int (*set)(snd_mixer_elem_t*, snd_mixer_selem_channel_id_t, long);
    int (*setAll)(snd_mixer_elem_t*, long);
};

constexpr Direction kPlayback = {
    snd_mixer_selem_is_playback_mono, snd_mixer_selem_get_playback_volume_range,
    snd_mixer_selem_get_playback_volume, snd_mixer_selem_set_playback_volume,
    snd_mixer_selem_set_playback_volume_all};
constexpr Direction kCapture = {
    snd_mixer_selem_is_capture_mono, snd_mixer_selem_get_capture_volume_range,
    snd_mixer_selem_get_capture_volume, snd_mixer_selem_set_capture_volume,
    snd_mixer_selem_set_capture_volume_all};

struct Element {
    snd_mixer_elem_t* elem = nullptr;
    // Points at a table even when no element was found, so only elem has to be tested.
    const Direction* dir = &kPlayback;
};

Element Find(const std::vector<snd_mixer_elem_t*>& playback,
             const std::vector<snd_mixer_elem_t*>& capture, std::uint16_t lineId) {
    // Ids from kSecondGroupLine up count through the capture list, lower ones through the playback
    // list. An id past the end of its list gives an Element with a null elem, which the callers
    // check.
    if (lineId >= kSecondGroupLine) {
        const std::size_t i = lineId - kSecondGroupLine;
        return i < capture.size() ? Element{capture[i], &kCapture} : Element{};
    }
    return lineId < playback.size() ? Element{playback[lineId], &kPlayback} : Element{};
}

}  // namespace

MixerLineInfo AlsaMixer::LineInfo(std::uint16_t, std::uint16_t lineId) {
    const Element e = Find(h_->playback, h_->capture, lineId);
    MixerLineInfo info;
    if (!e.elem) return info;
    info.Name = snd_mixer_selem_get_name(e.elem);
    info.Flags = e.dir->isMono(e.elem) ? kLineMono : kLineStereo;
    return info;
}

std::uint32_t AlsaMixer::GetControl(std::uint16_t, std::uint16_t lineId) {
    const Element e = Find(h_->playback, h_->capture, lineId);
    if (!e.elem) return 0;
    long min = 0, max = 0, left = 0, right = 0;
    e.dir->range(e.elem, &min, &max);
    e.dir->get(e.elem, SND_MIXER_SCHN_FRONT_LEFT, &left);
    // A control that cannot report a right channel shows the left value on both sides.
    if (e.dir->get(e.elem, SND_MIXER_SCHN_FRONT_RIGHT, &right) < 0) right = left;
    // Left goes in the high 16 bits, right in the low ones: full left with right at 32767 gives
    // 0xFFFF7FFF. SetControl unpacks the same layout.
    return (static_cast<std::uint32_t>(ToLevel(left, min, max)) << 16) |
           static_cast<std::uint32_t>(ToLevel(right, min, max));
}

void AlsaMixer::SetControl(std::uint16_t, std::uint16_t lineId, std::uint32_t value) {
    const Element e = Find(h_->playback, h_->capture, lineId);
    if (!e.elem) return;
    long min = 0, max = 0;
    e.dir->range(e.elem, &min, &max);
    const long left = ToControl(static_cast<long>(value >> 16), min, max);
    const long right = ToControl(static_cast<long>(value & 0xFFFF), min, max);
    // A mono control takes the left half of the value for all its channels; the right half is
    // ignored.
    if (e.dir->isMono(e.elem)) {
        e.dir->setAll(e.elem, left);
        return;
    }
    e.dir->set(e.elem, SND_MIXER_SCHN_FRONT_LEFT, left);
    e.dir->set(e.elem, SND_MIXER_SCHN_FRONT_RIGHT, right);
}

}  // namespace velmora::mixer
