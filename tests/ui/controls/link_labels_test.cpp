/*
 * Tests for the link helpers. OpenableLinkAddress decides which link strings may be opened and how
 * they are normalised. IntelliLinkLabel opens that result through a fake URL opener on a left
 * click and offers Copy Link in its context menu. LabelButton raises one Action per press. The
 * label fixture shows the widget before each test, because QTest mouse clicks need an exposed
 * window. Opened URLs are recorded in opener.opened, which is cleared between cases so each click
 * is checked alone.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QtTest/QTest>

#include "support/fake_clipboard.h"
#include "support/fake_url_opener.h"
#include "ui/controls/intelli_link_label.h"
#include "ui/controls/label_button.h"
#include "ui/controls/link_address.h"

namespace {

using controls::IntelliLinkLabel;
using controls::LabelButton;
using controls::OpenableLinkAddress;

TEST(OpenableLinkAddress, OpensOnlyWebAndMailAddresses) {
    struct Case {
        const char* link;
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        {"https://example.org/a?b=c", "https://example.org/a?b=c"},
        {"HTTP://example.org", "HTTP://example.org"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"www.example.org", "http://www.example.org"},
        {"example.org:8080/x", "http://example.org:8080/x"},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"/usr/bin/xterm", std::nullopt},
        {"~/notes.txt", std::nullopt},
        {"./run.sh", std::nullopt},
        {"../x", std::nullopt},
        {"localhost", std::nullopt},
        {"example.org:evil", std::nullopt},
        {"https://example.org/a b", std::nullopt},
        {"", std::nullopt},
    };
    // std::nullopt means the link is refused; comparing the optionals also checks the normalised
    // form.
    for (const Case& c : cases) EXPECT_EQ(OpenableLinkAddress(c.link), c.opened) << c.link;
}

class LinkLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        label.setText("shown text");
        label.resize(200, 20);
        label.show();
        // Fails the fixture if the window does not show, before any click is sent.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    }

    testing_support::FakeUrlOpener opener;
    testing_support::FakeClipboard clipboard;
    IntelliLinkLabel label;
};

TEST_F(LinkLabelTest, AClickOpensTheLinkOnceThroughTheOpener) {
    const std::vector<std::pair<std::string, std::string>> links = {
        {"https://example.org", "https://example.org"},
        {"http://example.org", "http://example.org"},
        {"mailto:a@example.org", "mailto:a@example.org"},
        {"www.example.org", "http://www.example.org"}};
    for (const auto& [link, url] : links) {
        // Cleared for each link, so the vector must hold exactly one entry: one click, one open.
        opener.opened.clear();
        label.Link = link;
        QTest::mouseClick(&label, Qt::LeftButton);
        EXPECT_EQ(opener.opened, std::vector<std::string>{url}) << link;
    }
    // A refused link must not reach the opener at all, not even in its raw form.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "/bin/sh"}) {
        opener.opened.clear();
        label.Link = refused;
        QTest::mouseClick(&label, Qt::LeftButton);
        EXPECT_TRUE(opener.opened.empty()) << refused;
    }
}

TEST_F(LinkLabelTest, ARightClickOpensNothing) {
    label.Link = "https://example.org";
    QTest::mouseClick(&label, Qt::RightButton);
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(LinkLabelTest, HoverShowsTheLinkLookOnlyWithALink) {
    label.NormalTextColor = 0x505050;
    // Open takes NormalTextColor as the shown colour, so that colour is set before the call.
    label.Open();
    EXPECT_EQ(label.TextColor(), 0x505050u);
    label.MouseEnter();
    EXPECT_EQ(label.TextColor(), 0x505050u) << "an empty Link ignores hover";
    EXPECT_FALSE(label.Underline());
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);

    // Once Link is set, the same hover changes the colour, the underline and the cursor, and
    // MouseExit restores the normal look.
    label.Link = "https://example.org";
    label.MouseEnter();
    EXPECT_EQ(label.TextColor(), label.HoverTextColor);
    EXPECT_TRUE(label.Underline());
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    label.MouseExit();
    EXPECT_EQ(label.TextColor(), label.NormalTextColor);
    EXPECT_FALSE(label.Underline());
}

TEST_F(LinkLabelTest, CopyLinkCopiesTheLinkEvenWhenEmpty) {
    QMenu menu;
    EXPECT_TRUE(label.ConstructContextualMenu(menu));
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), "Copy Link");

    label.Link = "www.example.org";
    EXPECT_TRUE(label.ContextualMenuAction("Copy Link"));
    EXPECT_EQ(clipboard.Text(), "www.example.org");
    label.Link.clear();
    label.ContextualMenuAction("Copy Link");
    EXPECT_EQ(clipboard.Text(), "");
    // Copying opened nothing.
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(LinkLabelTest, SnippetTextShowsAsPlainText) {
    label.setText("<b>bold</b>");
    // Plain-text format shows markup in the text as literal characters rather than rendering it.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

TEST(LabelButton, EveryPressOfAnyButtonRaisesOneAction) {
    LabelButton button;
    button.setText("Click to attach a file");
    button.resize(150, 20);
    int actions = 0;
    button.events.Action = [&] { ++actions; };
    button.Open();
    EXPECT_EQ(button.TextColor(), button.TextColorNormal);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // Right and middle presses count as well, so three presses give three actions.
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::RightButton);
    QTest::mouseClick(&button, Qt::MiddleButton);
    EXPECT_EQ(actions, 3);
    button.MouseEnter();
    QTest::mouseClick(&button, Qt::LeftButton);
    // The hover colour survives a click and goes away only on MouseExit.
    EXPECT_EQ(button.TextColor(), button.TextColorHover) << "the hover colour stays";
    button.MouseExit();
    EXPECT_EQ(button.TextColor(), button.TextColorNormal);
}

}  // namespace
