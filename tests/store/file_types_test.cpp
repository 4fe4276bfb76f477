/*
 * Checks the text and any file-type sets: whether a path counts as text by the extension at its
 * very end, ignoring case, and every field of both types. The cases show that only the end of the
 * final path component counts. A dot in a folder name or a trailing backup extension therefore
 * does not make a file text.
 */
#include "store/file_types.h"

#include <gtest/gtest.h>

namespace {

TEST(FileTypes, TextTypeAcceptsItsExtensionsIgnoringCase) {
    struct Case {
        const char* file;
        bool text;
    };
    const Case cases[] = {
        {"notes.txt", true},
        {"deploy.sh", true},
        {"/home/u/Page.HTML", true},
        {"archive.docx.xml", true},
        {".txt", true},
        {"report.docx", false},
        {"Makefile", false},
        {"notes.txt.bak", false},
        {"/home/u/dir.txt/README", false},
        {"notes.", false},
        {"", false},
    };
    // A bare ".txt" counts as text, while "notes." and "Makefile" do not: the name must end in a
    // listed extension, not merely contain a dot.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(FileTypes1::IsTextFile(c.file), c.text);
    }
}

TEST(FileTypes, SetsHoldTheirTypes) {
    const FileType& text = FileTypes1::Text();
    EXPECT_EQ(FileTypes1::All(), "text/plain");
    EXPECT_EQ(text.name, "text/plain");
    // The indexed checks fix the list order, not just membership, because ExtensionsText joins the
    // entries with ";" in that order.
    ASSERT_EQ(text.extensions.size(), 48u);
    EXPECT_EQ(text.extensions.front(), ".asc");
    EXPECT_EQ(text.extensions[24], ".txt");
    EXPECT_EQ(text.extensions[25], ".sh");
    EXPECT_EQ(text.extensions.back(), ".xml");
    std::string joined = text.ExtensionsText();
    EXPECT_EQ(joined.rfind(".asc;.ascii;.asp;", 0), 0u);
    // The tail ";.vb;.vbs;.xml" is 14 characters long, so equality proves it ends the joined text
    // with no trailing separator.
    EXPECT_EQ(joined.size() - joined.rfind(";.vb;.vbs;.xml"), 14u);
    EXPECT_EQ(text.mimeType, "");
    EXPECT_EQ(text.macType, "TEXT");
    EXPECT_EQ(text.macCreator, "????");
    EXPECT_EQ(text.uniformTypeIdentifier, "public.text");
    EXPECT_TRUE(text.conformsTo.empty());
    EXPECT_TRUE(text.imported);

    const FileType& any = FileTypes2::Any();
    EXPECT_EQ(FileTypes2::All(), "special/any");
    EXPECT_EQ(any.name, "special/any");
    EXPECT_TRUE(any.extensions.empty());
    EXPECT_EQ(any.mimeType, "");
    EXPECT_EQ(any.macType, "????");
    EXPECT_EQ(any.macCreator, "????");
    EXPECT_EQ(any.uniformTypeIdentifier, "");
    EXPECT_TRUE(any.imported);
    // The any type lists no extensions, so Matches finds nothing even for a text file name.
    EXPECT_FALSE(any.Matches("a.txt"));
}

}  // namespace
