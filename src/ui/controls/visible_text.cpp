#include "ui/controls/visible_text.h"

#include <QList>

namespace controls {

namespace {

bool reordersOrHides(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString VisibleText(const std::string& name) {
    const QString text = QString::fromStdString(name);
    QString shown;
    shown.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x20)
            shown += QChar(static_cast<char16_t>(0x2400 + c));
        else if (c == 0x7F)
            shown += QChar(static_cast<char16_t>(0x2421));
        else if (reordersOrHides(c))
            shown +=
                QStringLiteral("<U+%1>").arg(static_cast<uint>(c), 4, 16, QChar('0')).toUpper();
        else
            shown += QString::fromUcs4(&c, 1);
    }
    return shown;
}

}  // namespace controls
