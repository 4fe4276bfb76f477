#include "editor/model/gap_buffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "editor/model/code_editor_globals.h"
#include "editor/model/memory_block_storage_wide.h"
#include "editor/model/out_of_bounds_exception.h"

namespace {

std::string utf8(std::u32string_view characters) {
    return CodeEditorGlobals::FromUtf32(characters);
}

TEST(GapBufferTest, NewBufferIsEmptyAndFirstInsertReservesAGap) {
    GapBuffer buffer;
    EXPECT_EQ(buffer.Length(), 0);
    EXPECT_EQ(buffer.getText(0, 5), "");
    EXPECT_EQ(buffer.getText(42, 5), "");  // no bounds test on an empty buffer
    EXPECT_FALSE(buffer.remove(0, 1));

    buffer.insert(0, "a");
    EXPECT_EQ(buffer.Length(), 1);
    EXPECT_EQ(buffer.StorageSize(), 256);
    EXPECT_EQ(buffer.GapLength(), 255);
    EXPECT_EQ(buffer.getText(0, 1), "a");
    EXPECT_EQ(buffer.getCharAt(0), "a");
    EXPECT_EQ(buffer.getCharAt(1), "");
}

TEST(GapBufferTest, OffsetsOutsideTheTextRaiseBeforeAnyChange) {
    struct Case {
        std::int64_t index;
        bool raises;
    };
    const Case cases[] = {{-1, true}, {0, false}, {3, false}, {4, true}, {100, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        GapBuffer buffer;
        buffer.setText("abc");
        if (!c.raises) {
            buffer.insert(c.index, "x");
            EXPECT_EQ(buffer.Length(), 4);
            continue;
        }
        const std::string expected =
            "Tried to access the buffer at invalid index.\nLogic length = 3, "
            "index = " +
            std::to_string(c.index);
        try {
            buffer.insert(c.index, "x");
            ADD_FAILURE() << "no exception";
        } catch (const OutOfBoundsException& error) {
            EXPECT_EQ(error.what(), expected);
        }
        EXPECT_THROW(buffer.getText(c.index, 1), OutOfBoundsException);
        EXPECT_EQ(buffer.getText(0, 3), "abc");
    }
}

TEST(GapBufferTest, SetTextLeavesAnEmptyGapInTheMiddle) {
    struct Case {
        std::string text;
        std::int64_t gap;
    };
    const Case cases[] = {{"0123456789", 5}, {"0123456", 3}, {"", 0}, {"x", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GapBuffer buffer;
        buffer.insert(0, "old text");
        buffer.setText(c.text);
        EXPECT_EQ(buffer.StorageSize(), static_cast<std::int64_t>(c.text.size()));
        EXPECT_EQ(buffer.GapStart(), c.gap);
        EXPECT_EQ(buffer.GapEnd(), c.gap);
        EXPECT_EQ(buffer.getText(0, buffer.Length()), c.text);
    }
}

TEST(GapBufferTest, RemovalsAndReplacementsStopAtTheEnd) {
    GapBuffer buffer;
    buffer.setText("hello world");
    buffer.replace(6, 50, "there");
    EXPECT_EQ(buffer.getText(0, buffer.Length()), "hello there");
    EXPECT_TRUE(buffer.remove(buffer.Length(), 5));
    EXPECT_EQ(buffer.getText(0, buffer.Length()), "hello there");
    EXPECT_FALSE(buffer.remove(-1, 1));
    EXPECT_FALSE(buffer.remove(buffer.Length() + 1, 1));
    EXPECT_TRUE(buffer.remove(0, 6));
    EXPECT_EQ(buffer.getText(0, 100), "there");  // a read past the end stops there
}

TEST(GapBufferTest, GapGrowsAndShrinksByItsRules) {
    GapBuffer buffer;
    buffer.setText(std::string(1000, 'a'));
    // The deletion first tops the empty gap up to 256, then 500 characters fall into it.
    ASSERT_TRUE(buffer.remove(100, 500));
    EXPECT_EQ(buffer.StorageSize(), 1256);
    EXPECT_EQ(buffer.GapLength(), 756);
    // The next edit gives back all but 32 cells of the gap.
    buffer.insert(100, "xy");
    EXPECT_EQ(buffer.StorageSize(), 532);
    EXPECT_EQ(buffer.GapLength(), 30);
    EXPECT_EQ(buffer.Length(), 502);
    // Typing at the same place reuses the gap until it falls under 32.
    buffer.insert(102, "z");
    EXPECT_EQ(buffer.StorageSize(), 758);
    EXPECT_EQ(buffer.GapLength(), 255);
    // An insertion longer than the gap gets exactly what it needs.
    buffer.insert(0, std::string(1000, 'b'));
    EXPECT_EQ(buffer.GapLength(), 0);
    EXPECT_EQ(buffer.Length(), 1503);
}

// Random edits checked against a plain string, reading across the gap after it moved in
// both directions.
TEST(GapBufferTest, TextReadsRightAcrossTheGapAfterRandomEdits) {
    const std::u32string alphabet = U"ab\r\n\t é€😀";
    std::mt19937 random(7);
    auto pick = [&](std::int64_t limit) {
        return std::uniform_int_distribution<std::int64_t>(0, limit)(random);
    };
    GapBuffer buffer;
    std::u32string model;
    int shrinks = 0;
    for (int step = 0; step < 3000; ++step) {
        if (buffer.GapLength() > GapBuffer::GrowthGap) ++shrinks;  // the next edit shrinks
        const std::int64_t length = static_cast<std::int64_t>(model.size());
        const std::int64_t offset = pick(length);
        std::u32string text;
        for (std::int64_t i = pick(step % 50 == 0 ? 400 : 6); i > 0; --i)
            text += alphabet[pick(alphabet.size() - 1)];
        const std::int64_t removed = pick(step % 50 == 25 ? 600 : 8);  // now and then a long run
        buffer.replace(offset, removed, utf8(text));
        model.replace(offset, std::min(removed, length - offset), text);
        ASSERT_EQ(buffer.Length(), static_cast<std::int64_t>(model.size()));
        const std::int64_t from = pick(model.size());
        const std::int64_t count = pick(model.size() - from);
        ASSERT_EQ(buffer.getCharacters(from, count), model.substr(from, count)) << step;
        // The appending read adds the same characters after what the target holds.
        std::u32string appended = U"<";
        buffer.appendCharacters(from, count, appended);
        ASSERT_EQ(appended, U"<" + model.substr(from, count)) << step;
        if (!model.empty()) {
            const std::int64_t at = pick(model.size() - 1);
            ASSERT_EQ(buffer.getCharacterAt(at), model[at]);
        }
    }
    EXPECT_EQ(buffer.getText(0, buffer.Length()), utf8(model));
    EXPECT_GT(shrinks, 10);
}

TEST(GapBufferTest, CharactersBeyondTheBasicPlaneAndInvalidUtf8) {
    struct Case {
        std::string in;
        std::int64_t length;
        std::string out;
    };
    const Case cases[] = {
        {"a\xF0\x9F\x98\x80"
         "b\xF0\x9D\x84\x9E",
         4,
         "a\xF0\x9F\x98\x80"
         "b\xF0\x9D\x84\x9E"},
        {"a\xFF"
         "b",
         3,
         "a\xEF\xBF\xBD"
         "b"},                                // stray byte
        {"x\xC3", 2, "x\xEF\xBF\xBD"},        // cut sequence
        {"\xED\xA0\x80", 1, "\xEF\xBF\xBD"},  // encoded surrogate
        {"\xEF\xBB\xBF"
         "ab",
         3,
         "\xEF\xBB\xBF"
         "ab"},  // U+FEFF is kept
        {"01234567\xE2\x82"
         "89abcdef\xFF",
         18,
         "01234567\xEF\xBF\xBD"
         "89abcdef\xEF\xBF\xBD"},  // faults after runs of ASCII
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        GapBuffer loaded;
        loaded.setText(c.in);
        EXPECT_EQ(loaded.Length(), c.length);
        EXPECT_EQ(loaded.getText(0, loaded.Length()), c.out);
        GapBuffer typed;
        typed.insert(0, "[]");
        typed.insert(1, c.in);
        EXPECT_EQ(typed.getText(1, c.length), c.out);
    }
    GapBuffer buffer;
    buffer.setText(
        "a\xF0\x9F\x98\x80"
        "b");
    EXPECT_EQ(buffer.getText(1, 1), "\xF0\x9F\x98\x80");
    EXPECT_EQ(buffer.getCharAt(2), "b");
}

TEST(GapBufferTest, LoadedTextTakesTheNarrowestCells) {
    struct Case {
        std::string text;
        int width;
    };
    const Case cases[] = {
        {"", 1},
        {"plain ASCII\r\n", 1},
        {"caf\xC3\xA9 \xC3\xBF", 1},  // U+00FF, the widest of one byte
        {"x\xC4\x80", 2},             // U+0100
        {"\xEF\xBF\xBF", 2},          // U+FFFF, the widest of two bytes
        {"a\xF0\x90\x80\x80", 4},     // U+10000
        {"a\xFF", 2},                 // repaired into U+FFFD
    };
    GapBuffer buffer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        buffer.setText(c.text);  // each load starts anew, narrower than the one before or not
        EXPECT_EQ(buffer.CellWidth(), c.width);
        EXPECT_EQ(buffer.getText(0, buffer.Length()),
                  CodeEditorGlobals::ToInternalEncoding(c.text));
    }
}

// Widening happens with the gap somewhere in the text; the gap then moves back and forth
// across the widened cells.
TEST(GapBufferTest, WideCharactersTypedIntoANarrowTextKeepEveryOffset) {
    std::u32string model;
    for (int i = 0; i < 1000; ++i)
        model += static_cast<char32_t>(i % 3 == 0 ? U'\n' : 0x20 + i % 0xE0);
    GapBuffer buffer;
    buffer.setText(utf8(model));
    ASSERT_EQ(buffer.CellWidth(), 1);
    struct Edit {
        std::int64_t offset;
        std::int64_t removed;
        std::u32string text;
        int width;
    };
    const Edit edits[] = {
        {700, 0, U"\u0100", 2},  // behind the gap setText left
        {10, 3, U"\u00FF", 2},   // the gap moves back across widened cells
        {990, 0, U"\uFFFF", 2},      {500, 0, U"\U00010000", 4}, {0, 0, U"a", 4},  // stays wide
        {1001, 0, U"\U0010FFFF", 4},                                               // at the end
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.offset);
        buffer.replace(e.offset, e.removed, utf8(e.text));
        model.replace(e.offset, e.removed, e.text);
        EXPECT_EQ(buffer.CellWidth(), e.width);
        ASSERT_EQ(buffer.getCharacters(0, buffer.Length()), model);
        for (std::int64_t at = 0; at < buffer.Length(); at += 37)
            ASSERT_EQ(buffer.getCharacterAt(at), model[at]) << at;
        // Reads across the gap, through the joined storage and the appending read.
        const std::int64_t from = std::max<std::int64_t>(buffer.GapStart() - 5, 0);
        EXPECT_EQ(buffer.getCharacters(from, 10), model.substr(from, 10));
        std::u32string appended = U"<";
        buffer.appendCharacters(from, 10, appended);
        EXPECT_EQ(appended, U"<" + model.substr(from, 10));
    }
}

// Loading copies runs of eight ASCII bytes whole: line ends and wider characters at every
// place within such a run.
// Runs are passed over in whole words, whatever the width of the cells: a line end is found
// at every place of a word, when loading and when a changed text is searched across its gap.
TEST(GapBufferTest, LineEndsAtEveryPlaceOfARunInEveryCellWidth) {
    auto reference = [](std::u32string_view text) {
        std::vector<std::pair<std::int64_t, std::int64_t>> ends;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                ends.emplace_back(++i + 1, 2);
            else if (text[i] == U'\r' || text[i] == U'\n')
                ends.emplace_back(i + 1, 1);
        }
        return ends;
    };
    auto pairs = [](const std::vector<GapBuffer::LineEnd>& ends) {
        std::vector<std::pair<std::int64_t, std::int64_t>> found;
        for (const auto& end : ends) found.emplace_back(end.next, end.length);
        return found;
    };
    // Nothing, U+0100 and U+1F600 make cells of one, two and four bytes.
    for (const std::string widener : {"", "\xC4\x80", "\xF0\x9F\x98\x80"}) {
        for (const std::string ending : {"\n", "\r", "\r\n", "\xC3\xA9", "\xE2\x82\xAC"}) {
            for (std::size_t shift = 0; shift < 10; ++shift) {
                const std::string text = widener + std::string(shift, 'a') + ending +
                                         "0123456789abcdef" + ending + ending + "xyz" + ending;
                SCOPED_TRACE(text);
                const auto expected = reference(CodeEditorGlobals::ToUtf32(text));
                GapBuffer buffer;
                buffer.setText(text);
                ASSERT_EQ(buffer.getText(0, buffer.Length()), text);
                ASSERT_NE(buffer.LoadedLineEnds(), nullptr);
                EXPECT_EQ(pairs(*buffer.LoadedLineEnds()), expected);
                for (std::int64_t gap : {std::int64_t{0}, buffer.Length() / 2, buffer.Length()}) {
                    buffer.replace(gap, 0, "");
                    std::vector<GapBuffer::LineEnd> found;
                    buffer.FindLineEnds(0, buffer.Length(), found);
                    EXPECT_EQ(pairs(found), expected) << "gap at " << gap;
                }
            }
        }
    }
}

TEST(MemoryBlockStorageWideTest, ByteOrderMarkDroppedOnlyFromALongerText) {
    struct Case {
        std::u32string text;
        std::int64_t count;
        std::u32string stored;
    };
    const Case cases[] = {
        {U"\uFEFFabc", 3, U"abc"},                               // mark in machine order
        {std::u32string{0xFFFE0000, 'a', 'b', 'c'}, 3, U"abc"},  // mark in the other order
        {U"\uFEFFab", 3, U"\uFEFFab"},                           // exactly count characters: kept
    };
    for (const auto& c : cases) {
        MemoryBlockStorageWide storage(3);
        storage.SetCharactersValue(0, c.count, c.text);
        EXPECT_EQ(storage.CharactersValue(0, 3), c.stored);
    }
    MemoryBlockStorageWide storage(3);
    storage.SetStringValue(0, 3,
                           "\xEF\xBB\xBF"
                           "xyz");
    EXPECT_EQ(storage.StringValue(0, 3), "xyz");
    EXPECT_EQ(storage.StringValue(1, 99), "yz");  // never past the end
    EXPECT_EQ(storage.StringValue(3, 1), "");
}

TEST(MemoryBlockStorageWideTest, ResizingKeepsTheFirstCells) {
    MemoryBlockStorageWide storage(4);
    storage.SetCharactersValue(0, 4, U"abcd");
    for (std::int64_t size : {5, 300, 1000, 3, 2, 4}) {
        storage.SetSize(size);
        storage.SetCharactersValue(std::min<std::int64_t>(size, 2), 1, U"c");
        EXPECT_EQ(storage.Size(), size);
        EXPECT_EQ(storage.CharactersValue(0, 2), U"ab") << size;
    }
    storage.SetSize(0);
    EXPECT_EQ(storage.CharactersValue(0, 1), U"");
}

TEST(MemoryBlockStorageWideTest, CopyStopsAtEitherEnd) {
    MemoryBlockStorageWide source(4), target(3);
    source.SetCharactersValue(0, 4, U"wxyz");
    target.SetCharactersValue(0, 3, U"...");
    target.Copy(source, 2, 1, 10);
    EXPECT_EQ(target.CharactersValue(0, 3), U".yz");
    target.Copy(source, 0, 2, 10);
    EXPECT_EQ(target.CharactersValue(0, 3), U".yw");
    MemoryBlockStorageWide empty(0);
    target.Copy(empty, 0, 0, 3);
    EXPECT_EQ(target.CharactersValue(0, 3), U".yw");
}

// Every earlier character reads back unchanged at its offset after the cells widen.
TEST(MemoryBlockStorageWideTest, StoringAWiderCharacterWidensOnce) {
    struct Case {
        std::u32string text;
        std::int64_t at;
        char32_t character;
        int width;
    };
    const Case cases[] = {
        {U"abc\u00FF", 1, 0xFF, 1},
        {U"abc\u00FF", 4, 0x100, 2},  // just past the last cell of one byte
        {U"abc\u00FF", 0, 0xFFFF, 2},
        {U"ab\u0100", 3, 0x10000, 4},
        {U"ab\u00E9", 2, 0x1F600, 4},  // from one byte straight to four
        {U"", 0, 0x10000, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        std::u32string expected = c.text + U'?';
        MemoryBlockStorageWide storage(expected.size());
        storage.SetCharactersValue(0, expected.size(), expected);
        EXPECT_LE(storage.CellWidth(), c.width);
        storage.SetCharactersValue(c.at, 1, std::u32string(1, c.character));
        expected[c.at] = c.character;
        EXPECT_EQ(storage.CellWidth(), c.width);
        EXPECT_EQ(storage.CharactersValue(0, storage.Size()), expected);
        EXPECT_EQ(storage.StringValue(0, storage.Size()), utf8(expected));
        // Narrow characters stored afterwards leave the cells wide.
        storage.SetCharactersValue(c.at, 1, U"z");
        EXPECT_EQ(storage.CellWidth(), c.width);
    }
}

TEST(MemoryBlockStorageWideTest, CopyBetweenWidthsWidensOnlyForWhatItCopies) {
    struct Case {
        std::u32string source;
        std::u32string target;
        std::int64_t from, to, count;
        std::u32string copied;
        int width;
    };
    const Case cases[] = {
        {U"\U0001F600xy", U"....", 1, 1, 2, U".xy.", 1},  // wide source, narrow characters
        {U"\U0001F600xy", U"....", 0, 2, 9, U"..\U0001F600x", 4},
        {U"a\u0100", U"...", 0, 0, 2, U"a\u0100.", 2},
        {U"\u00FF\uFFFF", U"\u00E9..", 0, 1, 1, U"\u00E9\u00FF.", 1},  // stops short of U+FFFF
        {U"ab", U"\U00010000..", 0, 1, 2, U"\U00010000ab", 4},         // narrow into wide
        {U"", U"ab", 0, 0, 2, U"ab", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.copied));
        MemoryBlockStorageWide source(c.source.size()), target(c.target.size());
        source.SetCharactersValue(0, c.source.size(), c.source);
        target.SetCharactersValue(0, c.target.size(), c.target);
        target.Copy(source, c.from, c.to, c.count);
        EXPECT_EQ(target.CharactersValue(0, target.Size()), c.copied);
        EXPECT_EQ(target.CellWidth(), c.width);
        EXPECT_EQ(source.CharactersValue(0, source.Size()), c.source);
    }
}

TEST(MemoryBlockStorageWideTest, OverlappingCopiesWithinOneStorageAtEveryWidth) {
    for (const std::u32string tail : {U"", U"\u0100", U"\U00010000"}) {
        const std::u32string text = U"abcdef" + tail;
        SCOPED_TRACE(utf8(text));
        MemoryBlockStorageWide storage(text.size());
        storage.SetCharactersValue(0, text.size(), text);
        storage.Copy(storage, 0, 2, 4);  // forward over itself
        EXPECT_EQ(storage.CharactersValue(0, storage.Size()), U"ababcd" + tail);
        storage.Copy(storage, 3, 1, 3);  // backward over itself
        EXPECT_EQ(storage.CharactersValue(0, storage.Size()), U"abcdcd" + tail);
    }
}

TEST(CodeEditorGlobalsTest, ColourHelpers) {
    struct Case {
        std::uint32_t color;
        std::int64_t amount;
        std::uint32_t darker;
    };
    const Case cases[] = {
        {0x80FF10, 0, 0x80FF10},
        {0x80FF10, 0x20, 0x60DF00},
        {0x102030, 0x100, 0x000000},
        {0xAA102030, 0x10, 0x001020},  // the result is opaque
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodeEditorGlobals::DarkerColor(c.color, c.amount), c.darker) << c.amount;
    EXPECT_EQ(CodeEditorGlobals::InvertColor(0x000000), 0xFFFFFFu);
    EXPECT_EQ(CodeEditorGlobals::InvertColor(0x102030), 0xEFDFCFu);
    EXPECT_EQ(CodeEditorGlobals::InvertColor(0x80102030), 0xEFDFCFu);
    EXPECT_EQ(CodeEditorGlobals::InternalEncoding(), "UTF-8");
}

}  // namespace
