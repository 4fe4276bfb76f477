/*
 * Tests the functions that turn XML-RPC answers from the online snippet service into display data.
 * OnlineListRows reads list answers and OnlineSnippetOf reads one snippet. AnswerText and
 * CheckKeyText render scalar values, OnlineLinkOf decides which addresses become links, and
 * SyntaxNameOfOnlineLanguage maps the service's language names onto syntax definition names.
 * structOf and arrayOf build the Variant trees that such answers are made of.
 */
#include "ui/mainwindow/snipplr_answers.h"

#include <gtest/gtest.h>

#include "ui/mainwindow/online_language.h"

namespace {

using namespace mainwindow;
using XMLRPC::Variant;

// Builds a struct Variant by assigning each name and value pair into a shared Dictionary.
Variant structOf(std::vector<std::pair<std::string, Variant>> members) {
    auto dictionary = std::make_shared<XMLRPC::Dictionary>();
    for (auto& [name, value] : members) dictionary->Assign(name, value);
    return Variant(dictionary);
}

Variant arrayOf(std::vector<Variant> elements) {
    return Variant(std::make_shared<XMLRPC::Array>(std::move(elements)));
}

TEST(SnipplrAnswers, ListRowsTakeDefaultsCleanTextsAndSkipWhatIsNoStruct) {
    const Variant answer = arrayOf({
        structOf({{"id", "7"}, {"title", "a &amp;lt; b"}, {"language", "C&amp;quot;"}}),
        Variant("stray text"),
        structOf({}),
        structOf({{"id", 12.0}, {"title", "x &quot;y&quot; &AMP; &lt;z&gt;"}}),
        structOf({{"id", std::int32_t{1234567}}, {"title", std::int32_t{5}}}),
    });
    const auto rows = OnlineListRows(answer);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 4u);
    // Each entity once, in the order &quot; &amp; &lt; &gt;.
    EXPECT_EQ((*rows)[0].title, "a < b");
    // Entities are replaced one after another, each once. In "C&amp;quot;", the &quot; pass finds
    // nothing, since the ampersand is followed by "amp;". The &amp; pass then gives "C&quot;",
    // which stays as it is because &quot; has already been handled. "a &amp;lt; b" becomes "a < b"
    // because &lt; is replaced after &amp;.
    EXPECT_EQ((*rows)[0].language, "C&quot;");
    // An empty struct gives "<nothing>" for the id and title, but the favourites label for the
    // language.
    EXPECT_EQ((*rows)[1].id, "<nothing>");
    EXPECT_EQ((*rows)[1].title, "<nothing>");
    EXPECT_EQ((*rows)[1].language, "Snipplr Fav");
    // A double id of 12.0 is written as "12", with no decimal point.
    EXPECT_EQ((*rows)[2].id, "12");
    // "&AMP;" is decoded too, so entity matching ignores letter case.
    EXPECT_EQ((*rows)[2].title, "x \"y\" & <z>");
    EXPECT_EQ((*rows)[3].id, "1234567");
    // A numeric title is turned into text as well.
    EXPECT_EQ((*rows)[3].title, "5");

    // A struct or plain text at the top is no list, so the result is empty; an empty array gives
    // an empty list instead.
    EXPECT_FALSE(OnlineListRows(structOf({{"id", "1"}})));
    EXPECT_FALSE(OnlineListRows(Variant("text")));
    EXPECT_TRUE(OnlineListRows(arrayOf({}))->empty());
}

TEST(SnipplrAnswers, NumbersAreWrittenAsPlainDecimalDigits) {
    // 1e21 is written out in all its digits rather than in exponent form, 2.5 keeps its fraction,
    // true becomes "True", and text is kept as it is, leading zeros included.
    const std::pair<Variant, std::string> cases[] = {
        {Variant(1e21), "1000000000000000000000"},
        {Variant(123456789012.0), "123456789012"},
        {Variant(2.5), "2.5"},
        {Variant(std::int64_t{-4}), "-4"},
        {Variant(true), "True"},
        {Variant("0012"), "0012"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(AnswerText(value), text);
}

TEST(SnipplrAnswers, SnippetFillsEveryFieldWholeWithDefaults) {
    const std::string longSource(20000, 'x');
    const auto snippet = OnlineSnippetOf(structOf({
        {"id", 99.0},
        {"username", "ma&amp;ria"},
        {"title", "Swap &lt;T&gt;"},
        {"source", longSource},
        {"snipplr_url", "https://snipplr.example/view/99"},
    }));
    ASSERT_TRUE(snippet);
    EXPECT_EQ(snippet->id, "99");
    // Members the struct lacks come out as "<nothing>", while the 20,000-character source is kept
    // whole.
    EXPECT_EQ(snippet->user_id, "<nothing>");
    EXPECT_EQ(snippet->username, "ma&ria");
    EXPECT_EQ(snippet->title, "Swap <T>");
    EXPECT_EQ(snippet->language, "<nothing>");
    EXPECT_EQ(snippet->comment, "<nothing>");
    EXPECT_EQ(snippet->source, longSource);
    EXPECT_EQ(snippet->tags, "<nothing>");
    // Anything other than a struct, the empty Variant included, gives no snippet.
    EXPECT_FALSE(OnlineSnippetOf(arrayOf({})));
    EXPECT_FALSE(OnlineSnippetOf(Variant()));
}

TEST(SnipplrAnswers, CheckKeyShowsTheLeadingNumber) {
    // Unlike AnswerText, true gives "0" here; text gives its leading number ("42abc" gives "42",
    // "yes" gives "0"), and a missing value gives "0".
    const std::pair<Variant, std::string> cases[] = {
        {Variant(std::int32_t{1}), "1"}, {Variant(true), "0"},  {Variant("yes"), "0"},
        {Variant("42abc"), "42"},        {Variant(2.5), "2.5"}, {Variant(), "0"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(CheckKeyText(value), text);
}

TEST(SnipplrAnswers, OnlyWebAddressesBecomeLinks) {
    // Only http or https addresses with something after "://" become links, whatever the letter
    // case of the scheme; everything else gives an empty link.
    const std::pair<std::string, std::string> cases[] = {
        {"https://snipplr.example/view/1", "https://snipplr.example/view/1"},
        {"HTTP://x.example", "HTTP://x.example"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"<nothing>", ""},
        {"http://", ""},
    };
    for (const auto& [url, link] : cases) EXPECT_EQ(OnlineLinkOf(url), link) << url;
}

TEST(OnlineLanguage, TheServicesLanguagesBecomeDefinitionNames) {
    // Several service names fold onto one definition name, "c++" shows that letter case is
    // ignored, and the empty name stays empty.
    const std::pair<std::string, std::string> cases[] = {
        {"ActionScript 3", "ActionScript"},
        {"C++", "C"},
        {"DOS Batch", "Bash"},
        {"iPhone", "Objective-C"},
        {"JQuery", "JavaScript"},
        {"MySQL", "SQL"},
        {"Objective C", "Objective-C"},
        {"VB.NET", "Visual Basic"},
        {"Visual Basic", "Visual Basic"},
        {"Windows PowerShell", "Bash"},
        {"XHTML", "HTML"},
        {"c++", "C"},
        {"PHP", "PHP"},
        {"", ""},
    };
    for (const auto& [online, definition] : cases) {
        EXPECT_EQ(SyntaxNameOfOnlineLanguage(online), definition) << online;
        // Rewriting a rewritten language changes nothing.
        EXPECT_EQ(SyntaxNameOfOnlineLanguage(definition), definition);
    }
}

}  // namespace
