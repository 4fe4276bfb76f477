/*
 * Keeps the program's PrinterSetup in the Service registry; hasPrinterSetup tells whether one was
 * set.
 */
#include "platform/printer_setup.h"

#include "platform/service.h"

namespace platform {

PrinterSetup& printerSetup() {
    return Service<PrinterSetup>::Get();
}
void setPrinterSetup(PrinterSetup* setup) {
    Service<PrinterSetup>::Set(setup);
}
bool hasPrinterSetup() {
    return Service<PrinterSetup>::Has();
}

}  // namespace platform
