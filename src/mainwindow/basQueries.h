#pragma once

#include "data/Globals.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The diary period that the main window's due lists show: its first and last day (PeriodStart, PeriodEnd) and
// the three queries that fill the appointments, bills and events grids. Nothing here touches a database or a
// window, and nothing reads the clock: `today` is always passed in.
//
// Events of the yearly subjects (ANNIVERSARY, BIRTHDAY, ON THIS DAY; HOLIDAY in the day views only) and events
// marked Recurring are listed every year on their month and day. A period that runs into the next year looks
// for them in both years, so a birthday on 2 January shows in the week of 29 December.
namespace mainwindow {

// The entries of the period menu, and the toolbar buttons that stand for them.
enum class PeriodChoice {
    All,
    Today,
    Tomorrow,
    Yesterday,
    ThisWeek,
    NextWeek,
    LastWeek,
    ThisMonth,
    NextMonth,
    LastMonth,
    ThisYear,
    NextYear,
    LastYear,
};

// Runs the period procedure of the choice.
void ApplyPeriod(data::AppGlobals& g, PeriodChoice choice, QDate today, const QLocale& locale = QLocale());

// The appointments, bills and events queries of the choice, `g` left as it is.
[[nodiscard]] std::array<data::SqlQuery, 3> periodQueries(const data::AppGlobals& g, PeriodChoice choice, QDate today,
                                                          const QLocale& locale = QLocale());

// The period shown at start from the setting DisplayPeriod: "Today", "This Week", "This Month" or "This Year",
// letter case counting; anything else is This Week.
[[nodiscard]] PeriodChoice defaultPeriodChoice(QStringView displayPeriod);

// PeriodStart = PeriodEnd = today, yesterday or tomorrow in ShortDateFormat; the queries are left alone.
void SetToday(data::AppGlobals& g, QDate today, const QLocale& locale = QLocale());
void SetYesterday(data::AppGlobals& g, QDate today, const QLocale& locale = QLocale());
void SetTomorrow(data::AppGlobals& g, QDate today, const QLocale& locale = QLocale());

// "Today", "Yesterday" or "Tomorrow" (letter case counts) sets that day; any other text keeps PeriodStart. Then
// builds the day queries for PeriodStart.
void SetDayQueries(data::AppGlobals& g, QStringView day, QDate today, const QLocale& locale = QLocale());

// A week from the first WeekStartDay on or before today; the next one; the one before.
void SetThisWeek(data::AppGlobals& g, QDate today, const QLocale& locale = QLocale());
void SetNextWeek(data::AppGlobals& g, QDate today, const QLocale& locale = QLocale());
void SetLastWeek(data::AppGlobals& g, QDate today, const QLocale& locale = QLocale());
// The calendar month of today, of today plus one month, of today minus one month (31 March gives February).
void SetThisMonth(data::AppGlobals& g, QDate today, const QLocale& locale = QLocale());
void SetNextMonth(data::AppGlobals& g, QDate today, const QLocale& locale = QLocale());
void SetLastMonth(data::AppGlobals& g, QDate today, const QLocale& locale = QLocale());
// PeriodStart "01/01/" and PeriodEnd "31/12/" followed by the year, day first in every locale.
void SetThisYear(data::AppGlobals& g, QDate today, const QLocale& locale = QLocale());
void SetNextYear(data::AppGlobals& g, QDate today, const QLocale& locale = QLocale());
void SetLastYear(data::AppGlobals& g, QDate today, const QLocale& locale = QLocale());

// Both texts empty; every row of each table.
void SetAllQueries(data::AppGlobals& g);

// The period queries for PeriodStart and PeriodEnd as they stand (the calendar sets them for its month). A text
// that reads as no date leaves the queries as they were.
void SetPeriodQueries(data::AppGlobals& g, const QLocale& locale = QLocale());

// The first day of the week that holds `today`, weeks starting on `weekStartDay` (Sunday 1 to Saturday 7; any
// other value counts as Sunday).
[[nodiscard]] QDate firstDayOfWeek(QDate today, int weekStartDay);

// Reads a period text back as the day that was meant: numbers in the order of `shortDateFormat` (day first
// when it starts with "d", month first when it starts with "m", else the locale's order), a first number above
// 12 read day first; other forms as the locale reads dates. No value for the empty text or a text that is no
// date.
[[nodiscard]] std::optional<QDate> readPeriodDate(QStringView text, QStringView shortDateFormat,
                                                  const QLocale& locale = QLocale());

// The fixed queries of all records, also used by the diary editor for a new row.
[[nodiscard]] data::SqlQuery allAppointmentsQuery();
[[nodiscard]] data::SqlQuery allBillsQuery();
[[nodiscard]] data::SqlQuery allEventsQuery();

// The events grid's DATE heading: the order after the query's first "BY" switches between date order and day
// of month order. A query without "BY" is returned as it is.
[[nodiscard]] data::SqlQuery toggleEventsOrder(const data::SqlQuery& eventsQuery);

} // namespace mainwindow
