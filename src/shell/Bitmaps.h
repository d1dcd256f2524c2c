#pragma once
// The program's named bitmaps ("bmStop", "bmPlay", ...), drawn in code by the windows that use
// them and registered here under their names.
#include <QImage>
#include <string>
#include <string_view>

namespace velmora {

void AddBitmap(std::string name, QImage image);
// The bitmap with that name, or null when there is none.
const QImage* FindBitmap(std::string_view name);

}  // namespace velmora
