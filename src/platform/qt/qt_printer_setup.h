#pragma once

#include "platform/printer_setup.h"

namespace platform_qt {

// The default printer's page as a new printer setup gives it.
class QtPrinterSetup : public platform::PrinterSetup {
public:
    int DefaultPrintableWidth() override;
};

}  // namespace platform_qt
