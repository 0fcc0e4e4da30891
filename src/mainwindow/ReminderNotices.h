#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

// The desktop notices of appointments sent by the programs on one data folder (the organiser of each app home that
// names it, the note): a small record beside the diary, so that each appointment is told once at each time it is
// due, whichever program tells it first.
namespace mainwindow {

inline constexpr char kNoticeRecordFile[] = "NOTICES.DAT";

class ReminderNoticeRecord
{
public:
    // True when the notice of appointment `id`, due at `moment`, is this program's to send: no program on the data
    // folder of `dataPath` (the diary's file) has sent it, and it is recorded as sent now. A record that cannot be
    // kept (a folder that cannot be written, a record others can write, one another process holds locked past a
    // short try) gives true, so a notice is never lost to it; this program still tells each notice once.
    bool claim(const QString& dataPath, double id, const QDateTime& moment);

private:
    QString m_dataPath;
    QSet<QString> m_known; // notices this program has sent or found sent
};

// The record's file for the diary at `dataPath`.
[[nodiscard]] QString noticeRecordPath(const QString& dataPath);

} // namespace mainwindow
