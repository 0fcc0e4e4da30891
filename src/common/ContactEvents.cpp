/*
 * Links a contact's birthday and anniversary rows to the diary's EVENTS table: it finds which rows
 * already have an event, adds an event for a row, and deletes a row's events. An event is matched
 * by its text, SUBJECT together with EVENT, and the contact's ID is stored but plays no part in a
 * look-up or a delete. The texts are therefore cut to the same widths wherever they are written,
 * searched or deleted. No state is kept between calls; a call that needs the diary opens it from
 * its path and hands a failure back to the caller.
 */
#include "common/ContactEvents.h"

#include "common/DateHelpers.h"
#include "common/DbValues.h"
#include "common/DisplayDate.h"
#include "common/TextHelpers.h"
#include "platform/HomeFiles.h"
#include "platform/TextCut.h"

#include <QStringList>

namespace contacts {

namespace {

// Longest texts the fields take. A changed width must reach the adds, look-ups and deletes
// together, because events already stored were cut to the old one.
constexpr qsizetype kEventWidth = 250;
constexpr qsizetype kSubjectWidth = 25;
constexpr qsizetype kFileNameWidth = 100;
constexpr qsizetype kEmailAddressWidth = 75;
constexpr qsizetype kDateFieldWidth = 11;

// Written to the diary in this spelling, while the searches and the delete ignore the letter case
// of the subject.
const QString kBirthday = QStringLiteral("Birthday");

// Both adds pass their event text through here before it is cut, so the cut falls on the final
// spelling.
QString properName(const QString& text)
{
    return common::ProperCaseName(text, QStringLiteral("P"));
}

// Texts cut as the fields keep them, so a look-up compares what an add wrote.
QString eventField(const QString& text)
{
    return platform::cutToWidth(text, kEventWidth);
}

QString subjectField(const QString& text)
{
    return platform::cutToWidth(text, kSubjectWidth);
}

// A value kept only when it fits whole; a cut path or address would lead somewhere else.
QString wholeOrEmpty(const QString& text, qsizetype width)
{
    // Exactly `width` characters still fit: a path of 100 is kept for the file name, one of 101
    // becomes an empty text.
    return platform::characterCount(text) > width ? QStringLiteral("") : common::db::textParam(text).toString();
}

QString otherNameFirst(const QString& surname, const QString& otherName)
{
    return otherName + u' ' + surname;
}

QString surnameFirst(const QString& surname, const QString& otherName)
{
    return surname + QStringLiteral(", ") + otherName;
}

// Spaces alone count as nothing entered.
bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Whether the diary has a row with the subject (compared in capitals) under one of the event texts.
dao::Result<bool> eventExists(dao::Database& db, const QString& subject, const QStringList& events)
{
    // The subject must stay first, since its mark comes before the IN list in the statement. Each
    // event adds one value and one mark, so two texts give "?,?"; the names are bound, never put
    // into the SQL, and an apostrophe in one does no harm. The list must not be empty, or the
    // statement would end in "IN ()".
    QVariantList params{subject.toUpper()};
    QString marks;
    for (const QString& event : events) {
        params.append(common::db::textParam(eventField(event)));
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
    }
    auto rows = db.openRecordset(
        QStringLiteral("SELECT [ID] FROM [EVENTS] WHERE FOLD([SUBJECT])=FOLD(?) AND [EVENT] IN (%1)").arg(marks),
        dao::RecordsetType::Snapshot, params);
    if (!rows)
        return rows.status().error();
    return rows->recordCount() > 0;
}

} // namespace

// The display format is tried first, so a text such as 03/04/2024 that reads either way follows
// the format the user sees. Only when that gives no valid date is the text read without a format,
// by the locale. A date that is returned is always valid.
std::optional<QDate> readContactDate(const QString& text, const QString& displayFormat, const QLocale& locale)
{
    if (blank(text))
        return std::nullopt;
    if (auto date = common::readDisplayDate(text.trimmed(), displayFormat, locale); date && date->isValid())
        return date;
    if (auto date = common::readDisplayDate(text.trimmed(), QString(), locale); date && date->isValid())
        return date;
    return std::nullopt;
}

// The display format is kept while its text has at most 11 characters: "05/Mar/2024" has 11 and
// stays, "05 March 2024" has 13 and is written in the short format instead. The short text is not
// measured again, so that format has to fit by itself.
QString storedContactDate(QDate date, const QString& displayFormat, const QString& shortDateFormat,
                          const QLocale& locale)
{
    const QString shown = common::displayDate(date, displayFormat, locale);
    if (shown.size() <= kDateFieldWidth)
        return shown;
    return common::displayDate(date, shortDateFormat, locale);
}

QString starSignAndAge(QDate date, QDate today)
{
    // The difference of the years is one too many until this year's birthday comes. Born 10 May
    // 2000, on 9 May 2024: 24, less one, gives 23; on 10 May it is 24. Someone born on 29 February
    // turns a year older on 1 March in a year without that day.
    int years = today.year() - date.year();
    if (today.month() < date.month() || (today.month() == date.month() && today.day() < date.day()))
        --years;
    return common::GetStarSign(date) + QStringLiteral(" - Age ") + QString::number(years);
}

QString birthdayEventText(const QString& surname, const QString& otherName, const QString& birthdayFormat)
{
    // Only this exact format text puts the other name first, as in "Anna Novak"; any other value,
    // an empty one included, gives "Novak, Anna".
    const QString text = birthdayFormat == QLatin1String("FIRSTNAME/S LASTNAME") ? otherNameFirst(surname, otherName)
                                                                                 : surnameFirst(surname, otherName);
    return eventField(properName(text));
}

// Gathers the texts of all rows first and asks the diary once, then shares the found events out
// among the rows.
dao::Result<EventTicks> CheckContactEvents(const QString& diaryPath,
                                           const std::array<BirthdayRow, kDateRows>& birthdays,
                                           const std::array<AnniversaryRow, kDateRows>& anniversaries,
                                           const QString& displayFormat, const QLocale& locale)
{
    // The rows that can hold a tick, with the event texts each looks for.
    std::array<QStringList, kDateRows> birthdayTexts;
    std::array<QString, kDateRows> anniversaryTexts;
    QStringList wanted;
    for (int i = 0; i < kDateRows; ++i) {
        const BirthdayRow& b = birthdays[i];
        // A row without a readable date keeps an empty list here, which no event can match later,
        // so it gets no tick.
        if (readContactDate(b.date, displayFormat, locale)) {
            // Both name orders are looked for, because the event may have been added under either
            // birthday format.
            birthdayTexts[i] = {eventField(otherNameFirst(b.surname, b.otherName)),
                                eventField(surnameFirst(b.surname, b.otherName))};
            wanted << birthdayTexts[i];
        }
        const AnniversaryRow& a = anniversaries[i];
        if (!blank(a.name) && readContactDate(a.date, displayFormat, locale)) {
            anniversaryTexts[i] = eventField(a.name);
            wanted << anniversaryTexts[i];
        }
    }
    EventTicks ticks;
    // With nothing to look for the diary is not opened, so a missing diary file is no error here.
    if (wanted.isEmpty())
        return ticks;
    // Two rows with the same text need only one mark in the query; both can still be ticked, as
    // the loop below compares each row.
    wanted.removeDuplicates();

    auto db = common::db::open(diaryPath);
    if (!db)
        return db.status().error();
    QString marks;
    QVariantList params;
    for (const QString& text : std::as_const(wanted)) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        params.append(common::db::textParam(text));
    }
    // The query narrows by event text alone. The subject is checked per row below, since each
    // anniversary has its own reason.
    auto rows =
        db->openRecordset(QStringLiteral("SELECT [SUBJECT],[EVENT] FROM [EVENTS] WHERE [EVENT] IN (%1)").arg(marks),
                          dao::RecordsetType::Snapshot, params);
    if (!rows)
        return rows.status().error();
    const auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    for (bool more = rows->recordCount() > 0 && rows->moveFirst().ok(); more && !rows->eof();
         more = rows->moveNext().ok()) {
        const QString subject = common::db::text(rows->value(0).valueOr(QVariant())).toUpper();
        const QString event = common::db::text(rows->value(1).valueOr(QVariant()));
        // The loop runs through every row without stopping at a match, as one event can belong to
        // several rows.
        for (int i = 0; i < kDateRows; ++i) {
            if (subject == QLatin1String("BIRTHDAY") && std::any_of(birthdayTexts[i].cbegin(), birthdayTexts[i].cend(),
                                                                    [&](const QString& t) { return same(t, event); }))
                ticks.birthdays[i] = true;
            // An empty text marks a row that was left out of the search. The reason is cut to 25
            // characters before comparing, as the add stored it: "Grandparents wedding
            // anniversary" is found as "Grandparents wedding anni".
            if (!anniversaryTexts[i].isEmpty() && same(anniversaryTexts[i], event) &&
                subject == subjectField(anniversaries[i].reason).toUpper())
                ticks.anniversaries[i] = true;
        }
    }
    return ticks;
}

// Names the first box that is missing, in the order date, surname, other name. The conditions are
// those AddBirthdayEvent refuses a row for, so the two must change together.
MissingBox missingBirthdayBox(const BirthdayRow& row, const QString& displayFormat, const QLocale& locale)
{
    if (!readContactDate(row.date, displayFormat, locale))
        return MissingBox::Date;
    if (row.surname.isEmpty())
        return MissingBox::Surname;
    if (row.otherName.isEmpty())
        return MissingBox::OtherName;
    return MissingBox::None;
}

// The anniversary row shares the birthday's values: Surname stands for the reason box and
// OtherName for the name box.
MissingBox missingAnniversaryBox(const AnniversaryRow& row, const QString& displayFormat, const QLocale& locale)
{
    if (!readContactDate(row.date, displayFormat, locale))
        return MissingBox::Date;
    if (blank(row.reason))
        return MissingBox::Surname;
    if (blank(row.name))
        return MissingBox::OtherName;
    return MissingBox::None;
}

// Gives true when an event was written, false when the diary already has one, and an error for an
// incomplete row or a failed diary call.
dao::Result<bool> AddBirthdayEvent(const QString& diaryPath, const BirthdayRow& row, const BirthdayExtras& extras,
                                   const QString& displayFormat, const QLocale& locale)
{
    const std::optional<QDate> date = readContactDate(row.date, displayFormat, locale);
    if (!date || row.surname.isEmpty() || row.otherName.isEmpty())
        return common::db::error(3021, QStringLiteral("Contacts"), QStringLiteral("The birthday row is incomplete."));
    auto db = common::db::open(diaryPath);
    if (!db)
        return db.status().error();
    // Checks both name orders, so a birthday added under one format is not added again after the
    // format changes.
    auto exists = eventExists(*db, kBirthday,
                              {otherNameFirst(row.surname, row.otherName), surnameFirst(row.surname, row.otherName)});
    if (!exists)
        return exists.status().error();
    if (*exists)
        return false;
    const QString insert =
        QStringLiteral("INSERT INTO [EVENTS] ([DATE],[SUBJECT],[EVENT],[FILENAME],[EMAIL],[EmailAddress],[EMAILID],"
                       "[ContactID]) VALUES (?,?,?,?,?,?,?,?)");
    // The order follows the column list above. The contact's ID goes in twice, as EMAILID at index
    // 6 and as ContactID at index 7; the second try below relies on that index.
    QVariantList values{*date,
                        kBirthday,
                        birthdayEventText(row.surname, row.otherName, extras.birthdayFormat),
                        wholeOrEmpty(platform::storedHomeFile(extras.pictureFile.trimmed()), kFileNameWidth),
                        extras.email,
                        wholeOrEmpty(extras.emailAddress, kEmailAddressWidth),
                        extras.contactId,
                        extras.contactId};
    dao::Status added = db->execute(insert, values);
    // Only an ID outside the 16-bit range earns a second try: 40000 does, while a failure with
    // 1200 is returned at once. ContactID keeps the whole number in either case.
    if (!added.ok() && (extras.contactId < -32768 || extras.contactId > 32767)) {
        // A diary file made before EMAILID took whole IDs refuses a large one: the row goes in without it, so the
        // e-mail link is left empty rather than pointing at another contact.
        values[6] = QVariant();
        added = db->execute(insert, values);
    }
    if (!added.ok())
        return added.error();
    return true;
}

dao::Result<bool> AddAnniversaryEvent(const QString& diaryPath, const AnniversaryRow& row, qint64 contactId,
                                      const QString& displayFormat, const QLocale& locale)
{
    const std::optional<QDate> date = readContactDate(row.date, displayFormat, locale);
    if (!date || blank(row.reason) || blank(row.name))
        return common::db::error(3021, QStringLiteral("Contacts"),
                                 QStringLiteral("The anniversary row is incomplete."));
    // The look-up and the insert use these same two texts, so what is checked is what gets stored.
    // The subject is only cut and keeps the user's letter case.
    const QString event = eventField(properName(row.name));
    const QString subject = subjectField(row.reason);
    auto db = common::db::open(diaryPath);
    if (!db)
        return db.status().error();
    auto exists = eventExists(*db, subject, {event});
    if (!exists)
        return exists.status().error();
    if (*exists)
        return false;
    const dao::Status added =
        db->execute(QStringLiteral("INSERT INTO [EVENTS] ([DATE],[SUBJECT],[EVENT],[ContactID]) VALUES (?,?,?,?)"),
                    {*date, subject, event, contactId});
    if (!added.ok())
        return added.error();
    return true;
}

namespace {

// Deletes every diary event of the subject (in any letter case) under the event text; an empty text deletes
// nothing.
dao::Status DeleteContactEvents(const QString& diaryPath, const QString& eventText, const QString& subject)
{
    // Returns before the diary is opened, and reports success.
    if (eventText.isEmpty())
        return {};
    auto db = common::db::open(diaryPath);
    if (!db)
        return db.status();
    // The text is cut as the adds cut it; uncut, a name longer than the field would never equal
    // its stored event.
    return db->execute(QStringLiteral("DELETE FROM [EVENTS] WHERE FOLD([SUBJECT])=FOLD(?) AND [EVENT]=?"),
                       {subject, eventField(eventText)});
}

} // namespace

dao::Status DeleteBirthdayEvents(const QString& diaryPath, const QString& eventText)
{
    return DeleteContactEvents(diaryPath, eventText, QStringLiteral("BIRTHDAY"));
}

// Removes the event under either name order, whichever format it was added with. The two deletes
// are separate: if the first fails the second is not tried, and if the second fails the first
// one's deletions stand.
dao::Status DeleteBirthdayEvents(const QString& diaryPath, const BirthdayRow& row)
{
    if (dao::Status first = DeleteBirthdayEvents(diaryPath, properName(surnameFirst(row.surname, row.otherName)));
        !first.ok())
        return first;
    return DeleteBirthdayEvents(diaryPath, properName(otherNameFirst(row.surname, row.otherName)));
}

dao::Status DeleteAnniversaryEvents(const QString& diaryPath, const AnniversaryRow& row)
{
    // The reason is cut to the subject's width, as AddAnniversaryEvent stores it, so a long reason
    // still finds its event.
    return DeleteContactEvents(diaryPath, row.name, subjectField(row.reason).toUpper());
}

} // namespace contacts
