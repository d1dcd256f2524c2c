#pragma once
// MCI strings stored in a song file come from outside: they run only once the user has allowed
// MCI for that song. The question is asked the first time the song would send one; the answer
// is remembered for the file until the program ends.
#include <functional>
#include <map>
#include <string>

namespace velmora {

class MciConsent {
public:
    using Question = std::function<bool(const std::string& songPath)>;  // true: allow

    // Whether the song's MCI strings may run; asks only the first time for each file. A song
    // without a file (new, not yet saved) holds only strings typed here, which need no question.
    bool MayRun(const std::string& songPath, const Question& ask);
    void Forget(const std::string& songPath) { answers_.erase(songPath); }

private:
    std::map<std::string, bool> answers_;
};

MciConsent& TheMciConsent();

}  // namespace velmora
