#pragma once

#include <QLabel>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "ui/controls/bevel_button.h"
#include "ui/controls/elided_label.h"
#include "ui/controls/intelli_link_label.h"
#include "ui/controls/locked_layout.h"

class QMenu;

namespace controls {

// The details of the snippet selected in the main window and the commands on it. The main
// window fills the controls through the accessors; the commands act on mSnippet::Snippet and
// mSnippet::AttachedFileContent.
class ccSnipDetails : public QWidget {
    Q_OBJECT

public:
    explicit ccSnipDetails(QWidget* parent = nullptr);

    bool Border = true;
    platform::Color BorderColor = 0xB5B5B5;
    platform::Color SeparatorColor = 0xB4B4B4;

    // The title, link and tags show ending in "…" where they are wider than their place.
    ElidedLabel* lblTitle() const { return lblTitle_; }
    BevelButton* CopySnippetButton() const { return copySnippetButton_; }
    BevelButton* EditSnippetButton() const { return editSnippetButton_; }
    BevelButton* RunShellAppButton() const { return runShellAppButton_; }
    BevelButton* FileAttachementButton() const { return fileAttachementButton_; }
    BevelButton* NotesInfoButton() const { return notesInfoButton_; }
    IntelliLinkLabel* lblLink() const { return lblLink_; }
    ElidedLabel* lblTags() const { return lblTags_; }
    QLabel* lblDate() const { return lblDate_; }

    void CopySnippetButton_Action();
    void EditSnippetButton_Action();
    void RunShellAppButton_Action();
    bool FileAttachementButton_ConstructContextualMenu(QMenu& base, bool contextualClick);
    bool FileAttachementButton_ContextualMenuAction(const std::string& itemText);
    void NotesInfoButton_Action();

    // Empties the panel: the labels, the link and the notes; hides the attachment and run
    // buttons, disables copy and edit.
    void CleanAllData();
    void Open();
    void Paint(platform::Graphics& g);

    // Taller than its design when its buttons need a column at the width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void openAttachment();
    void saveAttachment();
    // The places of the shown command buttons at the width, in their order.
    std::vector<std::pair<BevelButton*, QRect>> buttonPlaces(int width) const;
    void placeControls();

    LockedLayout layout_;
    ElidedLabel* lblTitle_;
    BevelButton* copySnippetButton_;
    BevelButton* editSnippetButton_;
    BevelButton* runShellAppButton_;
    BevelButton* fileAttachementButton_;
    BevelButton* notesInfoButton_;
    IntelliLinkLabel* lblLink_;
    ElidedLabel* lblTags_;
    QLabel* lblDate_;
};

}  // namespace controls
