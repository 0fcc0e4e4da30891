#pragma once

#include "mainwindow/ReminderCheck.h"
#include "mainwindow/ReminderNotices.h"
#include "stickynote/NoteContext.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

// The appointment pop-ups once the organiser has closed: the note stays in the tray, keeps reading the
// organiser's POPAPPS.TXT and tells the desktop of an appointment as it falls due, while the organiser's setting
// "Enable Appointment PopUp Alerts after Closing" is on. While the organiser runs it tells them itself.
namespace stickynote {

// The appointments of POPAPPS.TXT: six quoted fields a line (date in `shortDateFormat`, time text, appointment,
// True|False, ID, "1"), Windows-1252. A line that does not hold them is skipped.
[[nodiscard]] QList<mainwindow::TodayAppointment> readPopupFeed(const QByteArray& bytes,
                                                                const QString& shortDateFormat);

struct PopupAlertSettings
{
    bool enabled = false; // Zeltoquiet, the pop-ups after closing
    mainwindow::ReminderSettings reminder;
};

// The organiser's settings file as the organiser reads it: the switch, the warning minutes and its date order.
[[nodiscard]] PopupAlertSettings readPopupAlertSettings(const QString& reminderIni);

// The appointment the organiser's reminder would show at `now` among the feed's rows, with the notification's
// text; an id of 0 when none is due or the warnings are off.
struct PopupAlert
{
    double appointmentId = 0;
    QDateTime moment; // when the appointment begins
    mainwindow::ReminderNotice notice;
    QString entry; // the appointment's text
};
[[nodiscard]] PopupAlert dueAlert(const QList<mainwindow::TodayAppointment>& rows, const QDateTime& now,
                                  const mainwindow::ReminderSettings& settings);

// The text of appointment `id` in the diary at `databasePath`, as the organiser keeps it; none when the file or the
// row is missing.
[[nodiscard]] std::optional<QString> readAppointmentText(const QString& databasePath, double id);

// What the watch asks of the world; empty ones take the clock, the organiser's beacon, the diary and the desktop.
struct PopupAlertHooks
{
    std::function<QDateTime()> now{};
    // The appointment's own text in the diary: the feed holds it only as far as its code page goes.
    std::function<std::optional<QString>(double appointmentId)> entryText{};
    // The organiser runs on this program folder (it tells its reminders itself).
    std::function<bool()> organiserRunning{};
    std::function<void(const QString& title, const QString& body)> notify{};
    // True when the notice of the appointment due at `moment` is this program's to send: no program on the data
    // folder has sent it yet (see mainwindow::ReminderNoticeRecord).
    std::function<bool(double appointmentId, const QDateTime& moment)> claimNotice{};
};

class PopupAlerts : public QObject
{
    Q_OBJECT

public:
    using Hooks = PopupAlertHooks;

    explicit PopupAlerts(NoteContext context, Hooks hooks = {}, QObject* parent = nullptr);

    // One look at the feed; the timer runs it every few seconds.
    void check();
    [[nodiscard]] const QTimer& timer() const { return *m_timer; }

private:
    NoteContext m_context;
    Hooks m_hooks;
    QTimer* m_timer = nullptr;
    double m_told = 0; // the appointment told last, so each is told once
    // The feed as last read: read again only when the organiser has written it since.
    QList<mainwindow::TodayAppointment> m_rows;
    QDateTime m_feedWritten;
    qint64 m_feedSize = -1;
    QString m_feedDateFormat;
    std::shared_ptr<mainwindow::ReminderNoticeRecord> m_notices;
};

} // namespace stickynote
