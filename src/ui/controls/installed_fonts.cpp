/*
 * Resolves a configured font name to an installed family, falling back to a monospaced one.
 */
#include "ui/controls/installed_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace controls {

std::string CodeFontFamily(const std::string& name) {
    // Empty names and the two system names pass through unchecked.
    if (name.empty() || name == "System" || name == "SmallSystem") return name;
    const QString wanted = QString::fromStdString(name);
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        if (family.compare(wanted, Qt::CaseInsensitive) == 0) return name;
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system fixed font is used only when it really is fixed-pitch. Otherwise the first
    // fixed-pitch family is used, and failing that, the name itself.
    if (QFontInfo(fixed).fixedPitch()) return QFontInfo(fixed).family().toStdString();
    for (const QString& family : families)
        if (QFontDatabase::isFixedPitch(family)) return family.toStdString();
    return name;
}

}  // namespace controls
