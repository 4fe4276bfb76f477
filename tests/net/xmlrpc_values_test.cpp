/*
 * Unit tests for the XML-RPC value layer: Decode turns a pugixml type element into a Variant,
 * Encode writes a typed Pair under a <value> node, and Message::Serialize builds the full
 * methodCall text. Helpers wrap single values in a document, so each case compares one XML
 * fragment with one value. Further tests cover ISO 8601 date parsing with a fallback to the
 * current time, type guessing for bare values, base64 line wrapping, and text with carriage
 * returns and blanks read back through Client::ProcessResponse. RepairUtf8 is tested directly on
 * ill-formed byte sequences.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sstream>

#include "net/xmlrpc.h"
#include "net/xmlrpc_client.h"
#include "net/xmlrpc_message.h"

using namespace XMLRPC;

namespace {

// Decodes the type element inside <value>...</value>.
Variant decodeValue(const std::string& valueXml) {
    // The document is local to the helper, so the decoded Variant must not depend on nodes that
    // outlive it.
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(valueXml.c_str()));
    // first_child() is the <value> element; its first child is the type element, a bare text node,
    // or a null node for <value/>.
    return Decode(document.first_child().first_child());
}

// Returns only the <value> element, printed with format_raw, so the expected strings contain no
// indentation or newlines.
std::string encodeValue(const Pair& typed) {
    pugi::xml_document document;
    pugi::xml_node value = document.append_child("value");
    Encode(typed, value);
    std::ostringstream text;
    value.print(text, "", pugi::format_raw);
    return text.str();
}

std::shared_ptr<Date> dateOf(int y, int mo, int d, int h, int mi, int s) {
    return std::make_shared<Date>(Date{y, mo, d, h, mi, s});
}

bool sameDate(const Date& a, const Date& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

}  // namespace

TEST(XmlRpcDecode, ScalarsByTypeElement) {
    struct Case {
        const char* xml;
        Variant expected;
    };
    // Values are compared by storage, so the stored type matters as well as the value: int and i4
    // decode to double, an empty <int/> gives int64 zero, non-numeric text gives 0.0, and "12abc"
    // keeps its leading digits.
    const Case cases[] = {
        {"<value/>", std::string()},
        {"<value><string/></value>", std::string()},
        {"<value><STRING>Hi</STRING></value>", std::string("Hi")},
        {"<value>bare text</value>", std::string("bare text")},
        {"<value><int>42</int></value>", 42.0},
        {"<value><i4>-7</i4></value>", -7.0},
        {"<value><double>2.5</double></value>", 2.5},
        {"<value><int/></value>", std::int64_t{0}},
        {"<value><int>abc</int></value>", 0.0},
        {"<value><int>12abc</int></value>", 12.0},
        {"<value><boolean>1</boolean></value>", true},
        {"<value><boolean>true</boolean></value>", false},
        {"<value><boolean/></value>", false},
        {"<value><base64>SGVsbG8s\nIHdvcmxk</base64></value>", std::string("Hello, world")},
        {"<value><base64/></value>", std::string()},
    };
    for (const Case& c : cases) {
        const Variant v = decodeValue(c.xml);
        EXPECT_EQ(v.storage(), c.expected.storage()) << c.xml;
    }
    // Type elements that Decode does not know, nil and i8 among them, give a nil Variant.
    for (const char* unknown : {"<value><nil/></value>", "<value><i8>5</i8></value>"})
        EXPECT_TRUE(decodeValue(unknown).IsNil()) << unknown;
}

TEST(XmlRpcDecode, DatesMatchOnlyTheXmlRpcForm) {
    // Dashes, a trailing Z and a fractional second are all accepted, and each gives the same six
    // fields.
    for (const char* text : {"2009-02-13T23:31:30Z", "20090213T23:31:30", "2009-0213T23:31:30.5"}) {
        const Variant v = decodeValue(std::string("<value><dateTime.iso8601>") + text +
                                      "</dateTime.iso8601></value>");
        ASSERT_TRUE(v.Is<std::shared_ptr<Date>>()) << text;
        EXPECT_TRUE(sameDate(*v.Get<std::shared_ptr<Date>>(), Date{2009, 2, 13, 23, 31, 30}))
            << text;
    }
    // Not matching: the current date and time.
    for (const char* text : {"2009-02-13 23:31:30", "20090213T2331", " 20090213T23:31:30", ""}) {
        const Date before = Date::Now();
        const Date parsed = ParseISO8601(text);
        EXPECT_GE(parsed.year, before.year) << text;
        EXPECT_NE(parsed.year, 2009) << text;
    }
    EXPECT_TRUE(sameDate(ParseISO8601("20210430T10:00:00"), Date{2021, 4, 30, 10, 0, 0}));
}

TEST(XmlRpcDecode, StructsAndArrays) {
    const Variant s = decodeValue(
        "<value><struct><member><name>id</name><value><string>1</string></value></member>"
        "<member><name>id</name><value><string>2</string></value></member>"
        "<member><name>title</name><value>Swap</value></member></struct></value>");
    auto dictionary = s.AsDictionary();
    ASSERT_TRUE(dictionary);
    // Duplicate member names collapse into one entry, and the later value wins: id is "2".
    ASSERT_EQ(dictionary->Count(), 2u);
    EXPECT_EQ(dictionary->Value("id").ToString(), "2");
    EXPECT_EQ(dictionary->Value("title").ToString(), "Swap");

    // An empty struct gives an empty dictionary, not a null pointer.
    auto emptyStruct = decodeValue("<value><struct/></value>").AsDictionary();
    ASSERT_TRUE(emptyStruct);
    EXPECT_EQ(emptyStruct->Count(), 0u);

    const Variant a = decodeValue(
        "<value><array><data><value><int>1</int></value><value/><value><string>x</string>"
        "</value></data></array></value>");
    ASSERT_TRUE(a.Is<std::shared_ptr<Array>>());
    const Array& items = *a.Get<std::shared_ptr<Array>>();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].ToDouble(), 1.0);
    // An empty <value/> inside an array decodes as an empty string.
    EXPECT_EQ(items[1].ToString(), "");
    EXPECT_EQ(items[2].ToString(), "x");
    EXPECT_TRUE(decodeValue("<value><array><data/></array></value>")
                    .Get<std::shared_ptr<Array>>()
                    ->empty());
}

TEST(XmlRpcDecode, MalformedShapesThrowValueError) {
    // An array without data, a member without a name or a value, and an empty name are all
    // rejected with ValueError.
    for (const char* xml : {
             "<value><array/></value>",
             "<value><struct><member/></struct></value>",
             "<value><struct><member><name/><value/></member></struct></value>",
             "<value><struct><member><name>a</name></member></struct></value>",
         })
        EXPECT_THROW(decodeValue(xml), ValueError) << xml;
    // Nesting that would exhaust the stack is refused.
    std::string deep;
    // 5000 levels of nested arrays, which must throw rather than recurse until the stack runs out.
    for (int i = 0; i < 5000; ++i) deep += "<array><data><value>";
    for (int i = 0; i < 5000; ++i) deep += "</value></data></array>";
    EXPECT_THROW(decodeValue("<value>" + deep + "</value>"), ValueError);
}

TEST(XmlRpcEncode, ElementsByType) {
    struct Case {
        Pair typed;
        const char* expected;
    };
    // A Pair element keeps the type name it was given (i4), while a bare Variant gets a guessed
    // type.
    auto array = std::make_shared<Array>(
        Array{Variant("a"), Variant(std::make_shared<Pair>(Variant("i4"), Variant(5)))});
    auto dictionary = std::make_shared<Dictionary>();
    dictionary->Assign("n", Variant(std::int32_t{3}));
    dictionary->Assign("s", Variant("<&>"));
    // Both int32 and int64 are written as <int>, doubles in their shortest form (3, not 3.0),
    // booleans as 1 or 0, and years padded to four digits (0999); struct members follow assignment
    // order.
    const Case cases[] = {
        {{"int", std::int64_t{-1234567890123}}, "<value><int>-1234567890123</int></value>"},
        {{"int", std::int32_t{0}}, "<value><int>0</int></value>"},
        {{"double", 2.5}, "<value><double>2.5</double></value>"},
        {{"double", -0.125}, "<value><double>-0.125</double></value>"},
        {{"double", 3.0}, "<value><double>3</double></value>"},
        {{"boolean", true}, "<value><boolean>1</boolean></value>"},
        {{"boolean", false}, "<value><boolean>0</boolean></value>"},
        {{"string", "a<b"}, "<value><string>a&lt;b</string></value>"},
        {{"dateTime.iso8601", dateOf(999, 1, 7, 1, 2, 3)},
         "<value><dateTime.iso8601>09990107T01:02:03</dateTime.iso8601></value>"},
        {{"array", array},
         "<value><array><data><value><string>a</string></value><value><i4>5</i4></value>"
         "</data></array></value>"},
        {{"array", std::make_shared<Array>()}, "<value><array><data/></array></value>"},
        {{"struct", dictionary},
         "<value><struct><member><name>n</name><value><int>3</int></value></member><member>"
         "<name>s</name><value><string>&lt;&amp;&gt;</string></value></member></struct>"
         "</value>"},
        {{"unknown", "x"}, "<value><unknown/></value>"},
    };
    for (const Case& c : cases) EXPECT_EQ(encodeValue(c.typed), c.expected) << c.expected;
}

TEST(XmlRpcEncode, DateRoundTripAndPadding) {
    auto date = dateOf(2024, 3, 5, 7, 8, 9);
    const std::string xml = encodeValue({"dateTime.iso8601", date});
    EXPECT_EQ(xml, "<value><dateTime.iso8601>20240305T07:08:09</dateTime.iso8601></value>");
    const Variant back = decodeValue(xml);
    EXPECT_TRUE(sameDate(*back.Get<std::shared_ptr<Date>>(), *date));
    EXPECT_EQ(ZeroPad(7, 2), "07");
    EXPECT_EQ(ZeroPad(2024, 4), "2024");
    // ZeroPad pads up to the width but never shortens: 12345 at width 4 stays five digits.
    EXPECT_EQ(ZeroPad(12345, 4), "12345");
}

TEST(XmlRpcGuessType, NamesByKind) {
    EXPECT_EQ(GuessType(std::int32_t{1}), "int");
    // int64 and float get no guessed name, so a bare parameter of those types has no XML-RPC type.
    EXPECT_EQ(GuessType(std::int64_t{1}), "");
    EXPECT_EQ(GuessType(1.0f), "");
    EXPECT_EQ(GuessType(1.0), "double");
    EXPECT_EQ(GuessType(true), "boolean");
    EXPECT_EQ(GuessType("s"), "string");
    EXPECT_EQ(GuessType(Variant()), "");
    EXPECT_EQ(GuessType(std::make_shared<Dictionary>()), "struct");
    // A Pair is not guessed; VariantToPair passes one through unchanged.
    EXPECT_EQ(GuessType(std::make_shared<Pair>(Variant("int"), Variant(1))), "");
    EXPECT_EQ(GuessType(std::make_shared<Object>()), "");
    EXPECT_EQ(GuessType(std::make_shared<Array>()), "array");
    EXPECT_EQ(GuessType(dateOf(2020, 1, 1, 0, 0, 0)), "dateTime.iso8601");
    auto pair = std::make_shared<Pair>(Variant("i4"), Variant(5));
    EXPECT_EQ(VariantToPair(pair), pair);
    // A bare int32 is wrapped in a new Pair whose left side is the guessed type name.
    EXPECT_EQ(VariantToPair(std::int32_t{5})->Left.ToString(), "int");
}

TEST(XmlRpcMessage, SerializesParametersInOrder) {
    Message empty;
    // An empty message still writes empty methodName and params elements.
    EXPECT_EQ(empty.Serialize(),
              "<?xml version=\"1.0\"?><methodCall><methodName/><params/></methodCall>");

    Message message;
    message.MethodName = "snippet.list";
    message.AddParam("key&1");
    message.AddParam(std::int32_t{7});
    // Parameters whose guessed type is empty are skipped by AddParam rather than written.
    message.AddParam(std::int64_t{8});                                     // dropped
    message.AddParam(Variant());                                           // dropped
    message.AddParam(std::make_shared<Pair>(Variant("int"), Variant(1)));  // dropped
    // AddParam_Integer writes int64 under <int>: 1 << 40 is 1099511627776.
    message.AddParam_Integer(std::int64_t{1} << 40);
    message.AddParam_Binary("Hello");
    auto date = dateOf(2024, 3, 5, 7, 8, 9);
    message.AddParam_Date(date);
    date->day = 6;  // held by reference: the change shows
    EXPECT_EQ(message.Serialize(),
              "<?xml version=\"1.0\"?><methodCall><methodName>snippet.list</methodName>"
              "<params><param><value><string>key&amp;1</string></value></param>"
              "<param><value><int>7</int></value></param>"
              "<param><value><int>1099511627776</int></value></param>"
              "<param><value><base64>SGVsbG8=</base64></value></param>"
              "<param><value><dateTime.iso8601>20240306T07:08:09</dateTime.iso8601></value>"
              "</param></params></methodCall>");
    // Serialize leaves the message unchanged, so repeated calls give the same text.
    EXPECT_EQ(message.Serialize(), message.Serialize());
}

TEST(XmlRpcMessage, UnwritableParametersFail) {
    Message withInt64;
    withInt64.AddParam_Array(std::make_shared<Array>(Array{Variant(std::int64_t{1})}));
    // A parameter that cannot be written makes Serialize return an empty string instead of partial
    // XML.
    EXPECT_EQ(withInt64.Serialize(), "");

    Message withControl;
    // The control byte 0x01 cannot be written to XML, so serialization fails.
    withControl.AddParam_String(std::string("a\x01z"));
    EXPECT_EQ(withControl.Serialize(), "");

    Message noDictionary;
    noDictionary.AddParam_Dictionary(nullptr);
    // A null dictionary throws ValueError rather than returning an empty string.
    EXPECT_THROW(noDictionary.Serialize(), ValueError);

    Message selfHolding;
    auto array = std::make_shared<Array>();
    // The array holds itself, so writing it would never end; Serialize must detect this and return
    // an empty string.
    array->push_back(array);
    selfHolding.AddParam_Array(array);
    EXPECT_EQ(selfHolding.Serialize(), "");
    array->clear();  // breaks the cycle
}

TEST(XmlRpcBase64, LinesOf76) {
    const std::string bytes(100, 'z');
    // 100 bytes give 136 base64 characters, wrapped after the first 76.
    const std::string text = Base64Encode(bytes);
    EXPECT_EQ(text.find('\n'), 76u);
    // Decoding skips the line break.
    EXPECT_EQ(Base64Decode(text), bytes);
}

TEST(XmlRpcText, CarriageReturnsAndBlanksSurviveTheRoundTrip) {
    // A string and a member name of each text, written by the request and read back as an
    // answer, as the service would echo them.
    const std::string texts[] = {"a\rb", "line\r\n", "\r", "   ", " \t\n ", "\n", " x ", ""};
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        auto dictionary = std::make_shared<Dictionary>();
        dictionary->Assign(text, text);
        Message message;
        message.MethodName = "echo";
        message.AddParam_String(text);
        message.AddParam_Dictionary(dictionary);
        const std::string request = message.Serialize();
        // Carriage returns are escaped in the request, never written as raw bytes.
        EXPECT_EQ(request.find('\r'), std::string::npos);

        const auto params = request.find("<params>");
        // Takes the params element from the request, including its closing tag ("</params>" is 9
        // characters), and wraps it as an answer.
        const std::string answer = "<methodResponse>" +
                                   request.substr(params, request.find("</params>") + 9 - params) +
                                   "</methodResponse>";
        Client client;
        // ProcessResponse reads only the first param, which is the string.
        EXPECT_EQ(client.ProcessResponse(answer).ToString(), text);
        // Slices from the second <param> up to the end of the last "</param>" (8 characters), so
        // the answer holds only the dictionary.
        const std::string structAnswer =
            "<methodResponse><params>" +
            answer.substr(
                answer.find("<param>", answer.find("</param>")),
                answer.rfind("</param>") + 8 - answer.find("<param>", answer.find("</param>"))) +
            "</params></methodResponse>";
        auto decoded = client.ProcessResponse(structAnswer).AsDictionary();
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->Count(), 1u);
        // Blank and carriage-return text survives in member names as well as in values.
        EXPECT_EQ(decoded->Key(0), text);
        EXPECT_EQ(decoded->Value(text).ToString(), text);
    }
    // Blanks between the elements of an answer are still no children.
    Client client;
    // Whitespace-only text between elements is ignored, but the blank member name " " is kept.
    auto decoded = client
                       .ProcessResponse(
                           "<methodResponse>\n <params>\n  <param>\n   <value>\n    <struct>\n"
                           "     <member>\n      <name> </name>\n      <value><array>\n"
                           "       <data>\n       </data>\n      </array></value>\n"
                           "     </member>\n    </struct>\n   </value>\n  </param>\n"
                           " </params>\n</methodResponse>\n")
                       .AsDictionary();
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->Count(), 1u);
    auto array = decoded->Value(" ");
    ASSERT_TRUE(array.Is<std::shared_ptr<Array>>());
    EXPECT_TRUE(array.Get<std::shared_ptr<Array>>()->empty());
    // A well-formed answer leaves LastError at zero.
    EXPECT_EQ(client.LastError(), 0);
}

TEST(XmlRpcText, IllFormedUtf8BecomesReplacementCharacters) {
    // The replacement character in UTF-8.
    const std::string r = "\xEF\xBF\xBD";
    // A sequence cut short becomes one replacement, while overlong forms, surrogates and values
    // past the Unicode range become one replacement per byte.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"\x80", r},                          // a lone continuation byte
        {"a\xE2\x82", "a" + r},               // a sequence cut by the end
        {"\xE2\x82z", r + "z"},               // ... and by another character
        {"\xC0\xAF", r + r},                  // an overlong form
        {"\xE0\x80\x80", r + r + r},          // an overlong three-byte form
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
        {"\xF5\xFF", r + r},
    };
    for (const auto& [text, repaired] : cases) EXPECT_EQ(RepairUtf8(text), repaired) << text;
}
