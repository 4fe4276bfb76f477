/*
 * Finds layout faults in a Qt window for tests. collect walks the widget tree from the window down
 * and stops at widgets that draw themselves whole or hold no visible children. On the way it
 * records containment and caption faults and gathers those leaves as controls. LayoutFaults then
 * compares every pair of gathered controls in window coordinates and adds one line per overlap.
 * The result therefore lists containment and caption faults first, then overlaps.
 */
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "ui/controls/z_checkbox.h"

namespace testing_support {

namespace layout_check_detail {

// Falls back to the class name when the widget has no object name, so a fault line still names
// something.
inline std::string nameOf(const QWidget& widget) {
    const QString name = widget.objectName();
    return (name.isEmpty() ? QString(widget.metaObject()->className()) : name).toStdString();
}

// Strips mnemonic markers as Qt shows them. "&&" is parked as \x01 so that removing lone
// ampersands spares it: "Save && &Quit" becomes "Save & Quit".
inline QString shown(const QString& text) {
    QString result = text;
    result.replace(QLatin1String("&&"), QLatin1String("\x01"));
    result.remove('&');
    result.replace('\x01', '&');
    return result;
}

// Controls that draw themselves whole, whatever the widgets inside them.
inline bool isControl(const QWidget& widget) {
    return qobject_cast<const QLabel*>(&widget) || qobject_cast<const QAbstractButton*>(&widget) ||
           qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
           qobject_cast<const QAbstractScrollArea*>(&widget) ||
           qobject_cast<const QAbstractSpinBox*>(&widget) ||
           qobject_cast<const controls::zCheckbox*>(&widget);
}

// A widget whose holdsUserText property is true gets no caption check at all.
inline bool userText(const QWidget& widget) {
    return widget.property("holdsUserText").toBool();
}

// What is wrong with one control's caption at its size; empty when it fits.
inline std::string captionFault(const QWidget& widget) {
    const int width = widget.width();
    const auto tooNarrow = [&](const QString& text, int needed) {
        return nameOf(widget) + ": \"" + text.toStdString() + "\" needs " + std::to_string(needed) +
               " pixels, has " + std::to_string(width);
    };
    if (userText(widget)) return {};
    // An empty label has nothing to fit.
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->text().isEmpty()) return {};
        // Room for unwrapped text is the contents width less the margin on both sides.
        const int room = label->contentsRect().width() - 2 * label->margin();
        if (label->wordWrap()) {
            // Wrapped text is judged by height instead: the height the label needs at its present
            // width against the height it has.
            const int needed = label->heightForWidth(width);
            if (needed > label->height())
                return nameOf(widget) + ": wrapped text needs " + std::to_string(needed) +
                       " pixels of height, has " + std::to_string(label->height());
            return {};
        }
        const QString text = shown(label->text());
        const int needed = label->fontMetrics().horizontalAdvance(text);
        return needed > room ? tooNarrow(text, needed) : std::string();
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(&widget)) {
        const QString text = shown(box->title());
        // A group box title needs its text width plus a fixed 16 pixels, measured against the
        // whole box width.
        const int needed = box->fontMetrics().horizontalAdvance(text) + 16;
        return needed > width ? tooNarrow(text, needed) : std::string();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        const QString text = shown(button->text());
        if (text.isEmpty()) return {};
        int needed = button->fontMetrics().horizontalAdvance(text);
        // Check and radio boxes need the style's indicator width and label spacing on top of the
        // text.
        if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
            const QStyle* style = button->style();
            needed += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                      style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
        } else if (const auto* tool = qobject_cast<const QToolButton*>(button);
                   tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
            // A tool button with its text under the icon needs the wider of text and icon, plus 8.
            needed = std::max(needed, tool->iconSize().width()) + 8;
        } else {
            // Other buttons add the icon width and a 4-pixel gap when they have an icon, then 8:
            // text 60 wide with a 16-pixel icon needs 60 + 16 + 4 + 8 = 88.
            if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
            needed += 8;
        }
        return needed > width ? tooNarrow(text, needed) : std::string();
    }
    if (const auto* box = qobject_cast<const controls::zCheckbox*>(&widget)) {
        // zCheckbox is measured by its own size hint, and the fault line shows its Caption.
        const int needed = box->sizeHint().width();
        return needed > width ? tooNarrow(QString::fromStdString(box->Caption), needed)
                              : std::string();
    }
    return {};
}

inline void collect(QWidget& window, QWidget& holder, std::vector<QWidget*>& controls,
                    std::vector<std::string>& faults) {
    for (QWidget* child : holder.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Skips separate windows, widgets hidden within this window, zero-sized widgets and menu
        // bars, so none of these is checked or compared.
        if (child->isWindow() || !child->isVisibleTo(&window) || child->size().isEmpty() ||
            qobject_cast<QMenuBar*>(child))
            continue;
        const QRect inWindow(child->mapTo(&window, QPoint(0, 0)), child->size());
        const QRect windowRect = window.rect();
        // Out of sight altogether: never shown, so never cut.
        if (!inWindow.intersects(windowRect)) continue;
        // Containment is judged in the holder's coordinates: the child's geometry must lie wholly
        // inside the holder's rect, or it is reported as cut.
        if (!holder.rect().contains(child->geometry()))
            faults.push_back(nameOf(*child) + " is cut by " + nameOf(holder));
        if (const std::string fault = captionFault(*child); !fault.empty()) faults.push_back(fault);
        // A non-control holding visible children is descended into, and its children are compared
        // instead of it; a control or a childless widget joins the compared list.
        bool holdsControls = false;
        for (QWidget* inner : child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!inner->isWindow() && inner->isVisibleTo(&window)) holdsControls = true;
        if (isControl(*child) || !holdsControls)
            controls.push_back(child);
        else
            collect(window, *child, controls, faults);
    }
}

}  // namespace layout_check_detail

// What is wrong with the window's layout at its present size, one line each: two visible
// controls that intersect, a control cut by the one that holds it, a caption wider than its
// control or a wrapped text taller than it. Empty when nothing is.
inline std::vector<std::string> LayoutFaults(QWidget& window) {
    using namespace layout_check_detail;
    std::vector<QWidget*> controls;
    std::vector<std::string> faults;
    collect(window, window, controls, faults);
    // Each pair is compared once, so n controls cost n(n-1)/2 checks. Rectangles are mapped into
    // window coordinates because the two controls may sit in different holders.
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const QRect a(controls[i]->mapTo(&window, QPoint(0, 0)), controls[i]->size());
            const QRect b(controls[j]->mapTo(&window, QPoint(0, 0)), controls[j]->size());
            if (a.intersects(b))
                faults.push_back(nameOf(*controls[i]) + " overlaps " + nameOf(*controls[j]));
        }
    return faults;
}

}  // namespace testing_support
