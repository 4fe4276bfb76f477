#pragma once

class CodeEditor;

// The values the scrollable container gives its inner editor, through the editor's setters so
// that every side effect happens. Kept beside the editor so the container and the tests apply
// the very same lists.
namespace ContainerDefaults {

// The container's design values for its inner editor (applied when the editor is made; they
// release the constructor's repaint suspension).
void ApplyDesignValues(CodeEditor& editor);
// A window's design values for the container, which it forwards: zero, False, empty text or
// black for each, but "System" for the text font.
void ApplyWindowDesignValues(CodeEditor& editor);
// The display defaults the container applies when its editor opens (its SetDefaults).
void SetDefaults(CodeEditor& editor);

}  // namespace ContainerDefaults
