#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

// Appointments as iCalendar VEVENT components, read and written through libical.
namespace platform::pim {

struct Appointment
{
    QString uid;
    QString summary;
    QString location;
    QString body;
    // Local times; a time given in UTC or a named zone is converted, a floating one taken as it stands.
    QDateTime start;
    QDateTime end;
    int reminderMinutes = -1; // minutes before the start; -1 for none
    int busyStatus = -1;      // 0 free, 1 tentative, 2 busy, 3 out of office; -1 when the item does not say
    bool isPrivate = false;   // CLASS:PRIVATE

    bool operator==(const Appointment&) const = default;
};

// The VEVENT components of a file, in file order; an end missing is the start plus DURATION, else the start.
// `error` gets a reason when the bytes are no iCalendar data.
[[nodiscard]] QList<Appointment> readAppointments(QByteArrayView bytes, QString* error = nullptr);
// A VCALENDAR holding the one appointment, its times floating (local), a display alarm for the reminder and the
// busy status as X-ZELTO-BUSYSTATUS.
[[nodiscard]] QByteArray writeAppointment(const Appointment& appointment,
                                          const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace platform::pim
