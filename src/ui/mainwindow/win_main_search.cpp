// The search field of the main window's bottom bar.
#include "store/m_snippet.h"
#include "ui/mainwindow/win_main.h"

namespace mainwindow {

namespace {

constexpr int kEscapeKey = 27;
constexpr int kReturnKey = 13;

}  // namespace

void winMain::txtSearchField_KeyUp(int key) {
    if (key == kEscapeKey) {
        txtSearchField_->clear();
        mSnippet::LoadSnippets(*lstContinutFolder_);
    } else if (key == kReturnKey) {
        // The search runs on Return alone; an empty field keeps the rows.
        const std::string text = txtSearchField_->text().toStdString();
        if (!text.empty()) mSnippet::searchSnippet(0, text, *lstContinutFolder_);
    }
}

void winMain::txtSearchField_MouseEnter() {
    frameSearch_->BorderColor = QColor(0xCB, 0xC5, 0xA9);
    frameSearch_->update();
}

void winMain::txtSearchField_MouseExit() {
    frameSearch_->BorderColor = QColor(0xC6, 0xC6, 0xC6);
    frameSearch_->update();
}

}  // namespace mainwindow
