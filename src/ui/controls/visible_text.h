#pragma once

#include <QString>
#include <string>

namespace controls {

// A name (title, tags, category) as it is displayed: control characters are escaped (\t, \n,
// \r, else \xHH; the fonts here lack the Control Pictures block), and the characters that
// reorder or hide text
// (bidirectional marks, embeddings, overrides and isolates, line and paragraph separators,
// C1 controls) are written out as <U+XXXX>, so that a name cannot pass for another. The
// stored text is never changed; only what is shown.
QString VisibleText(const std::string& name);

}  // namespace controls
