/*
 * Turns a name into display text, one code point at a time, so that hidden and reordering
 * characters show up as escapes.
 */
#include "ui/controls/visible_text.h"

#include <QList>

namespace controls {

namespace {

// Covers the C1 range and the listed bidirectional and separator code points; for example 0x202E
// gives "<U+202E>".
bool reordersOrHides(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString VisibleText(const std::string& name) {
    const QString text = QString::fromStdString(name);
    QString shown;
    shown.reserve(text.size());
    // toUcs4 keeps surrogate pairs whole, so characters outside the basic plane pass through
    // unchanged.
    for (const char32_t c : text.toUcs4()) {
        if (c == '\t')
            shown += QStringLiteral("\\t");
        else if (c == '\n')
            shown += QStringLiteral("\\n");
        else if (c == '\r')
            shown += QStringLiteral("\\r");
        else if (c < 0x20 || c == 0x7F)
            shown += QStringLiteral("\\x") +
                     QString::number(static_cast<uint>(c), 16).rightJustified(2, '0').toUpper();
        else if (reordersOrHides(c))
            shown +=
                QStringLiteral("<U+%1>").arg(static_cast<uint>(c), 4, 16, QChar('0')).toUpper();
        else
            shown += QString::fromUcs4(&c, 1);
    }
    return shown;
}

}  // namespace controls
