/*
 * Moves diary entries between the database and quoted text files. On the way in, the bytes become
 * records that carry either a valid date or a problem, and the import functions insert the
 * importable ones through one shared transaction routine, after loading the keys of the rows
 * already stored. On the way out, the row functions build cells in the header's order and the
 * writer turns them into bytes. Field positions are fixed throughout, so the imports rely on the
 * field count that reading has checked. The last part looks through a folder for event files whose
 * subject is not known yet.
 */
#include "exchange/DiaryExchange.h"

#include "common/DbValues.h"
#include "data/basDatabase.h"
#include "exchange/CsvReader.h"
#include "exchange/CsvWriter.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/RecordFile.h"
#include "platform/AppHomeFile.h"
#include "platform/TextCut.h"
#include "platform/VbRuntime.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>

namespace exchange {

namespace {

// The numbers of a written date before the day is told from the month: `first` and `second` keep
// the order of the text. Only with `yearFirst` are they settled, as month and day.
struct DatePieces
{
    int first = 0;
    int second = 0;
    int year = 0;
    bool yearFirst = false;
};

std::optional<DatePieces> datePieces(const QString& text)
{
    // The two separators need not be the same, and whatever follows a blank or a "T" is dropped,
    // so "3.4.1970 10:30" reads as its date alone.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,4})[/.\-](\d{1,2})[/.\-](\d{1,4})(?:[ T].*)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    DatePieces p;
    const QString head = m.captured(1);
    // Three or four leading digits can only be a year, so "1970-04-03" gives year 1970, first 4
    // and second 3, whatever the day order.
    if (head.size() >= 3) {
        p.yearFirst = true;
        p.year = head.toInt();
        p.first = m.captured(2).toInt(); // month
        p.second = m.captured(3).toInt();
        return p;
    }
    p.first = head.toInt();
    p.second = m.captured(2).toInt();
    const QString yearText = m.captured(3);
    p.year = yearText.toInt();
    // Short years fall between 1930 and 2029: "29" becomes 2029, "30" becomes 1930 and a single
    // "5" becomes 2005.
    if (yearText.size() <= 2)
        p.year += p.year < 30 ? 2000 : 1900;
    return p;
}

enum class Order { Unknown, DayFirst, MonthFirst };

// A number above 12 cannot be a month, so "25/12/1999" shows the day first and "12/25/1999" the
// month first. "3/4/1970" fits both orders and "25/30/1999" neither; both stay Unknown and have no
// say in the file's order.
Order orderShown(const QString& text)
{
    const std::optional<DatePieces> p = datePieces(text);
    if (!p || p->yearFirst)
        return Order::Unknown;
    if (p->first > 12 && p->second <= 12)
        return Order::DayFirst;
    if (p->second > 12 && p->first <= 12)
        return Order::MonthFirst;
    return Order::Unknown;
}

// Does not check the numbers itself: QDate turns an impossible day such as 31 February into an
// invalid date, just as text without the date pattern gives one, so callers test isValid() for
// both.
QDate readDate(const QString& text, bool dayFirst)
{
    const std::optional<DatePieces> p = datePieces(text);
    if (!p)
        return {};
    if (p->yearFirst)
        return QDate(p->year, p->first, p->second);
    return dayFirst ? QDate(p->year, p->second, p->first) : QDate(p->year, p->first, p->second);
}

// Only the first letter of the format decides: "dd/mm/yyyy" is day first, while "mm/dd/yyyy" is
// not. Without a format the order comes from vb::dayOrder().
bool settingsDayFirst(const QString& shortDateFormat)
{
    if (shortDateFormat.isEmpty())
        return vb::dayOrder() == vb::DayOrder::DayFirst;
    return shortDateFormat.trimmed().startsWith(u'd', Qt::CaseInsensitive);
}

// An invalid date becomes an empty cell, so the row is still written with its full number of
// fields.
QString dateText(QDate date, const QString& shortDateFormat)
{
    if (!date.isValid())
        return {};
    return shortDateFormat.isEmpty() ? vb::Format(date, u"Short Date") : vb::Format(date, shortDateFormat);
}

// "True", "False", or a number as the old program wrote its Yes/No fields.
bool yesNo(const QString& text)
{
    // Reads back the words yesNoText writes, in any letter case and with blanks around them.
    const QString t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t.compare(u"yes", Qt::CaseInsensitive) == 0)
        return true;
    // Any number but zero means yes, so "-1" and "1" both do. Text that is no number, an empty
    // field included, leaves `ok` false and counts as no.
    bool ok = false;
    const double n = t.toDouble(&ok);
    return ok && n != 0;
}

QString yesNoText(const QVariant& value)
{
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
}

// One name in its own position is enough, compared with letter case. Both headers have at least
// four names, which keeps names.at(i) within range.
bool isHeader(DiaryKind kind, const QStringList& fields)
{
    const QStringList& names = diaryHeader(kind);
    // The first four names mark a header, wherever the record stands.
    for (qsizetype i = 0; i < 4 && i < fields.size(); ++i) {
        if (fields.at(i) == names.at(i))
            return true;
    }
    return false;
}

// The most characters a field may hold; `name` is the heading that the problem message shows for
// it.
struct Width
{
    int field; // 0-based
    int width;
    const char* name;
};

constexpr Width kAppointmentWidths[] = {{2, 11, "TIME"}, {3, 255, "APPOINTMENT"}};
constexpr Width kEventWidths[] = {{2, 25, "SUBJECT"}, {3, 250, "EVENT"}};

// Returns the first field that is too long, or an empty string when all fit. Field 3 is measured
// trimmed because the imports store it trimmed, so 255 letters and a trailing blank still fit
// APPOINTMENT; field 2 is stored as it stands and measured so. Needs at least four fields, so the
// field count must be checked before.
QString widthProblem(DiaryKind kind, const QStringList& fields)
{
    const auto check = [&fields](const auto& widths) -> QString {
        for (const Width& w : widths) {
            const QString value = w.field == 3 ? fields.at(w.field).trimmed() : fields.at(w.field);
            if (platform::characterCount(value) > w.width)
                return QStringLiteral("%1 is longer than %2 characters").arg(QLatin1String(w.name)).arg(w.width);
        }
        return {};
    };
    return kind == DiaryKind::Appointments ? check(kAppointmentWidths) : check(kEventWidths);
}

// The separator keeps neighbouring fields apart: without it "AB" and "C" would give the same key
// as "A" and "BC". The text is trimmed as the import stores it, so blanks around it do not make a
// new entry.
QString appointmentKey(QDate date, const QString& time, const QString& text)
{
    return QString::number(date.toJulianDay()) + u'\x1f' + time + u'\x1f' + text.trimmed();
}

// Folding the whole key makes "Birthday" and "BIRTHDAY" one subject, and likewise for the event's
// text. The subject is not trimmed, so blanks around it do make a different key.
QString eventKey(QDate date, const QString& subject, const QString& event)
{
    return (QString::number(date.toJulianDay()) + u'\x1f' + subject + u'\x1f' + event.trimmed()).toCaseFolded();
}

using KeyOf = QString (*)(QDate, const QString&, const QString&);

// Builds the keys of stored rows with the same function the import uses for file records; a
// difference between the two sides would let duplicates in. `second` and `third` must be columns
// that `sql` selects.
dao::Status readKeys(dao::Database& db, const QString& sql, const char* second, const char* third, KeyOf keyOf,
                     QSet<QString>& keys)
{
    return data::forEachRow(db, sql, {}, [&](const dao::Recordset& rs) {
        const QDate date = rs.get("DATE").toDateTime().date();
        // Importable records have a valid date, so a stored row without one could not match any of
        // them.
        if (date.isValid())
            keys.insert(keyOf(date, common::db::text(rs.get(second)), common::db::text(rs.get(third))));
    });
}

} // namespace

// The order of these names is the field order that the rest of the code addresses by number, and
// their count is the number of fields a record must have. A change here must be followed in the
// row functions and the imports.
const QStringList& diaryHeader(DiaryKind kind)
{
    static const QStringList appointments{QStringLiteral("DATE"), QStringLiteral("DAY"),
                                          QStringLiteral("TIME"), QStringLiteral("APPOINTMENT"),
                                          QStringLiteral("MET"),  QStringLiteral("DELETE")};
    static const QStringList events{QStringLiteral("DATE"), QStringLiteral("DAY"), QStringLiteral("SUBJECT"),
                                    QStringLiteral("EVENT")};
    return kind == DiaryKind::Appointments ? appointments : events;
}

// Works in two passes, because the day order is known only after every date has been seen. The
// first drops headers, checks field counts and collects the order the dates show; the second reads
// the dates and checks widths.
DiaryFile readDiaryFile(DiaryKind kind, const QByteArray& bytes, const QString& shortDateFormat)
{
    const CsvReadResult read = CsvReader::read(bytes);
    DiaryFile file;
    file.error = read.error;
    const qsizetype count = diaryHeader(kind).size();
    bool dayFirstShown = false;
    bool monthFirstShown = false;
    for (const CsvRecord& record : read.records) {
        if (isHeader(kind, record.fields))
            continue;
        DiaryRecord r;
        r.line = record.line;
        r.fields = record.fields;
        // The record stays in the list with its problem, so that it can be reported. The second
        // pass skips it, which keeps the field access there within range.
        if (r.fields.size() != count) {
            r.problem = QStringLiteral("it has %1 fields instead of %2").arg(r.fields.size()).arg(count);
        } else {
            // One telling date settles the whole file: a single "25/12/1999" makes "3/4/1970" in
            // another record the 3rd of April.
            const Order shown = orderShown(r.fields.at(0));
            dayFirstShown = dayFirstShown || shown == Order::DayFirst;
            monthFirstShown = monthFirstShown || shown == Order::MonthFirst;
        }
        file.records.append(r);
    }
    // A file whose dates disagree about their order is read in the settings' order, so the odd ones show.
    const bool dayFirst = dayFirstShown != monthFirstShown ? dayFirstShown : settingsDayFirst(shortDateFormat);
    for (DiaryRecord& r : file.records) {
        if (!r.importable())
            continue;
        r.date = readDate(r.fields.at(0), dayFirst);
        // widthProblem gives an empty string when the texts fit, and that leaves the record
        // importable.
        if (!r.date.isValid())
            r.problem = QStringLiteral("\"%1\" is no date").arg(r.fields.at(0));
        else
            r.problem = widthProblem(kind, r.fields);
    }
    return file;
}

// Rows must already hold their cells in the header's order; nothing is checked here. Without rows
// the result is the header record alone, which newSubjectsOfEventFiles uses as its pattern.
QByteArray writeDiaryFile(DiaryKind kind, const QList<QStringList>& rows)
{
    CsvWriter writer;
    writer.addRecord(diaryHeader(kind));
    for (const QStringList& row : rows)
        writer.addRecord(row);
    return writer.bytes();
}

QStringList diaryEntriesLosingText(DiaryKind kind, const QList<QStringList>& rows)
{
    QStringList named;
    for (const QStringList& row : rows) {
        // Every cell is tested, including those such as DAY that the entry's name does not show.
        if (std::all_of(row.cbegin(), row.cend(), [](const QString& field) { return fileCarries(field); }))
            continue;
        // DATE, TIME and APPOINTMENT; DATE and EVENT.
        const QStringList parts = kind == DiaryKind::Appointments
                                      ? QStringList{row.value(0), row.value(2), row.value(3).trimmed()}
                                      : QStringList{row.value(0), row.value(3).trimmed()};
        // Line breaks inside a text and the gaps left by empty parts shrink to single blanks, so
        // each entry is named on one line.
        named << parts.join(u' ').simplified();
    }
    return named;
}

QString shortWeekday(QDate date)
{
    return date.isValid() ? vb::Format(date, u"ddd").left(3) : QString();
}

QStringList diaryEntryTexts(QDate date, const QString& timeOrSubject, const QString& text)
{
    return {text, date.toString(Qt::ISODate), timeOrSubject};
}

QStringList diaryEntryTexts(DiaryKind kind, const DiaryRecord& record)
{
    // Also guards the field access below, since a record with the wrong number of fields has a
    // problem set.
    if (!record.importable())
        return {};
    Q_UNUSED(kind); // both kinds hold their time or subject and their text in fields 3 and 4
    return diaryEntryTexts(record.date, record.fields.at(2), record.fields.at(3));
}

// Table and column names cannot be bound as parameters, so they are put into the SQL text; they
// come from the constants here alone. The file's TIME is the column APPTIME in the table.
dao::Result<LostLetters> diaryLostLetters(dao::Database& db, DiaryKind kind)
{
    const bool appointments = kind == DiaryKind::Appointments;
    const QString second = appointments ? QStringLiteral("APPTIME") : QStringLiteral("SUBJECT");
    const QString third = appointments ? QStringLiteral("APPOINTMENT") : QStringLiteral("EVENT");
    const QString table = appointments ? QStringLiteral("APPOINTMENTS") : QStringLiteral("EVENTS");
    LostLetters letters;
    const dao::Status status = data::forEachRow(
        db, QStringLiteral("SELECT [DATE],[%1],[%2] FROM [%3]").arg(second, third, table), {},
        [&](const dao::Recordset& rs) {
            letters.addBookRecord(diaryEntryTexts(rs.get("DATE").toDateTime().date(), common::db::text(rs.get(second)),
                                                  common::db::text(rs.get(third))));
        });
    if (!status)
        return status.error();
    return letters;
}

// Cells must follow diaryHeader(Appointments), as the writer puts them out unchanged. If the query
// fails, the rows gathered so far are dropped and only the error is returned.
dao::Result<QList<QStringList>> appointmentRows(dao::Database& db, const QString& shortDateFormat)
{
    QList<QStringList> rows;
    const dao::Status status =
        data::forEachRow(db,
                         QStringLiteral("SELECT * FROM [APPOINTMENTS] ORDER BY [DATE],%1,[APPTIME],[APPOINTMENT]")
                             .arg(data::appTimeOrder()),
                         {}, [&](const dao::Recordset& rs) {
                             const QDate date = rs.get("DATE").toDateTime().date();
                             QString day = common::db::text(rs.get("DAY"));
                             // A stored DAY is exported as it is; only an empty one is worked out
                             // from the date.
                             if (day.isEmpty())
                                 day = shortWeekday(date);
                             rows.append({dateText(date, shortDateFormat), day, common::db::text(rs.get("APPTIME")),
                                          common::db::text(rs.get("APPOINTMENT")), yesNoText(rs.get("MET")),
                                          yesNoText(rs.get("Delete"))});
                         });
    if (!status)
        return status.error();
    return rows;
}

// The subject is bound as a parameter, so a quote in it needs no escaping. Cells follow the four
// names of the events header, which has no column for the deletion mark.
dao::Result<QList<QStringList>> eventRows(dao::Database& db, const QString& subject, const QString& shortDateFormat)
{
    QList<QStringList> rows;
    const dao::Status status =
        data::forEachRow(db, QStringLiteral("SELECT * FROM [EVENTS] WHERE [SUBJECT]=? ORDER BY [DATE],[EVENT]"),
                         {common::db::textParam(subject)}, [&](const dao::Recordset& rs) {
                             const QDate date = rs.get("DATE").toDateTime().date();
                             QString day = common::db::text(rs.get("DAY"));
                             if (day.isEmpty())
                                 day = shortWeekday(date);
                             rows.append({dateText(date, shortDateFormat), day, common::db::text(rs.get("SUBJECT")),
                                          common::db::text(rs.get("EVENT"))});
                         });
    if (!status)
        return status.error();
    return rows;
}

namespace {

template <typename Insert>
DiaryImport importRecords(dao::Database& db, const QList<DiaryRecord>& records, QSet<QString>& keys,
                          const std::function<QString(const DiaryRecord&)>& keyOf, const Insert& insert)
{
    DiaryImport result;
    if (dao::Status begun = db.beginTrans(); !begun) {
        result.status = begun;
        return result;
    }
    dao::Status status;
    for (const DiaryRecord& r : records) {
        if (!r.importable())
            continue;
        const QString key = keyOf(r);
        if (keys.contains(key)) {
            ++result.duplicates;
            continue;
        }
        status = insert(r);
        if (!status) {
            result.failedLine = r.line;
            break;
        }
        // Entered only after the insert succeeded; a repeat of the record further down the file
        // then counts as a duplicate.
        keys.insert(key);
        ++result.added;
    }
    // Called after a failed insert too, so that the rows before it are kept. When `status` is good
    // and the result is not, the failure can only come from the commit.
    result.status = common::db::commitKeeping(db, status);
    if (!result.status && status)
        result.added = 0; // the commit itself failed: nothing was kept
    return result;
}

} // namespace

// The keys are read before the transaction begins, and a failure there ends the import, since
// without them every stored appointment would look new.
DiaryImport importAppointments(dao::Database& db, const QList<DiaryRecord>& records)
{
    QSet<QString> keys;
    if (dao::Status s = readKeys(db, QStringLiteral("SELECT [DATE],[APPTIME],[APPOINTMENT] FROM [APPOINTMENTS]"),
                                 "APPTIME", "APPOINTMENT", appointmentKey, keys);
        !s) {
        DiaryImport failed;
        failed.status = s;
        return failed;
    }
    const QString sql = QStringLiteral(
        "INSERT INTO [APPOINTMENTS] ([DATE],[DAY],[APPTIME],[APPOINTMENT],[MET],[Delete]) VALUES (?,?,?,?,?,?)");
    return importRecords(
        db, records, keys, [](const DiaryRecord& r) { return appointmentKey(r.date, r.fields.at(2), r.fields.at(3)); },
        [&](const DiaryRecord& r) {
            // DAY is worked out from the date, and the file's own DAY is ignored. Fields 4 and 5
            // exist because importable records from readDiaryFile have all six fields.
            return db.execute(sql, {r.date, shortWeekday(r.date), common::db::textParam(r.fields.at(2)),
                                    common::db::textParam(r.fields.at(3).trimmed()), yesNo(r.fields.at(4)),
                                    yesNo(r.fields.at(5))});
        });
}

// Keys are loaded for all subjects, because each record is stored under its own SUBJECT, whatever
// the file is called. The file has no deletion column, so `markForDeletion` applies to every row
// added.
DiaryImport importEvents(dao::Database& db, const QList<DiaryRecord>& records, bool markForDeletion)
{
    QSet<QString> keys;
    if (dao::Status s = readKeys(db, QStringLiteral("SELECT [DATE],[SUBJECT],[EVENT] FROM [EVENTS]"), "SUBJECT",
                                 "EVENT", eventKey, keys);
        !s) {
        DiaryImport failed;
        failed.status = s;
        return failed;
    }
    const QString sql =
        QStringLiteral("INSERT INTO [EVENTS] ([DATE],[DAY],[SUBJECT],[EVENT],[Delete]) VALUES (?,?,?,?,?)");
    return importRecords(
        db, records, keys, [](const DiaryRecord& r) { return eventKey(r.date, r.fields.at(2), r.fields.at(3)); },
        [&](const DiaryRecord& r) {
            return db.execute(sql, {r.date, shortWeekday(r.date), common::db::textParam(r.fields.at(2)),
                                    common::db::textParam(r.fields.at(3).trimmed()), markForDeletion});
        });
}

bool keepsEventsForever(const QString& subject)
{
    static const QStringList kept{QStringLiteral("ANNIVERSARY"), QStringLiteral("ENGAGEMENT"),
                                  QStringLiteral("BIRTHDAY"), QStringLiteral("WEDDING")};
    return kept.contains(subject, Qt::CaseSensitive);
}

// The separators are refused because the name would otherwise lead into another folder. The checks
// stop at the first problem found.
QString subjectFileProblem(const QString& subject)
{
    if (subject.trimmed().isEmpty())
        return QStringLiteral("No subject is chosen.");
    if (subject.startsWith(u'.'))
        return QStringLiteral("A subject that begins with \".\" cannot name a file.");
    for (const QChar c : subject) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return QStringLiteral("The subject \"%1\" holds a character that cannot be part of a file name.")
                .arg(subject);
    }
    return {};
}

QString subjectFileName(const QString& subject)
{
    return subject + QStringLiteral(".TXT");
}

namespace {

// The head of an events file read for its subject: the header and the first record of any file ours or the old
// program wrote, whose fields are short.
constexpr qint64 kEventsFileHead = 64 * 1024;

// The SUBJECT of the first record of an events file's head; empty when the head holds no record or its first is
// not an event's.
QString firstRecordsSubject(const platform::HomeFileRead& head)
{
    const QList<CsvRecord> records = CsvReader::read(head.bytes).records;
    // The first record that is not a header decides; later ones are not looked at.
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QStringList& fields = records.at(i).fields;
        if (isHeader(DiaryKind::Events, fields))
            continue;
        // A record cut with the head holds its whole SUBJECT once the next field has begun.
        const bool cut = head.state == platform::HomeFileState::TooLarge && i + 1 == records.size();
        // Only the last record can be cut by the end of the head. With
        // `"3/4/1970","Fri","BIRTHDAY","An` it has four fields, so the SUBJECT is whole; with
        // three, the SUBJECT itself may be cut.
        const bool event = cut ? fields.size() > 3 : fields.size() == diaryHeader(DiaryKind::Events).size();
        return event ? fields.at(2) : QString();
    }
    return {};
}

} // namespace

QStringList newSubjectsOfEventFiles(const QString& folder, const QStringList& subjects)
{
    const QByteArray header = writeDiaryFile(DiaryKind::Events, {}).chopped(2); // whatever its line end
    QSet<QString> known;
    for (const QString& subject : subjects)
        known.insert(subject.toCaseFolded());
    QStringList found;
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files, QDir::Name)) {
        if (!entry.endsWith(QStringLiteral(".TXT"), Qt::CaseInsensitive))
            continue;
        // Only the head is read: a file that is no events file is left alone.
        const QString path = dir.filePath(entry);
        // TooLarge is no failure here: it means the file goes on beyond the head, and the bytes
        // read are still used.
        const platform::HomeFileRead head = platform::readAppHomeFile(path, kEventsFileHead);
        if ((head.state != platform::HomeFileState::Read && head.state != platform::HomeFileState::TooLarge) ||
            !head.bytes.startsWith(header))
            continue;
        // The subject is the one its events are stored under: the file's name is in capitals since our export
        // wrote it, and a letter beyond ASCII would not even match in the engine's case-blind comparison. The
        // subject must name this very file, or choosing it would open another or none.
        const QString subject = firstRecordsSubject(head);
        // An empty subject, from a file without a usable record, is refused by subjectFileProblem.
        // A PARTY.TXT whose first event is a BIRTHDAY is passed over as well, because findFile
        // looks for BIRTHDAY.TXT. The paths can be compared as text because both are built from
        // the same `folder`.
        if (subject.size() > kLongestSubject || !subjectFileProblem(subject).isEmpty() ||
            known.contains(subject.toCaseFolded()) || findFile(folder, subjectFileName(subject)) != path)
            continue;
        known.insert(subject.toCaseFolded());
        found << subject;
    }
    return found;
}

} // namespace exchange
