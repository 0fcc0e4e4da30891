// The diary of a household that has kept the program for ten years: 50,000 appointments and 10,000 bills from
// nine years before `today` to one year after it, and 5,000 events back to 1940 (one in five a birthday). One
// appointment in 200 and one bill in 50 repeat; they were rolled forward at earlier starts, so they stand in
// the coming month. Rows go into an existing ZELTO.MDB, in one transaction.
#pragma once

#include "platform/dao/Dao.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <random>

namespace benchdata {

struct DiaryShape
{
    QDate today;
    // When valid, the first `busyRows` appointments lie in the seven days from `busyWeek`.
    QDate busyWeek{};
    int busyRows = 0;
    int appointments = 50000;
    int bills = 10000;
    int events = 5000;
};

inline QDateTime midnight(QDate date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

inline bool fillTenYearDiary(dao::Database& db, const DiaryShape& shape)
{
    std::mt19937 random(7);
    const QDate first = shape.today.addYears(-9);
    const int days = static_cast<int>(first.daysTo(shape.today.addYears(1)));
    const auto anyDay = [&] { return first.addDays(random() % days); };
    const auto comingMonth = [&] { return shape.today.addDays(random() % 30); };
    bool ok = db.beginTrans().ok();
    for (int i = 0; ok && i < shape.appointments; ++i) {
        const bool repeats = i % 200 == 199;
        const QDate day = i < shape.busyRows && shape.busyWeek.isValid() ? shape.busyWeek.addDays(i % 7)
                          : repeats                                      ? comingMonth()
                                                                         : anyDay();
        const QTime time(8 + i % 12, (i * 7) % 60);
        ok = db.execute(QStringLiteral("insert into [APPOINTMENTS] ([DATE],[DAY],[TIME],[APPTIME],[APPOINTMENT],"
                                       "[MET],[Delete],[PeriodMonth],[PeriodDays],[TimeUpdate]) "
                                       "values (?,?,?,?,?,?,?,?,?,?)"),
                        {midnight(day), QLocale::c().dayName(day.dayOfWeek(), QLocale::ShortFormat),
                         QDateTime(QDate(1899, 12, 30), time, Qt::UTC), time.toString(QStringLiteral("h:mm:ss AP")),
                         QStringLiteral("Appointment %1").arg(i), day < shape.today && i % 5 != 0, false,
                         repeats && i % 400 == 199 ? 1 : 0, repeats && i % 400 != 199 ? 7 : 0, true})
                 .ok();
    }
    for (int i = 0; ok && i < shape.bills; ++i) {
        const bool repeats = i % 50 == 49;
        const QDate day = repeats ? comingMonth() : anyDay();
        ok =
            db.execute(QStringLiteral("insert into [BILLS] ([DATE],[DAY],[BILL],[AMOUNT],[PAID],[PeriodMonth],"
                                      "[PeriodDays],[Delete]) values (?,?,?,?,?,?,?,?)"),
                       {midnight(day), QLocale::c().dayName(day.dayOfWeek(), QLocale::ShortFormat),
                        QStringLiteral("Bill %1").arg(i), 10.0 + i % 300, day < shape.today, repeats ? 1 : 0, 0, false})
                .ok();
    }
    for (int i = 0; ok && i < shape.events; ++i) {
        const QDate day = QDate(1940, 1, 1).addDays(random() % QDate(1940, 1, 1).daysTo(shape.today));
        ok = db.execute(QStringLiteral("insert into [EVENTS] ([DATE],[DAY],[SUBJECT],[EVENT],[Recurring],[Delete]) "
                                       "values (?,?,?,?,?,?)"),
                        {midnight(day), QLocale::c().dayName(day.dayOfWeek(), QLocale::ShortFormat),
                         i % 5 == 0 ? QStringLiteral("BIRTHDAY") : QStringLiteral("SPORT"),
                         QStringLiteral("Event %1").arg(i), i % 11 == 0, false})
                 .ok();
    }
    if (!ok) {
        (void)db.rollback();
        return false;
    }
    return db.commitTrans().ok();
}

} // namespace benchdata
