#pragma once

namespace platform {

// What the program reads of the system's printer setup.
class PrinterSetup {
public:
    virtual ~PrinterSetup() = default;
    // Width in pixels (points, 72 per inch) of the printable area of a page of the default
    // printer with its default settings; 0 when the system reports none. May be slow.
    virtual int DefaultPrintableWidth() = 0;
};

PrinterSetup& printerSetup();
void setPrinterSetup(PrinterSetup* setup);
bool hasPrinterSetup();

}  // namespace platform
