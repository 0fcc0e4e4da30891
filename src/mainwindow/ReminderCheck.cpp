#include "mainwindow/ReminderCheck.h"

#include "common/DbValues.h"
#include "common/KeptConnection.h"
#include "data/basDatabase.h"
#include "platform/VbRuntime.h"
#include "platform/dao/Engine.h"

#include <optional>

namespace mainwindow {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Reads the digits at `at` (at most `most` of them); -1 when there is none.
int digits(QStringView text, qsizetype& at, int most)
{
    int value = -1;
    for (int n = 0; n < most && at < text.size() && text[at].isDigit(); ++n, ++at)
        value = (value < 0 ? 0 : value * 10) + text[at].digitValue();
    return value;
}

// The forms the time list writes, "08:00 AM", "8:05 pm", "14:30", "14:30:15", read without the general date
// reader, which every tick would otherwise run for each of today's rows. No value for any other text.
std::optional<QTime> listTime(QStringView text)
{
    qsizetype at = 0;
    int hour = digits(text, at, 2);
    if (hour < 0 || at >= text.size() || text[at] != u':')
        return std::nullopt;
    ++at;
    const qsizetype minuteStart = at;
    const int minute = digits(text, at, 2);
    if (at - minuteStart != 2)
        return std::nullopt;
    int second = 0;
    if (at < text.size() && text[at] == u':') {
        ++at;
        const qsizetype secondStart = at;
        second = digits(text, at, 2);
        if (at - secondStart != 2)
            return std::nullopt;
    }
    while (at < text.size() && text[at] == u' ')
        ++at;
    const QStringView suffix = text.mid(at);
    if (!suffix.isEmpty()) {
        const bool pm =
            suffix.compare(u"PM", Qt::CaseInsensitive) == 0 || suffix.compare(u"P", Qt::CaseInsensitive) == 0;
        const bool am =
            suffix.compare(u"AM", Qt::CaseInsensitive) == 0 || suffix.compare(u"A", Qt::CaseInsensitive) == 0;
        if ((!am && !pm) || hour > 12)
            return std::nullopt;
        if (hour == 12)
            hour = 0;
        if (pm)
            hour += 12;
    }
    const QTime time(hour, minute, second);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

// The appointment's moment: its day at the time its time text names.
std::optional<QDateTime> appointmentMoment(QDate day, const QString& appTime, const QLocale& locale)
{
    const auto time = readTimeOfDay(appTime, locale);
    return time ? std::optional<QDateTime>(vb::makeDate(day, *time)) : std::nullopt;
}

// The moment of a row that can remind on `today`: not met, dated today, with a time of day. The short date format
// writes day, month and year, so equal texts are equal days.
std::optional<QDateTime> reminderMoment(const TodayAppointment& row, QDate today, const QLocale& locale)
{
    if (row.appTime.trimmed().isEmpty() || row.met || !row.date.isValid() || row.date.date() != today)
        return std::nullopt;
    return appointmentMoment(row.date.date(), row.appTime, locale);
}

void fill(ReminderPanel& panel, const TodayAppointment& row, const QDateTime& when, std::int64_t minutes,
          const QDateTime& now, const ReminderSettings& settings, const QLocale& locale)
{
    const QString moment = vb::Format(row.date.date(), settings.shortDateFormat, locale) + u' ' + row.appTime;
    panel.caption = QStringLiteral(" Appointment Reminder ") + row.appTime + u' ';
    panel.toolTip = QStringLiteral(" Appointment scheduled for ") + moment + u' ';
    panel.tag = QStringLiteral(" Appointment scheduled for ") + kCrLf + u'\t' + moment + kCrLf +
                QStringLiteral(" It is Now ") + u'\t' + vb::Format(now.date(), settings.shortDateFormat, locale) +
                u' ' + vb::Format(now, u"hh:mm am/pm", locale) + kCrLf + u' ' + QString::number(minutes) +
                QStringLiteral(" minute/s remaining") + kCrLf + QString(85, u'-') + kCrLf + u' ' + row.appointment;
    panel.appointmentId = row.id;
    panel.entry = row.appointment;
    panel.moment = when;
    panel.minutesLeft = minutes;
    panel.visible = true;
    panel.infoAlignment = 1;
}

} // namespace

ReminderNotice reminderNotice(const ReminderPanel& panel, const QLocale& locale)
{
    const QString entry = panel.entry.simplified();
    const QString title = entry.isEmpty() ? QStringLiteral("Appointment") : entry;
    const std::int64_t n = panel.minutesLeft;
    const auto minutes = [](std::int64_t count) {
        return count == 1 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(count);
    };
    QString when;
    if (n > 0)
        when = QStringLiteral("in ") + minutes(n);
    else if (n == 0)
        when = QStringLiteral("now");
    else
        when = QStringLiteral("began ") + minutes(-n) + QStringLiteral(" ago");
    return {title,
            QStringLiteral("Today at %1, %2").arg(locale.toString(panel.moment.time(), QLocale::ShortFormat), when)};
}

std::optional<QTime> readTimeOfDay(QStringView text, const QLocale& locale)
{
    const QStringView trimmed = text.trimmed();
    if (const auto time = listTime(trimmed))
        return time;
    const auto value = vb::CDate(trimmed, locale);
    if (!value || value->date() != vb::kZeroDate)
        return std::nullopt;
    return value->time();
}

ReminderPanel CheckAppointments(const QList<TodayAppointment>& rows, const QDateTime& now,
                                const ReminderSettings& settings, const ReminderPanel& previous, const QLocale& locale)
{
    if (settings.warningBefore == 0 && settings.warningAfter == 0) {
        ReminderPanel hidden = previous;
        hidden.visible = false;
        return hidden;
    }
    ReminderPanel panel;
    panel.background = previous.background;
    panel.foreground = previous.foreground;
    if (!settings.appointmentWarning || settings.warningBefore == 0)
        return panel;
    panel.background = kReminderGreen;
    panel.foreground = Qt::black;

    const QDateTime clock = vb::wallClock(now);
    for (const TodayAppointment& row : rows) {
        const auto moment = reminderMoment(row, clock.date(), locale);
        if (!moment)
            continue;
        const std::int64_t minutes = vb::DateDiff(u"n", clock, *moment).value_or(0);
        if (minutes > settings.warningBefore || minutes <= -settings.warningAfter)
            continue;
        if (minutes >= 1 && minutes <= settings.warningBefore) {
            fill(panel, row, *moment, minutes, clock, settings, locale);
        } else if (minutes > -settings.warningAfter && minutes <= 0) {
            panel.background = kReminderRed;
            panel.foreground = Qt::white;
            fill(panel, row, *moment, minutes, clock, settings, locale);
        }
    }
    return panel;
}

QList<TodayAppointment> missedReminders(const QList<TodayAppointment>& rows, const QDateTime& since,
                                        const QDateTime& now, const ReminderSettings& settings, const QLocale& locale)
{
    QList<TodayAppointment> missed;
    if (!settings.appointmentWarning || settings.warningBefore == 0 || !since.isValid())
        return missed;
    const QDateTime from = vb::wallClock(since);
    const QDateTime to = vb::wallClock(now);
    for (const TodayAppointment& row : rows) {
        const auto moment = reminderMoment(row, to.date(), locale);
        if (!moment)
            continue;
        const std::int64_t before = vb::DateDiff(u"n", from, *moment).value_or(0);
        const std::int64_t after = vb::DateDiff(u"n", to, *moment).value_or(0);
        if (before > settings.warningBefore && after <= -settings.warningAfter)
            missed << row;
    }
    return missed;
}

ReminderPanel missedReminderPanel(const TodayAppointment& row, const QDateTime& now, const ReminderSettings& settings,
                                  const QLocale& locale)
{
    ReminderPanel panel;
    const QDateTime clock = vb::wallClock(now);
    const auto moment = appointmentMoment(row.date.date(), row.appTime, locale);
    if (!moment)
        return panel;
    panel.background = kReminderRed;
    panel.foreground = Qt::white;
    fill(panel, row, *moment, vb::DateDiff(u"n", clock, *moment).value_or(0), clock, settings, locale);
    return panel;
}

dao::Result<QList<TodayAppointment>> readTodayAppointments(const QString& dataPath, QDate today)
{
    // The clock reads the same file every six seconds: its connection stays open from one tick to the next.
    common::db::KeptConnection& connection = common::db::KeptConnection::instance();
    auto db = connection.open(dataPath);
    if (!db)
        return db.error();
    // A date with a time of day still lies on its day; kept appointments never remind.
    auto rs = (*db)->openRecordset(QStringLiteral("select [ID], [DATE], [APPTIME], [APPOINTMENT], [MET] "
                                                  "from [APPOINTMENTS] where [DATE] >= ? and [DATE] < ? and [MET] = 0 "
                                                  "ORDER BY ") +
                                       data::appTimeOrder() + QStringLiteral(",[APPOINTMENT] DESC"),
                                   dao::RecordsetType::Snapshot, {today, today.addDays(1)});
    if (!rs) {
        connection.forget();
        return rs.error();
    }
    QList<TodayAppointment> rows;
    rows.reserve(rs->recordCount());
    if (rs->recordCount() > 0 && rs->moveFirst().ok()) {
        while (!rs->eof()) {
            TodayAppointment row;
            row.id = common::db::number(rs->value(0).valueOr(QVariant()));
            row.date = rs->value(1).valueOr(QVariant()).toDateTime();
            row.appTime = common::db::text(rs->value(2).valueOr(QVariant()));
            row.appointment = common::db::text(rs->value(3).valueOr(QVariant()));
            row.met = rs->value(4).valueOr(QVariant()).toBool();
            rows << row;
            if (!rs->moveNext().ok())
                break;
        }
    }
    return rows;
}

} // namespace mainwindow
