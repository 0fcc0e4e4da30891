// The clock, the appointment reminder, the message and backup checks, the information line and the pop-up feed.
// None of them may disturb the window: a database that is locked or gone makes a check show nothing this time,
// and the timers keep running.
#include "common/ProgramVersion.h"
#include "common/SettingsKeys.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/EventSubjects.h"
#include "mainwindow/MainSettings.h"
#include "mainwindow/PeriodicChecks.h"
#include "mainwindow/PopupFeed.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/frmQuillo.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"

#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <utility>

void frmQuillo::Timer2_Timer()
{
    const QDateTime current = now();
    m_status->lblTime->setText(mainwindow::clockText(current));
    // The date turns with the clock at midnight, not at the next reload of the lists.
    const QString today = vb::Format(current.date(), m_globals.DateDisplay);
    if (m_status->lblDate->text() != today)
        m_status->lblDate->setText(today);
    CheckAppointments();
}

void frmQuillo::TimerMessages_Timer()
{
    CheckForMessages();
}

void frmQuillo::CheckAppointments()
{
    const mainwindow::ReminderSettings settings{m_globals.AWarningBefore, m_globals.AWarningAfter,
                                                m_globals.AppointmentWarning, m_globals.ShortDateFormat};
    const QDateTime current = now();
    const double before = m_globals.ReminderAppointmentID;
    QList<mainwindow::TodayAppointment> rows;
    // The rows are read only when a reminder can show at all.
    if (settings.appointmentWarning && settings.warningBefore != 0) {
        // A file that is locked or gone reminds of nothing this time; no box interrupts the user.
        if (auto today = mainwindow::readTodayAppointments(m_globals.DataPath, current.date()))
            rows = std::move(*today);
    }
    m_reminder = mainwindow::CheckAppointments(rows, current, settings, m_reminder);
    // The clock waits while a record window is open; a reminder that fell due meanwhile is shown now, and stays
    // until it is opened, met or moved, whenever no reminder of the moment needs the panel.
    for (const mainwindow::TodayAppointment& row : mainwindow::missedReminders(rows, m_lastCheck, current, settings)) {
        if (!m_missed.contains(row.id))
            m_missed << row.id;
    }
    m_lastCheck = current;
    m_missed.removeIf([&rows](double id) {
        return std::none_of(rows.cbegin(), rows.cend(), [id](const auto& row) { return row.id == id && !row.met; });
    });
    m_showsMissed = !m_reminder.visible && !m_missed.isEmpty();
    if (m_showsMissed) {
        const auto row =
            std::find_if(rows.cbegin(), rows.cend(), [this](const auto& r) { return r.id == m_missed.last(); });
        m_reminder = mainwindow::missedReminderPanel(*row, current, settings);
    }
    m_status->lblTime->setText(mainwindow::clockText(current));
    m_globals.ReminderAppointmentID = m_reminder.appointmentId;
    m_status->showReminder(m_reminder);
    if (m_globals.ReminderAppointmentID != before)
        m_grids->grid(mainwindow::DueGrid::Appointments).model().restyle();

    // The sound plays once for each appointment that comes up, not at every tick.
    if (m_reminder.visible && m_reminder.appointmentId != m_soundedAppointment) {
        m_soundedAppointment = m_reminder.appointmentId;
        SoundReminder();
        NotifyReminder();
    } else if (!m_reminder.visible) {
        m_soundedAppointment = 0;
    }
}

void frmQuillo::CheckForMessages()
{
    m_status->panInfo->setToolTip({});
    const auto unread = mainwindow::CheckForMessages(m_globals.DataPath, m_globals.UserName);
    if (unread)
        m_status->setMessagesWaiting(*unread);
}

void frmQuillo::CheckForBackupFiles(const std::optional<dao::ChangeStamp>& listsReadAt)
{
    const QDateTime at = now();
    // A choice of period reads the lists, then checks: where the file and the day are as at the last check, so is
    // its answer, and the file is not read again.
    const std::optional<dao::ChangeStamp>& stamp = listsReadAt;
    const QDate day = vb::wallClock(at).date();
    if (stamp && m_backupChecked && m_backupChecked->path == m_globals.DataPath && m_backupChecked->stamp == *stamp &&
        m_backupChecked->day == day) {
        m_status->setBackupDue(m_backupChecked->due);
        return;
    }
    const auto due = mainwindow::CheckForBackupFiles(m_globals.DataPath, at);
    m_status->setBackupDue(due.ok() && *due);
    if (stamp && due.ok())
        m_backupChecked = BackupChecked{m_globals.DataPath, *stamp, day, *due};
    else
        m_backupChecked.reset();
}

void frmQuillo::ScrollMessages()
{
    const QString hints = m_globals.Tips ? m_services.shuffledHints() : QString();
    m_status->panInfo->setCaption(
        mainwindow::infoLineText(common::kProgramMajorVersion, common::kProgramRevision, m_globals.Tips, hints));
    m_status->panInfo->setCaptionEffect(m_globals.Tips ? 1 : 0);
}

void frmQuillo::SoundReminder()
{
    if (common::readTruthSetting(m_globals.IniPath, "PlaySound").value_or(false))
        m_globals.PlaySound = true;
    if (m_globals.PlaySound)
        m_services.playAlertSound(6);
}

void frmQuillo::NotifyReminder()
{
    if (!m_globals.Zeltoquiet)
        return;
    // A row without a text is one being made in the diary editor, not yet saved: nothing to tell of.
    if (m_reminder.entry.trimmed().isEmpty())
        return;
    // Each notice once for the data folder: the note or another organiser on it may have sent it.
    if (!m_notices.claim(m_globals.DataPath, m_reminder.appointmentId, m_reminder.moment))
        return;
    const mainwindow::ReminderNotice notice = mainwindow::reminderNotice(m_reminder);
    m_services.notify(notice.title, notice.body);
}

void frmQuillo::CreateAppointsFile()
{
    const auto outcome =
        mainwindow::CreateAppointsFile(m_globals.DataPath, m_globals.AppointmentsQuery, m_services.programFolder,
                                       m_services.executablesFolder, m_globals.ShortDateFormat);
    if (!outcome) {
        reportFeedFailure(outcome.error());
        return;
    }
    m_feedFailureTold = false;
    if (outcome->started) {
        m_popupStarted = true;
        Q_EMIT popupProgramLaunched();
    }
}

void frmQuillo::reportFeedFailure(const dao::Error& error)
{
    // The feed serves the pop-ups; the user's work goes on without it, but is told once that they fall behind,
    // not at every rewrite.
    qWarning("frmQuillo: %s", qPrintable(error.description));
    if (std::exchange(m_feedFailureTold, true))
        return;
    dialogs::message(error.description + QStringLiteral("\n\nThe appointment pop-ups will not know of changes to "
                                                        "the diary until it can be written again."),
                     dialogs::Icon::Exclamation);
}

void frmQuillo::GetSubjectList()
{
    const auto subjects = mainwindow::GetSubjectList(m_globals.DataPath);
    m_grids->setSubjectList(subjects ? *subjects : mainwindow::fixedEventSubjects());
}
