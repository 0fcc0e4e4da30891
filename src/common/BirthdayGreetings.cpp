/*
 * Walks the events of a period and opens a greeting in the mail program for each birthday that has
 * not had one today. Each row is stamped with today's date straight after its message opens, and
 * that stamp is what keeps a second run on the same day from repeating it. The overload taking
 * only a date fills a BirthdayRun from the program's globals and shows the error the walk returns.
 */
#include "common/BirthdayGreetings.h"

#include "common/DbValues.h"
#include "data/basDatabase.h"
#include "platform/MailLink.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"

namespace common {

namespace {

const QString kBirthday = QStringLiteral("BIRTHDAY");

bool greetingWanted(const dao::Recordset& rs)
{
    return db::text(rs.get(QStringLiteral("SUBJECT"))).toUpper() == kBirthday &&
           rs.get(QStringLiteral("EMAIL")).toBool() &&
           !vb::Trim(db::text(rs.get(QStringLiteral("EMAILADDRESS")))).isEmpty();
}

// Each step runs only if the one before succeeded, so the status returned is that of the first
// failure. The pending edit is then cancelled, and the row keeps its old LASTEMAILDATE.
dao::Status recordGreeting(dao::Recordset& rs, const QString& todayText)
{
    dao::Status s = rs.edit();
    if (s)
        s = rs.setValue(QStringLiteral("LASTEMAILDATE"), todayText);
    if (s)
        s = rs.update();
    if (!s)
        rs.cancelUpdate();
    return s;
}

} // namespace

QString BirthdayBody(const QString& name)
{
    return QStringLiteral("Dear ") + name + QStringLiteral("\r\nHOPE YOU HAVE A VERY HAPPY BIRTHDAY");
}

bool ComposeBirthdayMail(const QString& name, const QString& subject, const QString& lastDate, const QString& address)
{
    Q_UNUSED(lastDate);
    const QString body = subject.toUpper() == kBirthday ? BirthdayBody(name) : QString();
    return platform::openMailMessage(address, subject, body);
}

dao::Status SendBirthdayGreetings(const BirthdayRun& run)
{
    if (run.events.isEmpty())
        return {};
    auto opened = db::open(run.dataPath);
    if (!opened)
        return opened.status();
    auto rows = opened->openRecordset(run.events.sql, dao::RecordsetType::Dynaset, run.events.params);
    if (!rows)
        return rows.status();
    data::RefreshDbCache();
    dao::Recordset& rs = *rows;
    // An empty period counts as success and ends here, before moveFirst needs a row to stand on.
    if (rs.recordCount() == 0)
        return {};
    // This text is read back by CDate with run.locale on a later run, so the format and the locale
    // have to produce a date that CDate can parse; otherwise the row counts as never greeted.
    const QString todayText = run.shortDateFormat.isEmpty() ? vb::Format(run.today, u"Short Date", run.locale)
                                                            : vb::Format(run.today, run.shortDateFormat, run.locale);
    if (dao::Status s = rs.moveFirst(); !s)
        return s;
    while (!rs.eof()) {
        if (greetingWanted(rs)) {
            const std::optional<QDateTime> stored =
                vb::CDate(db::text(rs.get(QStringLiteral("LASTEMAILDATE"))), run.locale);
            const QDate last = stored ? stored->date() : vb::kNoDateLow;
            // Whole days are compared: a stamp of 10 May gives 1 on 11 May and the greeting opens,
            // while on 10 May it gives 0 and the row is skipped. A stamp in the future gives a
            // negative number and is skipped too.
            if (last.daysTo(run.today) > 0) {
                const QString name = db::text(rs.get(QStringLiteral("EVENT")));
                const QString address = db::text(rs.get(QStringLiteral("EMAILADDRESS")));
                const QString lastText = run.shortDateFormat.isEmpty()
                                             ? vb::Format(last, u"Short Date", run.locale)
                                             : vb::Format(last, run.shortDateFormat, run.locale);
                if (!ComposeBirthdayMail(name, kBirthday, lastText, address)) {
                    return db::error(0, QStringLiteral("SendBirthdayGreetings"),
                                     QStringLiteral("The mail program could not be opened for the birthday "
                                                    "greeting to %1.")
                                         .arg(address));
                }
                // Stamped row by row rather than after the loop, so a later failure leaves the
                // greetings already opened on record. If the stamp itself fails, this row's
                // greeting opens again on the next run.
                if (dao::Status s = recordGreeting(rs, todayText); !s)
                    return s;
            }
        }
        if (dao::Status s = rs.moveNext(); !s)
            return s;
    }
    return {};
}

void SendBirthdayGreetings(QDate today)
{
    const data::AppGlobals& g = data::appGlobals();
    BirthdayRun run;
    run.dataPath = g.DataPath;
    run.events = g.EventsQuery;
    run.shortDateFormat = g.ShortDateFormat;
    run.today = today;
    // At most one message box appears per run, since the walk stops at its first failure.
    if (const dao::Status s = SendBirthdayGreetings(run); !s)
        dialogs::message(s.error().description);
}

void SendMailTo(const QString& text)
{
    if (text.contains(u'@'))
        (void)platform::openMailMessage(text);
}

} // namespace common
