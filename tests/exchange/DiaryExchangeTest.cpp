/*
 * Checks a diary's comma-separated text form in both directions, with a database made afresh for
 * each test. On the way out, rows are put into the database file, fetched through the open handle
 * by appointmentRows or eventRows, and turned into bytes by writeDiaryFile. On the way in,
 * readDiaryFile turns bytes into records that are either importable or marked, and
 * importAppointments or importEvents stores them and counts what was added. The caller passes a
 * date order such as dd/mm/yyyy when fetching and when reading, because the text itself names
 * none. The last test covers received event files lying in the home directory and the subjects
 * they are offered under.
 */
#include "exchange/DiaryExchange.h"

#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "support/TempHome.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using exchange::DiaryKind;

// Midnight of the given date, the form in which these tests fill the DATE columns; what comes back
// is compared by its date part alone.
QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

class DiaryExchangeTest : public testsupport::TempHomeTest
{
protected:
    // The base set-up has to come first, as homeFile needs the temporary home. A failing ASSERT
    // leaves this function at once, and the framework then skips the test body, so no test runs
    // with an unopened m_db.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_path = homeFile(QStringLiteral("ZELTO.MDB"));
        const QString empty = testdb::emptyMainDatabase();
        ASSERT_FALSE(empty.isEmpty());
        ASSERT_TRUE(QFile::copy(empty, m_path));
        // A copied file can take over the permissions of its source; the owner needs write access
        // here because the tests insert and import.
        QFile(m_path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        auto opened = dao::Engine::instance().openDatabase(m_path);
        ASSERT_TRUE(opened.ok());
        m_db = std::move(*opened);
    }

    // Goes by the file's path and not through m_db, so a test checks an import by a separate query
    // instead of asking the importing code.
    QList<QVariantMap> rows(const QString& sql) const { return testdb::rows(m_path, sql); }

    QString m_path;
    // Opened before a test inserts its rows by path, so those rows must be visible through a
    // handle that is already open.
    dao::Database m_db;
};

// The text must hold bare line feeds: an existing CR LF pair would come out as CR CR LF.
QByteArray crlf(const char* text)
{
    return QByteArray(text).replace("\n", "\r\n");
}

TEST_F(DiaryExchangeTest, ExportsAppointmentsAndEventsInTheGoldenForm)
{
    // The March row goes in before the January one, yet the export must list January first, which
    // shows that the rows are ordered by date and not by insertion.
    testdb::insert(m_path, QStringLiteral("APPOINTMENTS"),
                   {{"DATE", day(2026, 3, 4)},
                    {"DAY", "Wed"},
                    {"APPTIME", "09:30 AM"},
                    {"APPOINTMENT", QStringLiteral("Caf\u00e9 with \"Jo\"")},
                    {"MET", true},
                    {"Delete", false}});
    // A row without its DAY takes the weekday of its date.
    testdb::insert(m_path, QStringLiteral("APPOINTMENTS"),
                   {{"DATE", day(2026, 1, 2)}, {"APPTIME", "08:00 AM"}, {"APPOINTMENT", "Dentist"}});
    testdb::insert(m_path, QStringLiteral("EVENTS"),
                   {{"DATE", day(2026, 5, 17)},
                    {"DAY", "Sun"},
                    {"SUBJECT", "BIRTHDAY"},
                    {"EVENT", QStringLiteral("Ren\u00e9e \"Nan\" Smith")}});
    // Lies in the same month as the birthday but under another SUBJECT, so it must be missing from
    // the export below.
    testdb::insert(m_path, QStringLiteral("EVENTS"),
                   {{"DATE", day(2026, 5, 1)}, {"DAY", "Fri"}, {"SUBJECT", "WEDDING"}, {"EVENT", "Not this one"}});

    auto appointments = exchange::appointmentRows(m_db, QStringLiteral("dd/mm/yyyy"));
    ASSERT_TRUE(appointments.ok());
    // The export writes é as the single byte E9 and doubles embedded quotes, so "Jo" becomes
    // ""Jo"". The Dentist row was stored without MET and Delete, and both must come out as False.
    EXPECT_EQ(exchange::writeDiaryFile(DiaryKind::Appointments, *appointments),
              crlf("\"DATE\",\"DAY\",\"TIME\",\"APPOINTMENT\",\"MET\",\"DELETE\"\n"
                   "\"02/01/2026\",\"Fri\",\"08:00 AM\",\"Dentist\",\"False\",\"False\"\n"
                   "\"04/03/2026\",\"Wed\",\"09:30 AM\",\"Caf\xe9 with \"\"Jo\"\"\",\"True\",\"False\"\n"));

    auto events = exchange::eventRows(m_db, QStringLiteral("BIRTHDAY"), QStringLiteral("mm/dd/yyyy"));
    ASSERT_TRUE(events.ok());
    // The e after E9 is written as \x65 because a hex escape takes in every hex digit that
    // follows: \xe9e would be read as one number too large for a char.
    EXPECT_EQ(exchange::writeDiaryFile(DiaryKind::Events, *events),
              crlf("\"DATE\",\"DAY\",\"SUBJECT\",\"EVENT\"\n"
                   "\"05/17/2026\",\"Sun\",\"BIRTHDAY\",\"Ren\xe9\x65 \"\"Nan\"\" Smith\"\n"));
}

TEST_F(DiaryExchangeTest, BrokenInputsListTheGoodRecordsAndMarkTheRest)
{
    const QByteArray good = "\"03/04/2026\",\"Wed\",\"10:00\",\"Good\",\"False\",\"False\"\r\n";
    static const char nulRecord[] = "\"03/07/2026\",\"Sat\",\"1\0\",\"N\",\"False\",\"False\"\r\n";
    // The length is given explicitly because construction from a plain char pointer would stop at
    // the NUL inside the record. One is taken off to drop the literal's own terminator.
    const QByteArray withNul(nulRecord, sizeof(nulRecord) - 1);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int importable;
        int marked;
    };
    // A header line counts as neither importable nor marked, even between two records. Damage
    // stays within its own record: the good one after the five-field line, the undated line or the
    // 1 MB field is still importable. An unterminated quote runs to the end of the input and gives
    // one marked record.
    const Case cases[] = {
        {"empty", "", 0, 0},
        {"header only", "\"DATE\",\"DAY\",\"TIME\",\"APPOINTMENT\",\"MET\",\"DELETE\"\r\n", 0, 0},
        {"header mid-file", good + "\"DATE\",\"DAY\",\"TIME\",\"APPOINTMENT\",\"MET\",\"DELETE\"\r\n" + good, 2, 0},
        {"a five-field line", good + "\"03/05/2026\",\"Thu\",\"10:00\",\"Short\",\"False\"\r\n" + good, 2, 1},
        {"no date", "\"someday\",\"Wed\",\"10:00\",\"Bad\",\"False\",\"False\"\r\n" + good, 1, 1},
        {"unterminated quote", good + "\"03/06/2026\",\"Fri\",\"10:00\",\"Runs on", 1, 1},
        {"lone CR", QByteArray(good).replace("\r\n", "\r") + good, 2, 0},
        {"byte order mark", "\xEF\xBB\xBF" + good, 1, 0},
        {"NUL", good + withNul, 2, 0},
        {"1 MB field",
         "\"03/08/2026\",\"Sun\",\"10:00\",\"" + QByteArray(1 << 20, 'x') + "\",\"False\",\"False\"\r\n" + good, 1, 1},
    };
    for (const Case& c : cases) {
        const exchange::DiaryFile file =
            exchange::readDiaryFile(DiaryKind::Appointments, c.bytes, QStringLiteral("mm/dd/yyyy"));
        int importable = 0;
        int marked = 0;
        qsizetype lastLine = 0;
        for (const exchange::DiaryRecord& r : file.records) {
            (r.importable() ? importable : marked) += 1;
            // Starting from 0, this demands line numbers from 1 upwards that strictly rise, for
            // marked records as well as importable ones.
            EXPECT_GT(r.line, lastLine) << c.name;
            lastLine = r.line;
            if (r.importable()) {
                // The importable records in the table fall on two dates only: Wednesday 4 March
                // and, in the NUL case, Saturday 7 March.
                EXPECT_EQ(r.date, QDate(2026, 3, r.fields.at(1) == u"Wed" ? 4 : 7)) << c.name;
            }
        }
        EXPECT_EQ(importable, c.importable) << c.name;
        EXPECT_EQ(marked, c.marked) << c.name;
    }

    // Random bytes: nothing crashes, and whatever is importable has a real date.
    QRandomGenerator random(41);
    // The generator's fixed seed gives the same inputs on every run, so a failure can be repeated.
    // Lengths run from 1 to 399, since the upper bound is exclusive, and the inner loop fills
    // every byte of the uninitialised buffer.
    for (int round = 0; round < 100; ++round) {
        QByteArray bytes(random.bounded(1, 400), Qt::Uninitialized);
        for (char& b : bytes)
            b = static_cast<char>(random.bounded(256));
        for (const auto& r : exchange::readDiaryFile(DiaryKind::Events, bytes, {}).records) {
            if (r.importable()) {
                EXPECT_TRUE(r.date.isValid());
            }
        }
    }
}

TEST_F(DiaryExchangeTest, OlderFilesAndTheirDayOrderRead)
{
    // The older writer left fields unquoted now and then and an embedded quote undoubled.
    const QByteArray older = "\"DATE\",\"DAY\",\"SUBJECT\",\"EVENT\"\r\n"
                             "25/12/2025,Thu,\"BIRTHDAY\",\"Tom \"Tiny\" Jones\"\r\n"
                             "\"01/02/2026\",\"Sun\",\"BIRTHDAY\",\"Ann\"\r\n";
    // Christmas shows the file is day-first, though this reader's settings are month-first.
    const exchange::DiaryFile file = exchange::readDiaryFile(DiaryKind::Events, older, QStringLiteral("mm/dd/yyyy"));
    // Two records for three lines: the header is not listed.
    ASSERT_EQ(file.records.size(), 2);
    EXPECT_EQ(file.records.at(0).date, QDate(2025, 12, 25));
    EXPECT_EQ(file.records.at(0).fields.at(3), "Tom \"Tiny\" Jones");
    // 25 cannot be a month, so the first record settles the order for the whole file, and
    // 01/02/2026 becomes 1 February in spite of the mm/dd setting.
    EXPECT_EQ(file.records.at(1).date, QDate(2026, 2, 1));

    // Dates that fit either order are read in the settings' order; a file that shows both orders keeps the
    // settings' order, so the odd dates are marked rather than swapped.
    const QByteArray plain = "\"01/02/2026\",\"\",\"X\",\"A\"\r\n";
    EXPECT_EQ(exchange::readDiaryFile(DiaryKind::Events, plain, QStringLiteral("dd/mm/yyyy")).records.at(0).date,
              QDate(2026, 2, 1));
    EXPECT_EQ(exchange::readDiaryFile(DiaryKind::Events, plain, QStringLiteral("mm/dd/yyyy")).records.at(0).date,
              QDate(2026, 1, 2));
    const QByteArray mixed = "\"13/01/2026\",\"\",\"X\",\"A\"\r\n\"01/13/2026\",\"\",\"X\",\"B\"\r\n";
    const auto both = exchange::readDiaryFile(DiaryKind::Events, mixed, QStringLiteral("mm/dd/yyyy")).records;
    ASSERT_EQ(both.size(), 2);
    // Read month-first, 13/01/2026 would need a thirteenth month, so the record is marked but
    // still listed, while 01/13/2026 gives 13 January.
    EXPECT_FALSE(both.at(0).importable());
    EXPECT_EQ(both.at(1).date, QDate(2026, 1, 13));
}

TEST_F(DiaryExchangeTest, ImportsSkipWhatIsThereAndASecondImportAddsNothing)
{
    // Equals the first imported record in date, time and text, and is stored without a DAY, which
    // must not keep the two from matching.
    testdb::insert(m_path, QStringLiteral("APPOINTMENTS"),
                   {{"DATE", day(2026, 3, 4)}, {"APPTIME", "10:00"}, {"APPOINTMENT", "Held"}});
    const QByteArray bytes = "\"03/04/2026\",\"Wed\",\"10:00\",\"Held\",\"False\",\"False\"\r\n"
                             "\"03/04/2026\",\"Wed\",\"10:00\",\"held\",\"True\",\"False\"\r\n"
                             "\"03/05/2026\",\"Thu\",\"11:00\",\"  New  \",\" True \",\"True\"\r\n"
                             "\"03/05/2026\",\"Thu\",\"11:00\",\"New\",\"False\",\"False\"\r\n";
    const auto records = exchange::readDiaryFile(DiaryKind::Appointments, bytes, QStringLiteral("mm/dd/yyyy")).records;
    exchange::DiaryImport first = exchange::importAppointments(m_db, records);
    ASSERT_TRUE(first.status.ok());
    // Letter case counts for appointments; the same record twice in one file is added once.
    EXPECT_EQ(first.added, 2);
    EXPECT_EQ(first.duplicates, 2);
    // The query finds the text only if its surrounding blanks were trimmed before storing. The
    // flags checked below must be those of the first "New" record, not of its later duplicate.
    const auto stored = rows(QStringLiteral("SELECT * FROM [APPOINTMENTS] WHERE [APPOINTMENT]='New'"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0).value("DAY").toString(), "Thu");
    EXPECT_TRUE(stored.at(0).value("MET").toBool());
    EXPECT_TRUE(stored.at(0).value("DELETE").toBool());
    EXPECT_EQ(exchange::importAppointments(m_db, records).added, 0);

    // Events ignore letter case and blanks around the text, and carry the deletion answer.
    const QByteArray events = "\"05/17/2026\",\"Sun\",\"Birthday\",\"Ann\"\r\n"
                              "\"05/17/2026\",\"Sun\",\"BIRTHDAY\",\" ann \"\r\n";
    const auto eventRecords = exchange::readDiaryFile(DiaryKind::Events, events, QStringLiteral("mm/dd/yyyy")).records;
    // An events file has no DELETE column, so the last argument supplies the value for the events
    // stored.
    const exchange::DiaryImport added = exchange::importEvents(m_db, eventRecords, true);
    EXPECT_EQ(added.added, 1);
    EXPECT_EQ(exchange::importEvents(m_db, eventRecords, true).added, 0);
    const auto eventRows = rows(QStringLiteral("SELECT * FROM [EVENTS]"));
    ASSERT_EQ(eventRows.size(), 1);
    EXPECT_TRUE(eventRows.at(0).value("DELETE").toBool());
    EXPECT_EQ(eventRows.at(0).value("DATE").toDateTime().date(), QDate(2026, 5, 17));
}

TEST_F(DiaryExchangeTest, TooLongTextsAndBadSubjectsAreRefused)
{
    const QByteArray longSubject =
        "\"05/17/2026\",\"Sun\",\"" + QByteArray(26, 'S') + "\",\"Ann\"\r\n\"05/17/2026\",\"Sun\",\"S\",\"Bo\"\r\n";
    const auto records = exchange::readDiaryFile(DiaryKind::Events, longSubject, QStringLiteral("mm/dd/yyyy")).records;
    ASSERT_EQ(records.size(), 2);
    EXPECT_FALSE(records.at(0).importable());
    // Both records are handed over, the marked one included; the import itself must pass over it
    // and add only Bo.
    EXPECT_EQ(exchange::importEvents(m_db, records, false).added, 1);

    // Widths count characters, as the fields do: a subject of 25 emoji fits, one of 26 does not.
    const QString emoji = QString::fromUcs4(U"\U0001F382");
    QByteArray utf8("\xEF\xBB\xBF");
    // Each emoji takes four bytes in UTF-8 and two units in a QString, so 25 of them make 100
    // bytes or 50 units. Counting either of those against the limit of 25 would wrongly refuse the
    // first record.
    for (const int n : {25, 26})
        utf8 += "\"05/17/2026\",\"Sun\",\"" + emoji.repeated(n).toUtf8() + "\",\"Cake\"\r\n";
    const auto wide = exchange::readDiaryFile(DiaryKind::Events, utf8, QStringLiteral("mm/dd/yyyy")).records;
    ASSERT_EQ(wide.size(), 2);
    EXPECT_TRUE(wide.at(0).importable()) << wide.at(0).problem.toStdString();
    EXPECT_FALSE(wide.at(1).importable());

    for (const char* bad : {"", "  ", "a/b", "a\\b", ".hidden", "tab\there"})
        EXPECT_FALSE(exchange::subjectFileProblem(QString::fromLatin1(bad)).isEmpty()) << bad;
    EXPECT_TRUE(exchange::subjectFileProblem(QStringLiteral("Birthday")).isEmpty());
    // The match is on the exact upper-case spelling, unlike the duplicate check for events, which
    // ignores case.
    EXPECT_TRUE(exchange::keepsEventsForever(QStringLiteral("BIRTHDAY")));
    EXPECT_FALSE(exchange::keepsEventsForever(QStringLiteral("Birthday")));
}

// A received events file is offered under the SUBJECT of its first event, the one its import stores the events
// under, and only when choosing that subject opens this very file.
TEST_F(DiaryExchangeTest, AReceivedEventsFileIsOfferedUnderItsEventsSubject)
{
    // Builds the bytes of an events file with one event, using the exporter itself, so that a case
    // varies only in its subject and text.
    const auto eventsFile = [](const QString& subject, const char* event = "Final") {
        return exchange::writeDiaryFile(DiaryKind::Events, {{QStringLiteral("05/17/2026"), QStringLiteral("Sun"),
                                                             subject, QString::fromLatin1(event)}});
    };
    struct Case
    {
        const char* file;
        QByteArray bytes;
        const char* offered; // null: not offered
    };
    // A subject opens the file named by its upper-case form plus .TXT, so Straße belongs to
    // STRASSE.TXT, and Holidays would open HOLIDAYS.TXT rather than the file with (1). The
    // 21-character subject would fit a record's 25 but is still not offered. BROKEN.TXT loses its
    // fourth field, and NOTES.TXT has no date, so neither has a first event to take a subject
    // from.
    const Case cases[] = {
        {"CHESS CLUB.TXT", eventsFile(QStringLiteral("Chess club")), "Chess club"},
        // an event longer than the head read: the subject is still read
        {"LONG.TXT", eventsFile(QStringLiteral("Long"), QByteArray(100 * 1024, 'e').constData()), "Long"},
        {"MÜLLER-FESTE.TXT", eventsFile(QStringLiteral("Müller-Feste")), "Müller-Feste"},
        {"STRASSE.TXT", eventsFile(QStringLiteral("Straße")), "Straße"},
        // the subject would open another file, or none
        {"HOLIDAYS(1).TXT", eventsFile(QStringLiteral("Holidays")), nullptr},
        {"birthday.txt", eventsFile(QStringLiteral("Birthday")), nullptr}, // the home's own
        {"EMPTY.TXT", exchange::writeDiaryFile(DiaryKind::Events, {}), nullptr},
        {"BROKEN.TXT", eventsFile(QStringLiteral("Broken")).replace(",\"Final\"", ""), nullptr},
        {"TOO LONG SUBJECT NAME.TXT", eventsFile(QStringLiteral("Too long subject name")), nullptr},
        {"NOTES.TXT", "\"DATE\",\"Sun\",\"Notes\",\"x\"\r\n", nullptr},
    };
    // List comparison minds the order, so the offered cases must stand in the table in the order
    // in which the subjects are returned.
    QStringList expected;
    for (const Case& c : cases) {
        writeHomeFile(QString::fromUtf8(c.file), c.bytes);
        if (c.offered)
            expected << QString::fromUtf8(c.offered);
    }
    // Called once, with all the files lying side by side in the home, so the refused ones must not
    // disturb the offered ones.
    EXPECT_EQ(exchange::newSubjectsOfEventFiles(home(), {QStringLiteral("BIRTHDAY")}), expected);
}

} // namespace
