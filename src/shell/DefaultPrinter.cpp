/*
 * Asks Qt for a default printer and, without one, tests whether a PDF-writing QPrinter is valid.
 */
#include "shell/DefaultPrinter.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace velmora {

bool DefaultPrinterAvailable() {
    if (!QPrinterInfo::defaultPrinter().isNull()) return true;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    return pdf.isValid();
}

}  // namespace velmora
