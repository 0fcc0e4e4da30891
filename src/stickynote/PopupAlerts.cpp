#include "stickynote/PopupAlerts.h"

#include "common/SettingsKeys.h"
#include "data/DateFormats.h"
#include "data/Globals.h"
#include "platform/AppHomeFile.h"
#include "platform/DesktopNotification.h"
#include "platform/FileClock.h"
#include "platform/InstanceBeacon.h"
#include "platform/Windows1252.h"
#include "platform/dao/Dao.h"

#include <QFileInfo>
#include <QTimer>
#include <optional>

namespace stickynote {

namespace {

// The clock of the organiser ticks every six seconds; the pop-ups keep the same pace.
constexpr int kCheckMs = 6000;
constexpr qint64 kMostFeedBytes = 4 * 1024 * 1024;

// The quoted fields of one line; a quote inside a field is doubled. No value when the line is not made of them.
std::optional<QStringList> quotedFields(QStringView line)
{
    QStringList fields;
    qsizetype at = 0;
    while (at < line.size()) {
        if (line[at] != u'"')
            return std::nullopt;
        QString field;
        ++at;
        for (;;) {
            if (at >= line.size())
                return std::nullopt;
            if (line[at] == u'"') {
                if (at + 1 < line.size() && line[at + 1] == u'"') {
                    field += u'"';
                    at += 2;
                    continue;
                }
                ++at;
                break;
            }
            field += line[at++];
        }
        fields << field;
        if (at < line.size() && line[at++] != u',')
            return std::nullopt;
    }
    return fields;
}

} // namespace

QList<mainwindow::TodayAppointment> readPopupFeed(const QByteArray& bytes, const QString& shortDateFormat)
{
    // The feed writes the date with the organiser's numeric pattern, day, month and year in digits.
    QString pattern = shortDateFormat;
    pattern.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    QList<mainwindow::TodayAppointment> rows;
    const QString text = platform::fromWindows1252(bytes);
    for (const QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        const auto fields = quotedFields(line.endsWith(u'\r') ? line.chopped(1) : line);
        if (!fields || fields->size() != 6)
            continue;
        bool numbered = false;
        mainwindow::TodayAppointment row;
        row.id = fields->at(4).toDouble(&numbered);
        if (!numbered)
            continue;
        const QDate day = QDate::fromString(fields->at(0), pattern);
        if (day.isValid())
            row.date = QDateTime(day, QTime(0, 0));
        row.appTime = fields->at(1);
        row.appointment = fields->at(2);
        row.met = fields->at(3).compare(u"True", Qt::CaseInsensitive) == 0;
        rows << row;
    }
    return rows;
}

PopupAlertSettings readPopupAlertSettings(const QString& reminderIni)
{
    // As the organiser reads them at its start: a word in the minutes keeps the default, a switch that is no
    // truth value is off.
    const data::AppGlobals defaults;
    PopupAlertSettings settings;
    settings.enabled = common::readTruthSetting(reminderIni, "Zeltoquiet").value_or(false);
    settings.reminder.appointmentWarning = common::readTruthSetting(reminderIni, "AppointmentWarning").value_or(false);
    settings.reminder.warningBefore =
        common::readCountSetting(reminderIni, "AWarningBefore").value_or(defaults.AWarningBefore);
    settings.reminder.warningAfter =
        common::readCountSetting(reminderIni, "AWarningAfter").value_or(defaults.AWarningAfter);
    settings.reminder.shortDateFormat = data::dateFormatsFor(QLocale()).shortDate;
    return settings;
}

PopupAlert dueAlert(const QList<mainwindow::TodayAppointment>& rows, const QDateTime& now,
                    const mainwindow::ReminderSettings& settings)
{
    const mainwindow::ReminderPanel panel = mainwindow::CheckAppointments(rows, now, settings, {});
    if (!panel.visible)
        return {};
    return {panel.appointmentId, panel.moment, mainwindow::reminderNotice(panel), panel.entry};
}

std::optional<QString> readAppointmentText(const QString& databasePath, double id)
{
    if (!QFileInfo(databasePath).isFile())
        return std::nullopt;
    dao::Result<dao::Database> db =
        dao::Engine::instance().openDatabase(databasePath, {.readOnly = true, .connect = {}});
    if (!db.ok())
        return std::nullopt;
    dao::Result<dao::Recordset> rs = db->openRecordset(
        QStringLiteral("select [APPOINTMENT] from [APPOINTMENTS] where [ID] = ?"), dao::RecordsetType::Snapshot, {id});
    if (!rs.ok() || rs->eof())
        return std::nullopt;
    const QVariant text = rs->get("APPOINTMENT");
    return text.isNull() ? QString() : text.toString();
}

PopupAlerts::PopupAlerts(NoteContext context, Hooks hooks, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_hooks(std::move(hooks)), m_timer(new QTimer(this))
{
    if (!m_hooks.now)
        m_hooks.now = [] { return QDateTime::currentDateTime(); };
    if (!m_hooks.organiserRunning)
        m_hooks.organiserRunning = [beacon =
                                        platform::beaconPath(QStringLiteral("zeltoplan"), m_context.programFolder)] {
            return platform::InstanceBeacon::isAnswering(beacon);
        };
    if (!m_hooks.entryText)
        m_hooks.entryText = [database = m_context.mainDatabase()](double id) {
            return readAppointmentText(database, id);
        };
    if (!m_hooks.notify)
        m_hooks.notify = [](const QString& title, const QString& body) {
            (void)platform::showDesktopNotification(title, body);
        };
    if (!m_hooks.claimNotice) {
        m_notices = std::make_shared<mainwindow::ReminderNoticeRecord>();
        m_hooks.claimNotice = [notices = m_notices, database = m_context.mainDatabase()](
                                  double id, const QDateTime& moment) { return notices->claim(database, id, moment); };
    }
    m_timer->setInterval(kCheckMs);
    connect(m_timer, &QTimer::timeout, this, &PopupAlerts::check);
    m_timer->start();
}

void PopupAlerts::check()
{
    const PopupAlertSettings settings = readPopupAlertSettings(m_context.reminderIni);
    if (!settings.enabled) {
        m_told = 0;
        return;
    }
    const QString path = m_context.file(QStringLiteral("POPAPPS.TXT"));
    // Looked at without opening it: a file that has not changed is not read again.
    const QFileInfo written(path);
    if (written.lastModified() != m_feedWritten || written.size() != m_feedSize ||
        settings.reminder.shortDateFormat != m_feedDateFormat) {
        // Looked at before the read: a feed written within a step of its file clock may be written again with the
        // same times, so it is read again at the next check.
        const bool settled = platform::modificationSettled(path);
        // A feed that is missing, too large or no plain file (a pipe, a link to a device) reminds of nothing; the
        // note goes on.
        const platform::HomeFileRead feed = platform::readAppHomeFile(path, kMostFeedBytes);
        if (!feed.ok()) {
            m_told = 0;
            m_rows.clear();
            m_feedSize = -1;
            return;
        }
        m_rows = readPopupFeed(feed.bytes, settings.reminder.shortDateFormat);
        m_feedWritten = written.lastModified();
        m_feedSize = settled ? written.size() : -1;
        m_feedDateFormat = settings.reminder.shortDateFormat;
    }
    const QDateTime now = m_hooks.now();
    PopupAlert alert = dueAlert(m_rows, now, settings.reminder);
    const double before = m_told;
    m_told = alert.appointmentId;
    // While the organiser runs it tells the appointment itself; one it has told is not told again after it closes.
    if (alert.appointmentId == 0 || alert.appointmentId == before || m_hooks.organiserRunning())
        return;
    // Told in the diary's own words: names in other alphabets come through the feed as question marks.
    if (const std::optional<QString> own = m_hooks.entryText(alert.appointmentId)) {
        QList<mainwindow::TodayAppointment> rows = m_rows;
        for (mainwindow::TodayAppointment& row : rows) {
            if (row.id == alert.appointmentId)
                row.appointment = *own;
        }
        alert = dueAlert(rows, now, settings.reminder);
    }
    // A row without a text is one being made in the diary editor, not yet saved; and each notice is sent once on
    // the data folder, by whichever program tells it first.
    if (alert.entry.trimmed().isEmpty() || !m_hooks.claimNotice(alert.appointmentId, alert.moment))
        return;
    m_hooks.notify(alert.notice.title, alert.notice.body);
}

} // namespace stickynote
