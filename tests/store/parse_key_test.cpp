#include "store/parse_key.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseKey, CutsTheTextOfTheFirstTagsWithoutRegardToCase) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"<version>2021.6.1</version>", "2021.6.1"},
        {"<VERSION>2021.6.1</Version>", "2021.6.1"},
        {"<version>1</version><version>2</version>", "1"},
        {"a<version></version>", ""},
        // No closing tag, or one before the opening tag ends: nothing.
        {"<version>2021", ""},
        {"</version><version>2</version>", ""},
        {"<versio</version>n>", ""},
        // Without an opening tag the text runs from the opening tag's length on.
        {"abcdefghijklmn</version>", "ijklmn"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modExtra::ParseKey("version", c.text), c.expected) << c.text;
}

}  // namespace
