#pragma once
// The start-up printer check. Printing to a PDF file counts as the default printer when the
// system has none, so on a desktop the check passes.
namespace velmora {

inline constexpr int kTextNoDefaultPrinter = 2000;  // "There must be a default printer installed."

bool DefaultPrinterAvailable();

}  // namespace velmora
