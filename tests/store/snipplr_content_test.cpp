/*
 * Checks the content cleaner on a table of inputs. It turns the four entity references shown into
 * their characters in a single ordered pass, so "&amp;lt;" ends as "<", and it matches them in any
 * letter case. It leaves other references and a bare "&amp" alone, and it turns a lone Latin-1
 * byte into UTF-8.
 */
#include "store/snipplr_content.h"

#include <gtest/gtest.h>

TEST(CleanSnipplrContent, ReplacesTheFourReferencesInOrder) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"&quot;a&quot; &amp; b", "\"a\" & b"},
        {"&amp;lt;", "<"},
        {"&AMP;GT;", ">"},
        {"&lt;T&Gt;", "<T>"},
        {"&#60; &apos; &nbsp;", "&#60; &apos; &nbsp;"},
        {"&amp", "&amp"},
        {"", ""},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"caf\xE9", "caf\xC3\xA9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mSnippet::CleanSnipplrContent(c.text), c.expected) << c.text;
}
