#pragma once

#include "platform/dao/Error.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTime>
#include <cstdint>
#include <optional>

// The appointment reminder: which of today's appointments is about to begin or has just begun, and what the
// reminder panel shows for it. Rebuilt from scratch at every clock tick; nothing is remembered between ticks.
namespace mainwindow {

// One appointment of today as the check reads it.
struct TodayAppointment
{
    double id = 0;
    QDateTime date;  // invalid when the row has no date
    QString appTime; // "08:00 AM", "All Day", ...
    QString appointment;
    bool met = false;
};

struct ReminderSettings
{
    std::int16_t warningBefore = 3; // AWarningBefore, minutes
    std::int16_t warningAfter = 1;  // AWarningAfter, minutes
    bool appointmentWarning = true;
    QString shortDateFormat;
};

// What the reminder panel (panAppoint) and the information line's alignment show after a check.
struct ReminderPanel
{
    bool visible = false;
    QColor background;
    QColor foreground;
    QString caption;
    QString toolTip;
    QString tag;              // the full reminder text shown when the panel is clicked
    double appointmentId = 0; // ReminderAppointmentID
    // The appointment the panel tells of, for the desktop notice: its text, when it begins and the whole minutes
    // from the check to then (negative once begun).
    QString entry;
    QDateTime moment;
    std::int64_t minutesLeft = 0;
    // Caption alignment of the information line: 7 centred, 1 left (room for the panel at its right end).
    int infoAlignment = 7;
};

inline const QColor kReminderGreen = QColor(0, 255, 0); // close: green, black text
inline const QColor kReminderRed = QColor(255, 0, 0);   // begun: red, white text

// The check over today's rows in their query order; `previous` is what the panel showed before. With both
// warnings 0 the panel is only hidden and keeps its text and appointment. A row counts when it is not met, has a
// time and is dated today; with N the minutes from now to its time (minute boundaries, negative once begun), it
// is close when 1 <= N <= warningBefore and has begun when -warningAfter < N <= 0. The last counting row fills
// the panel; any begun row turns it red.
[[nodiscard]] ReminderPanel CheckAppointments(const QList<TodayAppointment>& rows, const QDateTime& now,
                                              const ReminderSettings& settings, const ReminderPanel& previous,
                                              const QLocale& locale = QLocale());

// Today's rows whose reminder fell due while no check ran, from the check at `since` to the one at `now` (the
// clock waits while a record window or another modal window is open): still further ahead than warningBefore at
// `since`, and past their reminder at `now`, so that no check showed them. Met rows and rows without a time never
// count, nor does anything while the reminder is off.
[[nodiscard]] QList<TodayAppointment> missedReminders(const QList<TodayAppointment>& rows, const QDateTime& since,
                                                      const QDateTime& now, const ReminderSettings& settings,
                                                      const QLocale& locale = QLocale());

// The panel of a reminder that fell due while no check ran: as a begun one, red, its minutes negative.
[[nodiscard]] ReminderPanel missedReminderPanel(const TodayAppointment& row, const QDateTime& now,
                                                const ReminderSettings& settings, const QLocale& locale = QLocale());

// The desktop notification of a reminder the panel shows: the organiser's and, once it has closed, the note's. A
// notice is read at a glance: the appointment's text as its title, and when it begins ("Today at 10:05 AM, in 2
// minutes") as its body; the panel's tag keeps the message window's own text.
struct ReminderNotice
{
    QString title;
    QString body;
};
[[nodiscard]] ReminderNotice reminderNotice(const ReminderPanel& panel, const QLocale& locale = QLocale());

// A time of day as the appointments' time texts hold it: "08:00 AM", "8:05 pm", "14:30", "2 PM". No value for
// "All Day" or any other text that is not a time of day alone.
[[nodiscard]] std::optional<QTime> readTimeOfDay(QStringView text, const QLocale& locale = QLocale());

// Today's appointments of ZELTO.MDB that are not yet kept, whatever period the due lists show, in the lists'
// order (time text, then appointment text descending).
[[nodiscard]] dao::Result<QList<TodayAppointment>> readTodayAppointments(const QString& dataPath, QDate today);

} // namespace mainwindow
