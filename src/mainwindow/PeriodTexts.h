#pragma once

#include "data/Globals.h"
#include "mainwindow/basQueries.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <array>

// The texts that tell the user which period the due lists show.
namespace mainwindow {

// The status bar's period caption. First rewrites PeriodStart and PeriodEnd in ShortDateFormat (an empty text
// stays empty). A range gives " (first - last)" in DateDisplay; a single day " (Today - Thu 25/12/2003)",
// " (Yesterday - ...)" or " (Tomorrow - ...)"; all records " (All Records)"; any other single day "".
[[nodiscard]] QString DisplayCaption(data::AppGlobals& g, QDate today, const QLocale& locale = QLocale());

// The dated captions of the period menu's twelve dated entries, indexed by PeriodChoice (the entry All keeps its
// own caption "&All" and is left empty here): "Today ......... Thu 25/12/2003"-style texts with the dates in
// DateDisplay, the months as "December 2003", the years as "2003".
using PeriodMenuCaptions = std::array<QString, 13>;
[[nodiscard]] PeriodMenuCaptions periodMenuCaptions(QDate today, const QString& dateDisplay, int weekStartDay,
                                                    const QLocale& locale = QLocale());

// The menu's design captions, with their access keys, indexed by PeriodChoice.
[[nodiscard]] QString periodMenuDesignCaption(PeriodChoice choice);

// The clock's text: "hh:mm AM/PM".
[[nodiscard]] QString clockText(const QDateTime& now, const QLocale& locale = QLocale());

} // namespace mainwindow
