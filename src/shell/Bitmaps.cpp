/*
 * Keeps images in a function-local map built on first use; adding a name again replaces the image
 * behind pointers FindBitmap already returned.
 */
#include "shell/Bitmaps.h"

#include <map>

namespace velmora {

namespace {

std::map<std::string, QImage, std::less<>>& Store() {
    static std::map<std::string, QImage, std::less<>> store;
    return store;
}

}  // namespace

void AddBitmap(std::string name, QImage image) {
    Store()[std::move(name)] = std::move(image);
}

const QImage* FindBitmap(std::string_view name) {
    auto it = Store().find(name);
    return it == Store().end() ? nullptr : &it->second;
}

}  // namespace velmora
