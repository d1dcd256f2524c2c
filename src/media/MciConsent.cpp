/*
 * Keeps the first answer for each path, a refusal as well as a permission, until Forget drops it.
 */
#include "media/MciConsent.h"

namespace velmora {

bool MciConsent::MayRun(const std::string& songPath, const Question& ask) {
    if (songPath.empty()) return true;
    const auto known = answers_.find(songPath);
    if (known != answers_.end()) return known->second;
    // Without a question to ask the answer is no, and it is kept too.
    const bool allowed = ask && ask(songPath);
    answers_.emplace(songPath, allowed);
    return allowed;
}

MciConsent& TheMciConsent() {
    static MciConsent consent;
    return consent;
}

}  // namespace velmora
