/*
 * Puts the result of a repair into words and shows it in a message box. The text is built first,
 * and an empty one means there is nothing to show, as for each outcome but Salvaged. The counts in
 * the report also decide which icon the box carries.
 */
#include "data/RepairNotice.h"

#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

namespace data {

QString repairNotice(const QString& path, const dao::RepairReport& report)
{
    if (report.outcome != dao::RepairReport::Outcome::Salvaged)
        return {};
    const QLocale locale;
    QStringList lines;
    for (const dao::SalvagedTable& t : report.tables) {
        // The program's own catalogue is named only when it lost rows; the user knows the books' tables.
        if (t.name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive) && t.unread == 0)
            continue;
        // In an English locale, a table BILLS with 1200 rows kept and 3 unread gives "BILLS: 1,200
        // rows kept, 3 could not be read"; only a count of exactly 1 takes the singular.
        QString line = t.name + QStringLiteral(": ") + locale.toString(t.kept) +
                       (t.kept == 1 ? QStringLiteral(" row kept") : QStringLiteral(" rows kept"));
        if (t.unread > 0)
            line += QStringLiteral(", ") + locale.toString(t.unread) + QStringLiteral(" could not be read");
        lines << line;
    }
    QString text = QStringLiteral("The database file '%1' was damaged and has been repaired. What could be read "
                                  "from it is kept:")
                       .arg(QFileInfo(path).fileName());
    text += QStringLiteral("\r\n\r\n") + lines.join(QStringLiteral("\r\n"));
    if (!report.asidePath.isEmpty())
        text +=
            QStringLiteral("\r\n\r\nThe damaged file is kept as %1.").arg(QDir::toNativeSeparators(report.asidePath));
    return text;
}

void tellRepair(const QString& path, const dao::RepairReport& report)
{
    const QString text = repairNotice(path, report);
    if (text.isEmpty())
        return;
    // One unread row in one table is enough for the exclamation icon; a salvage that lost no
    // counted row shows as information.
    const bool lost = std::ranges::any_of(report.tables, [](const dao::SalvagedTable& t) { return t.unread > 0; });
    dialogs::message(text, dialogs::Buttons::OK | (lost ? dialogs::Icon::Exclamation : dialogs::Icon::Information));
}

} // namespace data
