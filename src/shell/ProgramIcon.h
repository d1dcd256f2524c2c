#pragma once
// The program's icon "VelmoraClr" (a colour display is taken for granted; the black-and-white
// "VelmoraBW" was for monochrome displays), drawn in code.
#include <QIcon>

namespace velmora {

const QIcon& ProgramIcon();

}  // namespace velmora
