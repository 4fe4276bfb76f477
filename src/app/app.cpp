#include "app/app.h"

App::App(int& argc, char** argv) : platform_qt::ZorvikApplication(argc, argv) {
    setApplicationName("Zorvik");
    setOrganizationName("Zorvik");
}
