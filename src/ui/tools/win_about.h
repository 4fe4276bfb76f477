#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <string>

#include "ui/controls/intelli_link_label.h"
#include "ui/controls/locked_layout.h"

namespace tools {

// The about box: logo, product name, running version, one line and a link to the maker's site.
class winAbout : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 374;
    static constexpr int kHeight = 168;

    // The open about box, or a new one, built and opened; the caller shows it.
    static winAbout* Instance();
    static winAbout* Existing();

    // The maker's site with the about box's campaign query.
    static std::string WebsiteUrl();

    QWidget* Logo_Canvas1() const { return logo_; }
    QLabel* lblTitle() const { return lblTitle_; }
    QLabel* lblVersion() const { return lblVersion_; }
    QLabel* Label2() const { return label2_; }
    controls::IntelliLinkLabel* IntelliLinkLabel1() const { return link_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    winAbout();
    void Event_Open();

    controls::LockedLayout layout_{{kWidth, kHeight}};
    QWidget* logo_ = nullptr;
    QLabel* lblTitle_ = nullptr;
    QLabel* lblVersion_ = nullptr;
    QLabel* label2_ = nullptr;
    controls::IntelliLinkLabel* link_ = nullptr;

    static inline QPointer<winAbout> instance_;
};

}  // namespace tools
