#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/cls_auto_update.h"
#include "platform/debug_output.h"
#include "platform/special_folders.h"
#include "store/mod_setari.h"
#include "store/vell_easy_prefs.h"
#include "support/fake_clipboard.h"
#include "support/fake_dialogs.h"
#include "support/fake_http.h"
#include "support/fake_launcher.h"
#include "support/fake_url_opener.h"
#include "support/qt/close_windows.h"
#include "support/shipped_resources.h"
#include "support/temp_folders.h"
#include "ui/controls/window_openers.h"

namespace testing_support {

// A fresh profile for the preferences, about and update-notes windows: special folders in a
// temporary tree with the shipped pictures, empty preferences, default settings, fake
// dialogs, clipboard, HTTP, launcher and URL opener; no window left open afterwards.
class SettingsWindowsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UseShippedResources(folders);
        VellEasyPrefs::InitPrefFile();
        modSetari::LoadSettings();
        modSetari::dbFolder = folders.root() / "library";
        modSetari::Setari.LocatieDB = modSetari::dbFolder.string();
        controls::openers() = {};
        net::updateHooks() = {};
        platform::setDebugSink([this](const std::string& line) { debug.push_back(line); });
    }

    void TearDown() override {
        for (std::size_t i = 0; i < http.requests.size(); ++i)
            if (!http.requests[i]->ended) http.Fail(i, 1);
        testing_support::DeleteTopLevelWindows();
        controls::openers() = {};
        net::updateHooks() = {};
        modSetari::dbFolder.clear();
        platform::setDebugSink({});
        platform::SpecialFolders::ClearOverrides();
    }

    TempFolders folders;
    FakeDialogs dialogs;
    FakeClipboard clipboard;
    FakeHttp http;
    FakeLauncher launcher;
    FakeUrlOpener urls;
    std::vector<std::string> debug;
};

}  // namespace testing_support
