#pragma once

#include "data/Globals.h"
#include "platform/dao/Error.h"

#include <QDate>
#include <QLocale>
#include <QString>

// Birthday greetings prepared in the user's mail program, and new messages to a typed address. Nothing here
// sends mail: the user sends or discards each message.
namespace common {

// "Dear " + name + CR LF + "HOPE YOU HAVE A VERY HAPPY BIRTHDAY".
[[nodiscard]] QString BirthdayBody(const QString& name);

// Opens a new message to the address with the subject, and the birthday body when the subject is "BIRTHDAY"
// in any letter case. The last greeting's date is not used. False when the mail program could not be asked.
[[nodiscard]] bool ComposeBirthdayMail(const QString& name, const QString& subject, const QString& lastDate,
                                       const QString& address);

struct BirthdayRun
{
    QString dataPath;        // ZELTO.MDB
    data::SqlQuery events;   // the events of the main window's period
    QString shortDateFormat; // how LastEmailDate is written; empty: the locale's short date
    QDate today;
    QLocale locale = QLocale();
};

// For each event of the period whose subject is "BIRTHDAY" (any letter case), marked EMAIL and with an
// address that is not blank, and whose LastEmailDate (a text that is no date counts as 1 January 1900) lies
// before today: a greeting is opened, then LastEmailDate becomes today, so a greeting the mail program never
// received is tried again at the next start. The first failure ends the walk and is returned.
[[nodiscard]] dao::Status SendBirthdayGreetings(const BirthdayRun& run);
// The same on the program's DataPath, EventsQuery and ShortDateFormat; a failure is shown in a message box.
void SendBirthdayGreetings(QDate today = QDate::currentDate());

// A new message to the text when it holds an "@" anywhere; nothing otherwise. Nothing is reported.
void SendMailTo(const QString& text);

} // namespace common
