/*
 * Gives the printable width, in points, of the page a default-constructed printer offers.
 */
#include "platform/qt/qt_printer_setup.h"

#include <QPageLayout>
#include <QPrinter>

namespace platform_qt {

int QtPrinterSetup::DefaultPrintableWidth() {
    QPrinter printer;
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
    // A zero or negative width comes back as zero, and a fractional one is truncated.
    return printable.width() > 0 ? static_cast<int>(printable.width()) : 0;
}

}  // namespace platform_qt
