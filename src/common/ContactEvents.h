#pragma once

#include "platform/dao/Error.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <array>
#include <optional>

// Birthdays and anniversaries of a contact as rows of the diary's EVENTS table. A diary row belongs to a contact's
// row by its subject and event text, never by ID, so two contacts that record the same person share one row.
namespace contacts {

inline constexpr int kDateRows = 6;

// A date box's text read as a date: in the user's display format first, then as the locale reads dates. No value
// for an empty text or one that is no date (31/02/2003, a word).
[[nodiscard]] std::optional<QDate> readContactDate(const QString& text, const QString& displayFormat,
                                                   const QLocale& locale = QLocale());
// The text a date box keeps: the date in the display format, or in the short date format when the display form
// does not fit the record's 11-character date fields.
[[nodiscard]] QString storedContactDate(QDate date, const QString& displayFormat, const QString& shortDateFormat,
                                        const QLocale& locale = QLocale());
// " Leo - Age 41": the star sign and the whole calendar years from the date to today.
[[nodiscard]] QString starSignAndAge(QDate date, QDate today = QDate::currentDate());

struct BirthdayRow
{
    QString otherName;
    QString surname;
    QString date; // the box's text
};

struct AnniversaryRow
{
    QString name;
    QString reason;
    QString date;
};

// The event text of a birthday: "Kim Ray Lane" when the birthday format is exactly "FIRSTNAME/S LASTNAME", else
// "Lane, Kim Ray"; in proper case and cut to the field's 250 characters.
[[nodiscard]] QString birthdayEventText(const QString& surname, const QString& otherName,
                                        const QString& birthdayFormat);

// Which ticks the diary holds for the twelve rows: a birthday row with a date is ticked when the diary has a
// "Birthday" row under either name order (the names as they stand, any letter case); an anniversary row with a
// name and a date when it has a row with the reason as subject and the name as event. One read of the diary.
struct EventTicks
{
    std::array<bool, kDateRows> birthdays{};
    std::array<bool, kDateRows> anniversaries{};
};
[[nodiscard]] dao::Result<EventTicks> CheckContactEvents(const QString& diaryPath,
                                                         const std::array<BirthdayRow, kDateRows>& birthdays,
                                                         const std::array<AnniversaryRow, kDateRows>& anniversaries,
                                                         const QString& displayFormat,
                                                         const QLocale& locale = QLocale());

// The first box an add must refuse, in the order the user is sent to fill them.
enum class MissingBox {
    None,
    Date,
    Surname,   // anniversaries: the reason
    OtherName, // anniversaries: the name
};
// Birthday rows need a date, a surname and other names (not trimmed); anniversaries a date, a reason and a name
// (trimmed).
[[nodiscard]] MissingBox missingBirthdayBox(const BirthdayRow& row, const QString& displayFormat,
                                            const QLocale& locale = QLocale());
[[nodiscard]] MissingBox missingAnniversaryBox(const AnniversaryRow& row, const QString& displayFormat,
                                               const QLocale& locale = QLocale());

// What a birthday row writes besides its names and date.
struct BirthdayExtras
{
    qint64 contactId = 0;
    QString pictureFile;  // over 100 characters: FILENAME stays empty
    QString emailAddress; // over 75 characters: EmailAddress stays empty
    bool email = false;
    QString birthdayFormat;
};

// Adds the birthday to the diary unless a row for it exists under either name order (which is left as it is).
// True when a row was written. The row must be complete (missingBirthdayBox gives None).
[[nodiscard]] dao::Result<bool> AddBirthdayEvent(const QString& diaryPath, const BirthdayRow& row,
                                                 const BirthdayExtras& extras, const QString& displayFormat,
                                                 const QLocale& locale = QLocale());
// The same for an anniversary: subject the reason as typed, event the name in proper case.
[[nodiscard]] dao::Result<bool> AddAnniversaryEvent(const QString& diaryPath, const AnniversaryRow& row,
                                                    qint64 contactId, const QString& displayFormat,
                                                    const QLocale& locale = QLocale());

// Deletes every "Birthday" row of the diary under the event text, whichever contact wrote it; an empty name
// deletes nothing.
[[nodiscard]] dao::Status DeleteBirthdayEvents(const QString& diaryPath, const QString& eventText);
// Deletes the birthday under both name orders (proper case, as an add writes them).
[[nodiscard]] dao::Status DeleteBirthdayEvents(const QString& diaryPath, const BirthdayRow& row);
// Deletes every row with the reason as subject and the name as event; an empty name deletes nothing.
[[nodiscard]] dao::Status DeleteAnniversaryEvents(const QString& diaryPath, const AnniversaryRow& row);

} // namespace contacts
