/*
 * Tests how stored text encodes and decodes apostrophes, the hex form of shell content, and how
 * attachments are read from and written to files. Each encoding case pairs a text with its doubled
 * form from mSanitizeSql and its token form from metSaveSAFESQL, and mDeSanitizeSql must read both
 * back. Random texts from TokenTexts stress the round trips, and EarlierDecoder fixes how every
 * earlier stored form must still read. The attachment tests run with temporary folders, fake
 * dialogs and a fake launcher, and check where StringToData writes, with what permissions, what it
 * opens and which names or writes it refuses.
 */
#include "store/stored_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "support/fake_dialogs.h"
#include "support/fake_launcher.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;
using namespace modBazaDeDate;

// One text with the exact stored form each encoder must produce for it.
struct EncodingCase {
    std::string text;
    std::string doubled;  // mSanitizeSql
    std::string token;    // metSaveSAFESQL
};

// Both encoders write the expected forms, and the decoder reads each back to the text.
void expectEncodesAndDecodes(const EncodingCase& c) {
    EXPECT_EQ(mSanitizeSql(c.text), c.doubled);
    EXPECT_EQ(metSaveSAFESQL(c.text), c.token);
    // Both stored forms go through the same decoder, so reading needs no flag telling which
    // encoder wrote the text.
    EXPECT_EQ(mDeSanitizeSql(c.doubled), c.text);
    EXPECT_EQ(mDeSanitizeSql(c.token), c.text);
}

TEST(StoredText, BothEncodersDecodeBackToTheText) {
    // For example "it's" becomes "it''s" when doubled and "itsafe-single_quotess" as a token, and
    // the empty text stays empty in both forms.
    const EncodingCase cases[] = {
        {"it's", "it''s", "itsafe-single_quotess"},
        {"''", "''''", "safe-single_quotessafe-single_quotes"},
        {"no apostrophe", "no apostrophe", "no apostrophe"},
        {"", "", ""},
        {"'ț' și 'ă'", "''ț'' și ''ă''",
         "safe-single_quotesțsafe-single_quotes și safe-single_quotesăsafe-single_quotes"},
        {"' OR 1=1 --", "'' OR 1=1 --", "safe-single_quotes OR 1=1 --"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        expectEncodesAndDecodes(c);
        // metLoadSAFESQL is given only the token form here and must also yield the text.
        EXPECT_EQ(metLoadSAFESQL(c.token), c.text);
    }
}

TEST(StoredText, DecoderReplacesInItsOrder) {
    // In "apostrofulachesafe-single_quotes" the two words share the "s"; the second word is
    // replaced first, leaving "apostrofulache" short of the first word. "safe-single_quote" lacks
    // the final letter and stays as it is, and upper-case words still decode.
    const std::pair<std::string, std::string> cases[] = {
        {"''''", "''"},
        {"'''", "''"},  // the pair first, then the lone one stays
        {"don"
         "apostrofulaches"
         "t",
         "don't"},
        {"SAFE-SINGLE_QUOTES and Apostrofulaches", "' and '"},
        {"user typed safe-single_quotes here", "user typed ' here"},
        // The token replacement runs before the old token's.
        {"apostrofulachesafe-single_quotes", "apostrofulache'"},
        {"safe-single_quote", "safe-single_quote"},
    };
    for (const auto& [stored, decoded] : cases)
        EXPECT_EQ(mDeSanitizeSql(stored), decoded) << stored;
}

// The decoder as it read stored text before typed token words were kept: each form in turn,
// left to right, the words in any letter case. Every file stored so far must read the same.
std::string EarlierDecoder(std::string text) {
    // The doubled apostrophe must match exactly, while both words match in any letter case; the
    // passes run in this order.
    const std::pair<std::string_view, bool> forms[] = {
        {"''", false}, {"safe-single_quotes", true}, {"apostrofulaches", true}};
    for (const auto& [form, ignoreCase] : forms) {
        std::string decoded;
        for (std::size_t i = 0; i < text.size();) {
            const std::string_view here = std::string_view(text).substr(i, form.size());
            const bool found =
                here.size() == form.size() &&
                std::equal(here.begin(), here.end(), form.begin(), [&](char a, char b) {
                    return ignoreCase ? std::tolower(a) == std::tolower(b) : a == b;
                });
            // A match writes one apostrophe and skips the whole form, so matches within a pass
            // never overlap: "'''" gives an apostrophe for the first pair and then copies the
            // third character.
            decoded += found ? '\'' : text[i];
            i += found ? form.size() : 1;
        }
        // The next pass reads what this one left.
        text = decoded;
    }
    return text;
}

// Writes each apostrophe as by and copies every other character, so "it's" with "''" gives
// "it''s"; word letters already in the text are left as they are.
std::string ReplaceApostrophes(const std::string& text, const std::string& by) {
    std::string result;
    for (char c : text) c == '\'' ? result += by : result += c;
    return result;
}

// Texts made of the encodings' words in any letter case, their beginnings and endings,
// apostrophes and a few other characters: where one piece runs into the next, a word appears.
class TokenTexts {
public:
    // Builds 0 to 8 pieces; each is, with equal odds, a whole word, a beginning of it, the rest
    // after the same cut, or one of the other strings.
    std::string Next() {
        static const std::string words[] = {"safe-single_quotes", "apostrofulaches"};
        static const std::string others[] = {"'", "''", "s", "S", "a", "x", " ", "-", "ț", "\n"};
        std::string text;
        const int pieces = Pick(9);
        for (int i = 0; i < pieces; ++i) {
            const std::string& word = words[Pick(2)];
            // The cut runs from 1 to one less than the word's size (1 to 14 for
            // "apostrofulaches"), so both parts are non-empty and shorter than the word.
            const std::size_t cut = 1 + Pick(word.size() - 1);
            std::string piece;
            switch (Pick(4)) {
                case 0:
                    piece = word;
                    break;
                case 1:
                    piece = word.substr(0, cut);
                    break;
                case 2:
                    piece = word.substr(cut);
                    break;
                default:
                    piece = others[Pick(std::size(others))];
                    break;
            }
            // Each byte is uppercased with a chance of one in four, so the words turn up in mixed
            // letter case.
            for (char& c : piece)
                if (Pick(4) == 0) c = static_cast<char>(std::toupper(c));
            text += piece;
        }
        return text;
    }

private:
    // Returns a uniform value from 0 to below minus 1; below must be at least 1.
    int Pick(std::size_t below) {
        return std::uniform_int_distribution<int>(0, static_cast<int>(below) - 1)(random_);
    }
    // A fixed seed builds the same texts on every run, so a failing text comes back each time.
    std::mt19937 random_{20261214};
};

TEST(StoredText, EveryTextReadsBackAsWritten) {
    // Hand-picked texts with cut-short words, words that share letters and apostrophes running
    // into word letters, checked before the 20000 random ones.
    const std::string found[] = {
        R"(x = 'safe-single_quotes'; y = apostrofulaches; z = '' + "''")",
        "safe-single_quote'",
        "Safe-Single_Quote''",
        "APOSTROFULACHES",
        "apostrofulachesafe-single_quotes",
        "safe-single_quotesafe-single_quotes'",
        "s'afe-single_quotes",
        "'''",
    };
    TokenTexts random;
    std::vector<std::string> texts(std::begin(found), std::end(found));
    for (int i = 0; i < 20000; ++i) texts.push_back(random.Next());
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // ASSERT stops at the first failing text, and the stream shows the stored form that
        // failed.
        ASSERT_EQ(mDeSanitizeSql(mSanitizeSql(text)), text) << mSanitizeSql(text);
        ASSERT_EQ(mDeSanitizeSql(metSaveSAFESQL(text)), text) << metSaveSAFESQL(text);
        ASSERT_EQ(metLoadSAFESQL(metSaveSAFESQL(text)), text);
    }
}

TEST(StoredText, AWordKeptAsTextIsStoredWithALoneApostropheAfterItsFirstLetter) {
    // For "safe-single_quote'", the letters followed by the apostrophe's token would read
    // "safe-single_quotesafe-single_quotes", whose first 18 characters form the word itself, so
    // those letters are stored broken as "s'afe-single_quote".
    const EncodingCase cases[] = {
        {"safe-single_quotes", "s'afe-single_quotes", "s'afe-single_quotes"},
        {"it's APOSTROFULACHES", "it''s A'POSTROFULACHES",
         "itsafe-single_quotess A'POSTROFULACHES"},
        // Letters before an apostrophe that run into its token.
        {"safe-single_quote'", "safe-single_quote''", "s'afe-single_quotesafe-single_quotes"},
        {"apostrofulachesafe-single_quotes", "a'postrofulaches'afe-single_quotes",
         "a'postrofulaches'afe-single_quotes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        expectEncodesAndDecodes(c);
    }
}

TEST(StoredText, WhatWasStoredBeforeReadsAsBefore) {
    // Each way an apostrophe has been stored, over the same kind of texts.
    TokenTexts random;
    for (int i = 0; i < 20000; ++i) {
        const std::string text = random.Next();
        for (const std::string& stored :
             {ReplaceApostrophes(text, "''"), ReplaceApostrophes(text, "safe-single_quotes"),
              ReplaceApostrophes(text, "apostrofulaches")}) {
            // These forms never went through the current encoders, so word letters in the text are
            // not broken and may read as apostrophes; the current decoder must agree with
            // EarlierDecoder on every one.
            ASSERT_EQ(mDeSanitizeSql(stored), EarlierDecoder(stored)) << stored;
        }
    }
}

TEST(StoredText, HexFormOfShellContent) {
    EXPECT_EQ(EncodeHex("ab"), "6162");
    EXPECT_EQ(EncodeHex(""), "");
    const std::string command = "echo 'ț' \xFF\x00\n";
    const std::string withNul(command.c_str(), command.size());
    const std::string hex = EncodeHex(withNul);
    // Two digits per byte, and only upper-case digits are written.
    EXPECT_EQ(hex.size(), 2 * withNul.size());
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(DecodeHex(hex), withNul);
    // Reading accepts both letter cases.
    EXPECT_EQ(DecodeHex("6a6B"), "jk");
    // An odd length, a non-hex digit, a space and a "0x" prefix each make the result nullopt.
    for (const char* bad : {"616", "6G", "61 62", "0x61"})
        EXPECT_EQ(DecodeHex(bad), std::nullopt) << bad;
}

// Every test gets fresh folders and fakes; the tests inspect the shown dialogs and the opened
// paths they record.
class AttachmentTest : public ::testing::Test {
protected:
    testing_support::TempFolders folders;
    testing_support::FakeDialogs dialogs;
    testing_support::FakeLauncher launcher;
};

TEST_F(AttachmentTest, DataToStringTellsAFailureFromAnEmptyFile) {
    const fs::path binary = folders.root() / "data.bin";
    // The bytes include a NUL and 0xFF, so a read that stopped at NUL or changed bytes would fail.
    const std::string bytes("\x00\x01\xFFzip", 6);
    std::ofstream(binary, std::ios::binary) << bytes;
    const fs::path empty = folders.root() / "empty.txt";
    std::ofstream(empty).close();

    EXPECT_EQ(DataToString(binary), bytes);
    EXPECT_EQ(DataToString(empty), std::string());
    EXPECT_EQ(DataToString(std::nullopt), std::nullopt);
    EXPECT_EQ(DataToString(folders.root() / "missing"), std::nullopt);
    EXPECT_EQ(DataToString(folders.root()), std::nullopt) << "a folder is not a file";
}

// The older file is longer, so reading exactly "new" shows the file is replaced as a whole rather
// than written over from its start.
TEST_F(AttachmentTest, OpenFileWritesAPrivateFileInTheTemporaryFolderAndOpensIt) {
    const fs::path expected = folders.temporary() / "notes.txt";
    std::ofstream(expected) << "an older and longer file of the same name";
    StringToData("notes.txt", "new", std::nullopt, 0);

    EXPECT_EQ(platform::ReadWholeFile(expected), "new");
    struct stat info {};
    ASSERT_EQ(::stat(expected.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(launcher.opened.size(), 1u);
    EXPECT_EQ(launcher.opened[0], expected);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(AttachmentTest, ALinkInTheTemporaryFolderIsReplacedNotFollowed) {
    const fs::path outside = folders.root() / "victim.txt";
    std::ofstream(outside) << "keep";
    fs::create_symlink(outside, folders.temporary() / "a.txt");
    // The link points outside the temporary folder; the write must leave the outside file as it
    // was and put a plain file in the link's place.
    StringToData("a.txt", "attachment", std::nullopt, 1);
    EXPECT_EQ(platform::ReadWholeFile(outside), "keep");
    EXPECT_FALSE(fs::is_symlink(folders.temporary() / "a.txt"));
    EXPECT_EQ(platform::ReadWholeFile(folders.temporary() / "a.txt"), "attachment");
    EXPECT_TRUE(launcher.opened.empty()) << "write-only";
}

TEST_F(AttachmentTest, StoredNamesThatLeaveTheFolderAreRefused) {
    // Parent and current folder names, the empty name, names with either separator, an absolute
    // path and a name with an embedded NUL.
    const std::string names[] = {
        "../escape.txt", "..",          ".",         "",
        "sub/f.txt",     "/etc/passwd", "..\\x.txt", std::string("a\0b", 3)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_THROW(StringToData(name, "x", std::nullopt, 0), std::invalid_argument);
    }
    // Each refusal throws before anything is written or opened.
    EXPECT_FALSE(fs::exists(folders.root() / "escape.txt"));
    EXPECT_TRUE(fs::is_empty(folders.temporary()));
    EXPECT_TRUE(launcher.opened.empty());
}

TEST_F(AttachmentTest, SaveToDiskWritesTheChosenTargetOnly) {
    const fs::path target = folders.documents() / "saved.bin";
    // When a target is given, the stored name is not used and nothing is written to the temporary
    // folder.
    StringToData("ignored.bin", std::string("\x01\x02", 2), target, 1);
    EXPECT_EQ(platform::ReadWholeFile(target), std::string("\x01\x02", 2));
    // The user's own file, readable by others as files they save usually are.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::others_read, fs::perms::others_read);
    EXPECT_TRUE(fs::is_empty(folders.temporary()));
    EXPECT_TRUE(launcher.opened.empty());
}

TEST_F(AttachmentTest, AFailedWriteReachesTheCaller) {
    // A folder that is not empty holds the name, so writing the file there must fail instead of
    // taking its place.
    fs::create_directory(folders.temporary() / "taken");
    fs::create_directory(folders.temporary() / "taken" / "child");
    EXPECT_THROW(StringToData("taken", "x", std::nullopt, 0), std::system_error);
    EXPECT_THROW(StringToData("x", "x", folders.root() / "no" / "such" / "folder", 0),
                 std::system_error);
    EXPECT_TRUE(launcher.opened.empty());
}

}  // namespace
