/*
 * Exports the shown appointments to a text file and then starts the outside program that reads it.
 * CreateAppointsFile copies the query's rows into memory, has popupFeedBytes turn them into quoted
 * lines, writes these as a whole and only then calls startPopupProgram. A failed read or write
 * returns an error before the start is tried, whereas a program that does not start is merely
 * reported in the outcome.
 */
#include "mainwindow/PopupFeed.h"

#include "common/DbValues.h"
#include "common/KeptConnection.h"
#include "platform/Launcher.h"
#include "platform/PrivateFile.h"
#include "platform/VbRuntime.h"
#include "platform/Windows1252.h"

#include <QCoreApplication>
#include <QDir>
#include <cerrno>

namespace mainwindow {

namespace {

// Makes one quoted field. The CR LF pair is replaced before the single characters, so a Windows
// line break gives one blank instead of two. Inner quotes are doubled before the outer ones are
// added: Say "hi" becomes "Say ""hi""".
QString field(const QString& text)
{
    QString clean = text;
    clean.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    clean.replace(u'\r', u' ');
    clean.replace(u'\n', u' ');
    clean.replace(u'"', QStringLiteral("\"\""));
    return u'"' + clean + u'"';
}

QString dateField(const QVariant& value, const QString& shortDateFormat, const QLocale& locale)
{
    const QDateTime date = value.toDateTime();
    // Null and values that are no date go out as their plain text instead of being formatted.
    if (value.isNull() || !date.isValid())
        return common::db::text(value);
    return vb::Format(date.date(), shortDateFormat, locale);
}

} // namespace

QByteArray popupFeedBytes(const QList<FeedRow>& rows, const QString& shortDateFormat, const QLocale& locale)
{
    QString text;
    for (const FeedRow& row : rows) {
        // The order of the fields is the file's format, as no header line names them. The last one
        // is a constant.
        const QStringList fields = {field(dateField(row.date, shortDateFormat, locale)),
                                    field(common::db::text(row.appTime)),
                                    field(common::db::text(row.appointment)),
                                    field(row.met ? QStringLiteral("True") : QStringLiteral("False")),
                                    field(QString::number(row.id)),
                                    field(QStringLiteral("1"))};
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    // The text is converted in one go at the end; without rows the result is empty.
    return platform::toWindows1252(text);
}

dao::Result<FeedOutcome> CreateAppointsFile(const QString& dataPath, const data::SqlQuery& query,
                                            const QString& programFolder, const QString& programsFolder,
                                            const QString& shortDateFormat)
{
    // Written at each start and after each change of the diary, just after the due lists read the same rows:
    // through the connection kept for such reads, whose pages hold them already.
    auto rs = common::db::KeptConnection::instance().snapshot(dataPath, query.sql, query.params);
    if (!rs)
        return rs.error();

    QList<FeedRow> rows;
    rows.reserve(rs->recordCount());
    // An empty result skips the walk but still goes on to the write, which clears out the
    // appointments of an earlier run.
    if (rs->recordCount() > 0 && rs->moveFirst().ok()) {
        while (!rs->eof()) {
            rows << FeedRow{rs->get(QStringLiteral("DATE")), rs->get(QStringLiteral("APPTIME")),
                            rs->get(QStringLiteral("APPOINTMENT")), rs->get(QStringLiteral("MET")).toBool(),
                            rs->get(QStringLiteral("ID")).toLongLong()};
            // A failed move ends the walk, since staying on the same row would loop forever. The
            // rows gathered so far are still written.
            if (!rs->moveNext().ok())
                break;
        }
    }

    // The family's appointments: readable by the owner alone, like the databases.
    if (const int failed = platform::writePrivateFileError(
            QDir(programFolder).filePath(QString::fromLatin1(kPopupFeedFile)), popupFeedBytes(rows, shortDateFormat)))
        return common::db::error(dao::Err::Generic, QStringLiteral("CreateAppointsFile"),
                                 QStringLiteral("The reminder list %1 could not be written: %2")
                                     .arg(QString::fromLatin1(kPopupFeedFile), failed == ENOSPC || failed == EDQUOT
                                                                                   ? QStringLiteral("Disk full.")
                                                                                   : qt_error_string(failed)));

    FeedOutcome outcome;
    outcome.rows = static_cast<int>(rows.size());
    // The start comes after the write, so the program finds the new list. With no rows there is
    // nothing to show and it is not started.
    if (outcome.rows > 0)
        outcome.started = startPopupProgram(programsFolder);
    return outcome;
}

bool startPopupProgram(const QString& programsFolder)
{
    // The chosen folder serves both to find the program and as the folder passed to the launcher.
    const QString folder = programsFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programsFolder;
    const QString path = QDir(folder).filePath(QString::fromLatin1(kPopupProgram));
    // A path with a slash is never looked up on PATH: only the file in that folder counts.
    if (!platform::isProgramAvailable(path))
        return false;
    return platform::launcher().start(path, {}, folder);
}

} // namespace mainwindow
