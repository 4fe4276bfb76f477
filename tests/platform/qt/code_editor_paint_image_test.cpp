// The editor painted through the Qt graphics into a real image, compared with a stored
// reference. Set ZORVIK_WRITE_REFERENCE_IMAGES=1 to write the reference anew.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/control/code_editor.h"
#include "editor/control/container_defaults.h"
#include "editor/model/message_center.h"
#include "editor/syntax/highlight_definition.h"
#include "platform/graphics.h"
#include "platform/qt/qt_graphics.h"
#include "platform/run_baton.h"
#include "platform/thread.h"
#include "support/manual_event_loop.h"

namespace {

// A small C highlighting definition: block comments, line comments and strings as regex contexts,
// and a keyword list, each with its own colour over a black default.
const char* const CDefinition = R"(<highlightDefinition version="1.4">
  <name>C</name>
  <contexts defaultColor="#000000" caseSensitive="yes">
    <highlightContext name="Block comment" highlightColor="#008000">
      <startRegEx>/\*</startRegEx>
      <endRegEx>\*/</endRegEx>
    </highlightContext>
    <highlightContext name="Line comment" highlightColor="#008000">
      <entryRegEx>//[^\r\n]*</entryRegEx>
    </highlightContext>
    <highlightContext name="String" highlightColor="#A31515">
      <entryRegEx>"(?:[^"\\\r\n]|\\.)*"</entryRegEx>
    </highlightContext>
    <highlightContext name="Keyword" highlightColor="#0000FF">
      <keywords>
        <string>int</string><string>return</string><string>if</string><string>else</string>
        <string>while</string><string>for</string><string>void</string><string>char</string>
      </keywords>
    </highlightContext>
  </contexts>
</highlightDefinition>)";

// The painted source: a block comment, keywords, nested braces, and a quoted word inside a line
// comment, so every context of the definition shows up.
const char* const Snippet =
    "/* Counts the words of a line. */\n"
    "int count_words(const char *line)\n"
    "{\n"
    "    int words = 0;\n"
    "    int inside = 0;\n"
    "    for (; *line; ++line) {\n"
    "        if (*line == ' ') inside = 0;\n"
    "        else if (!inside) { inside = 1; ++words; }\n"
    "    }\n"
    "    return words; // \"done\"\n"
    "}";

// The picture size; the editor is resized to the same, and the reference image must match it
// exactly.
constexpr int ImageWidth = 420;
constexpr int ImageHeight = 220;

// ZORVIK_SOURCE_DIR at run time wins over the folder built into the test, so a run can point at
// another source tree.
std::filesystem::path referencePath() {
    const char* source = std::getenv("ZORVIK_SOURCE_DIR");
    const std::filesystem::path root = source ? source : ZORVIK_TEST_SOURCE_DIR;
    return root / "tests/platform/qt/reference/code_editor_c_snippet.png";
}

// An editor that has the keyboard focus, so its selection shows in the selection colour.
class FocusedEditor : public CodeEditor {
public:
    FocusedEditor() { hasFocus = true; }
};

class PaintImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installs the manual loop and the Qt graphics as the platform's globals; TearDown clears
        // them in reverse order.
        platform::setEventLoop(&loop);
        platform::setGraphicsSystem(&graphicsSystem);
        // The application object of the test program already holds it on this thread.
        baton = std::make_unique<platform::BatonHold>();
    }
    void TearDown() override {
        // The editor closes and is dropped first, while the loop and graphics it was given are
        // still installed.
        if (editor) editor->Event_Close();
        editor.reset();
        MessageCenter::reset();
        baton.reset();
        platform::setGraphicsSystem(nullptr);
        platform::setEventLoop(nullptr);
    }

    testing_support::ManualEventLoop loop;
    platform_qt::QtGraphicsSystem graphicsSystem;
    std::shared_ptr<CodeEditor> editor;
    // Held for the whole test and released in TearDown before the globals are cleared.
    std::unique_ptr<platform::BatonHold> baton;
};

TEST_F(PaintImageTest, AHighlightedCSnippetMatchesItsReferenceImage) {
    editor = std::make_shared<FocusedEditor>();
    ContainerDefaults::ApplyDesignValues(*editor);
    ContainerDefaults::ApplyWindowDesignValues(*editor);
    // The Open handler applies the defaults during Event_Open and is then cleared, so it runs for
    // this one open only.
    editor->events.Open = [raw = editor.get()] { ContainerDefaults::SetDefaults(*raw); };
    editor->Event_Open();
    editor->events.Open = nullptr;
    editor->SetTextFont("DejaVu Sans Mono");
    editor->SetTextSize(10);
    editor->SetLineNumbersTextFont("DejaVu Sans");
    editor->SetLineNumbersTextSize(9);
    editor->SetTextSelectionColor(0x3875D7);
    editor->Resize(ImageWidth, ImageHeight);

    auto definition = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(definition->LoadFromXml(CDefinition));
    editor->SetSyntaxDefinition(definition);
    editor->SetText(Snippet);
    bool highlighted = false;
    editor->events.HighlightingComplete = [&highlighted] { highlighted = true; };
    // Highlighting finishes through the loop: each round yields the thread and runs pending posts,
    // for up to two million rounds, until HighlightingComplete fires.
    for (int round = 0; round < 2000000 && !highlighted; ++round) {
        platform::Thread::Yield();
        loop.RunPending();
    }
    ASSERT_TRUE(highlighted);
    editor->HighlightCharacterRange(editor->CharPosAtLineNum(3) + 8, 5, 0xFFE08A, true);
    const auto line6 = editor->CharPosAtLineNum(6);
    editor->SetSelStart(line6 + 8);
    editor->SetSelLength(editor->CharPosAtLineNum(7) + 12 - (line6 + 8));

    platform_qt::QtPicture screen(ImageWidth, ImageHeight);
    editor->Event_Paint(screen.graphics());
    // RGB32 drops alpha, so both images are compared in the same pixel layout.
    const QImage painted = screen.image().convertToFormat(QImage::Format_RGB32);

    const std::filesystem::path reference = referencePath();
    // With the variable set, the picture is saved as the new reference first and is then compared
    // with itself.
    if (std::getenv("ZORVIK_WRITE_REFERENCE_IMAGES")) {
        std::filesystem::create_directories(reference.parent_path());
        ASSERT_TRUE(painted.save(QString::fromStdString(reference.string())));
    }
    const QImage expected =
        QImage(QString::fromStdString(reference.string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference image at " << reference;
    // The sizes must match before the loop indexes pixels of both images.
    ASSERT_EQ(expected.size(), painted.size());

    // Glyph edges may shift by a shade between font renderers; shapes and colours may not.
    long differing = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const QRgb a = painted.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            // The largest of the three channel differences; above 48 the pixel counts as
            // differing.
            const int delta =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
            if (delta > 48) ++differing;
        }
    }
    const long total = static_cast<long>(painted.width()) * painted.height();
    // At most one pixel in 500 may differ: 420 by 220 gives 92400 pixels, so 184 with integer
    // division.
    EXPECT_LE(differing, total / 500) << differing << " of " << total << " pixels differ";
}

}  // namespace
