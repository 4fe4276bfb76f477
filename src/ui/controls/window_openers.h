#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QWidget;
class ScrollableCodeEditor;

namespace controls {

// What another window hands a new snippet editor: the texts of its form's fields, by the
// editor's control names.
struct SnippetEditorFields {
    std::string txtSnippetTitle;
    // A syntax definition's name; empty leaves the editor's own choice.
    std::string cmbSyntaxHighlight;
    std::string VS11TextFieldLink;
    std::string VS11TextFieldTags;
    std::string cZ;  // the content
    std::string txtComments;
};

// What the main window's two lists have selected, by row tag: the tree row's tag (a CatID, or
// a pseudo-row's tag) and the listed snippet's id.
struct MainSelection {
    bool hasCategory = false;
    std::int64_t categoryTag = 0;
    bool hasSnippet = false;
    std::int64_t snippetId = 0;
};

// How one area reaches the windows of another: each area fills the entries of the windows it
// builds at start-up, so no area includes another's headers. A missing entry does nothing.
struct WindowOpeners {
    // Creates and opens a new snippet editor window (edit mode comes from pSnippetEditMode);
    // nullptr when none opened, the user having been told why.
    std::function<QWidget*()> winNewEditSnippet;
    // Shows the shell-snippet window modal within the parent; returns when it has closed.
    std::function<void(QWidget* parent)> winShellApp;
    // Each returns the window's single instance, creating and opening it when it is closed.
    std::function<QWidget*()> winAbout;
    std::function<QWidget*()> winZSearch;
    std::function<QWidget*()> winZMonitor;
    std::function<QWidget*()> winMain;

    // Fills the form of a snippet editor that winNewEditSnippet returned.
    std::function<void(QWidget* editor, const SnippetEditorFields& fields)> fillSnippetEditor;
    // Lists the categories anew in the open snippet editor, keeping the rest of its form.
    std::function<void()> categoriesChanged;

    // Services of the main window other windows call.
    // Rebuilds the category tree.
    std::function<void()> refreshCategories;
    // Lists the snippets of the selected tree row again.
    std::function<void()> reloadSnippetList;
    // Reads, and selects again after a rebuild, the rows of the tree and of the list.
    std::function<MainSelection()> currentSelection;
    std::function<void(const MainSelection&)> restoreSelection;

    // Shows the dropped-files window modal over the parent for the paths in arDroppedFiles;
    // returns once it has closed.
    std::function<void(QWidget* parent)> winDroppedFiles;
    // Returns the preferences window's single instance, creating it over the parent when none
    // is open; the caller shows it.
    std::function<QWidget*(QWidget* parent)> winPreferences;
    // The main window's read-only viewer, or nullptr while no main window is open (no main
    // window is built for it).
    std::function<ScrollableCodeEditor*()> mainViewer;
};

// The program's one table.
WindowOpeners& openers();

}  // namespace controls
