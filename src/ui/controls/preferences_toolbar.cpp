/*
 * Builds the preferences toolbar's fixed items in left-to-right order: one expanding spacer, three
 * buttons, another spacer. Each item carries a "pushed" property and a "style" property. A click
 * never changes what a button shows: the handler puts the check state back from "pushed" and then
 * emits Action with the clicked item.
 */
#include "ui/controls/preferences_toolbar.h"

#include <QIcon>

#include "ui/controls/picture_constants.h"
#include "ui/controls/picture_pixmap.h"

namespace controls {

namespace {

// Names of the dynamic properties set on each item and read back by Pushed.
constexpr const char* kPushed = "pushed";
constexpr const char* kStyle = "style";
// Values stored in the style property; buttons and spacers get different ones.
constexpr int kPlainButton = 0;
constexpr int kSpacer = 6;

}  // namespace

preferencesToolbar::preferencesToolbar(QWidget* parent) : QToolBar(parent) {
    // A fixed toolbar that cannot be dragged off or floated.
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    ToolItem1 = addSpacer("ToolItem1");
    GeneralButton = addButton("GeneralButton", "General", true, pictures::_x_settingsButton());
    OtherSettingsButton = addButton("OtherSettingsButton", "Other Settings", false,
                                    pictures::_x_extraSettings32x32());
    WinSettingsButton =
        addButton("WinSettingsButton", "WinOS Only", false, pictures::_x_settingsWin32x32());
    ToolItem2 = addSpacer("ToolItem2");
}

// False for a null item or one without the property.
bool preferencesToolbar::Pushed(const QAction* item) {
    return item && item->property(kPushed).toBool();
}

QAction* preferencesToolbar::addButton(const char* name, const char* caption, bool pushed,
                                       platform::Picture* icon) {
    QAction* item = addAction(QString::fromUtf8(caption));
    item->setObjectName(name);
    item->setEnabled(true);
    item->setProperty(kPushed, pushed);
    item->setProperty(kStyle, kPlainButton);
    // Checkable only to draw the pushed state, which a click never changes.
    item->setCheckable(true);
    item->setChecked(pushed);
    item->setToolTip(QString());
    // A picture that gives no pixmap leaves the button without an icon.
    const QPixmap pixmap = ToPixmap(icon);
    if (!pixmap.isNull()) item->setIcon(QIcon(pixmap));
    // Triggering a checkable action has already toggled it, so the check is reset to "pushed"
    // before the window hears of the click.
    connect(item, &QAction::triggered, this, [this, item] {
        item->setChecked(Pushed(item));
        emit Action(item);
    });
    return item;
}

QAction* preferencesToolbar::addSpacer(const char* name) {
    auto* blank = new QWidget(this);
    // Two expanding spacers share the spare width, which keeps the buttons together in the middle.
    blank->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QAction* item = addWidget(blank);
    item->setObjectName(name);
    item->setText("Untitled");
    item->setProperty(kPushed, false);
    item->setProperty(kStyle, kSpacer);
    return item;
}

}  // namespace controls
