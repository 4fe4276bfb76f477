#include "app/app.h"

App::App(int& argc, char** argv, const DebugTools::AppVersionData& version)
    : platform_qt::ZorvikApplication(argc, argv) {
    DebugTools::SetCurrentAppVersion(version);
    setApplicationName("Zorvik");
    setOrganizationName("Zorvik");
    setApplicationVersion(QString::fromStdString(DebugTools::GetAppVersion()));
}
