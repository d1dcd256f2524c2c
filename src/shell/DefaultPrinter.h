#pragma once
#include "resources/TextIds.h"
// The start-up printer check. Printing to a PDF file counts as the default printer when the
// system has none, so on a desktop the check passes.
namespace velmora {

bool DefaultPrinterAvailable();

}  // namespace velmora
