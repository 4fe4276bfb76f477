#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

namespace testing_support {

// Chooses the row as the user does: opens the pop-up's list and clicks the row in it. True
// when the list showed and the row became the chosen one.
inline bool ChooseFromPopup(QComboBox& popup, int row) {
    popup.showPopup();
    QAbstractItemView* list = popup.view();
    if (!list || !QTest::qWaitForWindowExposed(list->window())) return false;
    const QRect place = list->visualRect(list->model()->index(row, 0));
    if (place.isEmpty()) return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    QApplication::processEvents();
    return !list->isVisible() && popup.currentIndex() == row;
}

}  // namespace testing_support
