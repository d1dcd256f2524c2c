#pragma once
// The program's icon "VelmoraClr" (a colour display is taken for granted; the black-and-white
// "VelmoraBW" was for monochrome displays), from the same drawing the desktop shows in its menus
// (src/app/desktop/velmora.svg).
#include <QIcon>

namespace velmora {

const QIcon& ProgramIcon();

}  // namespace velmora
