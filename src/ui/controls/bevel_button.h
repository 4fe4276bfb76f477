#pragma once

#include <QPushButton>
#include <string>

#include "platform/graphics.h"

namespace controls {

// A flat push button with its picture at the left and the caption beside it, and a help tag
// that shows as its tool tip in plain text.
class BevelButton : public QPushButton {
    Q_OBJECT

public:
    explicit BevelButton(QWidget* parent = nullptr);

    // Pictures that are not the toolkit's, or none, show no icon.
    void SetIcon(platform::Picture* picture);
    // Left (picture beside it, caption offset 24) or centred caption.
    void SetCaptionCentred(bool centred);
    std::string Caption() const { return text().toStdString(); }
    void SetCaption(const std::string& caption);
    const std::string& HelpTag() const { return helpTag_; }
    void SetHelpTag(const std::string& text);

private:
    std::string helpTag_;
};

}  // namespace controls
