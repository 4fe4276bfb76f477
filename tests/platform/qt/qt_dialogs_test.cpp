/*
 * Checks that the Qt message box shows a request's texts as plain text, so markup in them is drawn
 * literally. A zero-delay timer fires once the modal box runs its loop. It records the format of
 * each label that has text and closes the box, after which ShowMessage returns and the formats are
 * checked.
 */
#include "platform/qt/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <map>

namespace {

// Texts that hold a database error or a category name are drawn as they are, never as
// markup.
TEST(QtDialogs, MessageBoxTextsArePlainText) {
    platform::MessageBoxRequest request;
    request.title = "<b>title</b>";
    request.message = "<b>near \"<i>\": syntax error</b> (1)";
    request.explanation = "Category <img src=x> & <a href='y'>link</a>";
    request.buttons = {"<u>OK</u>"};

    std::map<QString, Qt::TextFormat> formats;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        for (QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty()) formats[label->text()] = label->textFormat();
        box->done(0);
    });
    platform_qt::QtDialogs dialogs;
    dialogs.ShowMessage(request);

    for (const std::string& text : {request.message, request.explanation}) {
        SCOPED_TRACE(text);
        // The label's text must equal the request's text exactly, which fails if it was escaped or
        // altered.
        auto found = formats.find(QString::fromStdString(text));
        ASSERT_NE(found, formats.end()) << "no label shows the text as it is";
        EXPECT_EQ(found->second, Qt::PlainText);
    }
}

}  // namespace
