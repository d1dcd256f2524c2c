#pragma once
// While one of these lives, the ALSA library keeps its error printing to itself. Opening a device
// that is not there makes it print several lines; we report the failure once, in our own words.
namespace velmora::midi {

class QuietAlsaLibrary {
public:
    QuietAlsaLibrary();
    ~QuietAlsaLibrary();
    QuietAlsaLibrary(const QuietAlsaLibrary&) = delete;
    QuietAlsaLibrary& operator=(const QuietAlsaLibrary&) = delete;
};

}  // namespace velmora::midi
