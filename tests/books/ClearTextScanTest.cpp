#include "books/frmNotes.h"
#include "books/frmPasswords.h"
#include "common/FormRegistry.h"
#include "common/KeptAtStop.h"
#include "common/SecretPlaces.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/TerminateWatch.h"
#include "platform/dao/Dao.h"
#include "platform/dao/SecureFile.h"
#include "print/reports/ReportRunTest.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ClearTextScanTest : public testreports::ReportRunTest<testsupport::TempHomeTest>
{
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        m_saved = data::appGlobals();
        data::AppGlobals& g = data::appGlobals();
        g.UserName = "Ann";
        g.DatabasePassword = "vault-key";
        g.IniPath = homeFile("zeltoreminder.ini");
        // The two files lie in a family folder of their own, as on a shared disk.
        ASSERT_TRUE(m_family.isValid());
        g.DataPDBPath = m_family.filePath("DATAP.MDB");
        g.DataJDBPath = m_family.filePath("DATAJ.MDB");
        ASSERT_TRUE(testdb::makeDatabase(g.DataPDBPath, data::DatabaseFile::Passwords, data::connectText("vault-key")));
        ASSERT_TRUE(testdb::makeDatabase(g.DataJDBPath, data::DatabaseFile::Journal, data::connectText("vault-key")));
    }
    void TearDown() override
    {
        data::appGlobals() = m_saved;
        ReportRunTest::TearDown();
    }
    data::AppGlobals m_saved;
    QTemporaryDir m_family;
};

// Every file under the folder (or, for the shared temporary folder, those written since `since`) that holds one of
// the texts.
QStringList filesHolding(const QString& folder, const QList<QByteArray>& texts, const QDateTime& since = {})
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    since.isValid() ? QDirIterator::NoIteratorFlags : QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (since.isValid() && info.lastModified() < since)
            continue;
        QFile f(info.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        for (const QByteArray& text : texts)
            if (bytes.contains(text) || bytes.contains(QString::fromUtf8(text).toUtf8().toUpper()))
                found << info.filePath();
    }
    return found;
}

TEST_F(ClearTextScanTest, NoFileHoldsAVaultPasswordOrJournalTextInClear)
{
    const QDateTime start = QDateTime::currentDateTime().addSecs(-2);
    // Put together at run time: the compiler's own temporary files (a build beside the run) never hold them.
    const QByteArray password = QByteArray("Fixture-Pw-") + QByteArray::number(4711);
    const QByteArray entry = QByteArray("fixture-journal-") + QByteArray("entry");
    const QList<QByteArray> secrets{password, entry};
    {
        books::frmPasswords vault;
        vault.AddNewRecord();
        QTest::keyClicks(vault.control("txtOrganisation"), "Bank");
        QTest::keyClicks(vault.control("txtPassword"), QString::fromLatin1(password));
        ASSERT_TRUE(vault.Save());
        vault.control<QLineEdit>("txtPassword")->setText(QString::fromLatin1(password) + " edited");
        ASSERT_TRUE(vault.Save());
        vault.close();
    }
    {
        books::frmNotes journal(true);
        journal.AddNewRecord();
        journal.control<QTextEdit>("txtNotes")->setHtml("<b>" + QString::fromLatin1(entry) + "</b> of a day");
        ASSERT_TRUE(journal.Save());
        journal.PrintEntry(env);
        journal.close();
    }
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs.last().script.contains(entry)) << "printed from memory";
    EXPECT_EQ(filesHolding(home(), secrets), QStringList());
    EXPECT_EQ(filesHolding(QDir::tempPath(), secrets, start), QStringList());
}

} // namespace

namespace {

// A secret made at run time (never a text the compiler's own files could hold): `who` typed it into box `n`.
QString mark(const char* who, int n)
{
    return QStringLiteral("Zq%1%2x%3").arg(QLatin1String(who)).arg(4700 + 11).arg(n);
}

// Puts a marker of its own into every box of the window bound to a text field that the user can type into; the
// markers by field.
QMap<QString, QString> fillEveryBox(books::RecordBookForm& form, const char* who)
{
    QMap<QString, QString> typed;
    int n = 0;
    for (const books::ControlDef& c : form.def().controls) {
        // A box the window keeps hidden takes no typing.
        QWidget* box = c.field.isEmpty() || c.hidden ? nullptr : form.control(c.name);
        const QString text = mark(who, ++n);
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->setText(text);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
            plain->setPlainText(text);
        else if (auto* rich = qobject_cast<QTextEdit*>(box))
            rich->setPlainText(text);
        else if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->isEditable())
            combo->setEditText(text);
        else
            continue;
        typed.insert(c.field.toUpper(), text);
    }
    return typed;
}

// Every message the program logs while it lives, for a look at what reached stderr.
class LogCapture
{
public:
    LogCapture() { m_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    static QString& text()
    {
        static QString logged;
        return logged;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { text() += message + u'\n'; }
    QtMessageHandler m_previous = nullptr;
};

class SecretPlacesTest : public ClearTextScanTest
{
protected:
    struct Book
    {
        data::DatabaseFile file;
        QString table;
        qint64 id = 0;
        QMap<QString, QString> mine{};   // typed into the window
        QMap<QString, QString> theirs{}; // saved by the other program
    };

    void SetUp() override
    {
        ClearTextScanTest::SetUp();
        m_since = QDateTime::currentDateTime().addSecs(-2);
        m_vault = {data::DatabaseFile::Passwords, QStringLiteral("PASSWORDS")};
        m_journal = {data::DatabaseFile::Journal, QStringLiteral("JOURNAL")};
        for (Book* book : {&m_vault, &m_journal}) {
            auto db = openBook(*book);
            ASSERT_TRUE(db);
            ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO [%1] (UsersName) VALUES ('Ann')").arg(book->table)));
            book->id = db->lastInsertRowId();
        }
    }

    static dao::Result<dao::Database> openBook(const Book& book)
    {
        return dao::Engine::instance().openDatabase(data::appGlobals().databasePath(book.file),
                                                    {.connect = data::connectText("vault-key")});
    }

    // Another program saves the same entry, every field the window holds changed.
    static void savedElsewhere(Book& book, const char* who)
    {
        auto db = openBook(book);
        ASSERT_TRUE(db);
        int n = 100;
        for (auto it = book.mine.cbegin(); it != book.mine.cend(); ++it) {
            book.theirs.insert(it.key(), mark(who, ++n));
            ASSERT_TRUE(db->execute(QStringLiteral("UPDATE [%1] SET [%2] = ? WHERE ID = ?").arg(book.table, it.key()),
                                    {book.theirs.value(it.key()), book.id}));
        }
    }

    // Every marker typed or saved so far.
    QList<QByteArray> markers() const
    {
        QList<QByteArray> all;
        for (const Book* book : {&m_vault, &m_journal})
            for (const auto* values : {&book->mine, &book->theirs})
                for (const QString& v : *values)
                    all << v.toUtf8();
        return all;
    }

    // Where any marker lies outside the two encrypted files: the home, the family folder, the temporary folder, the
    // log.
    QStringList foundOutside() const
    {
        const QList<QByteArray> texts = markers();
        QStringList found = filesHolding(home(), texts) + filesHolding(m_family.path(), texts) +
                            filesHolding(QDir::tempPath(), texts, m_since);
        for (const QByteArray& text : texts)
            if (LogCapture::text().contains(QString::fromUtf8(text)))
                found << QStringLiteral("the log: ") + QString::fromUtf8(text);
        return found;
    }

    // Runs `open` from the program's loop, which shows a window modally, and ends the program as a logout does.
    static void endedAtLogout(const std::function<void()>& open)
    {
        platform::TerminateWatch::setGraces(200, 600000);
        const platform::TerminateWatch watch;
        const common::FormRegistry loaded;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [] { ::raise(SIGTERM); });
            open();
        });
        QApplication::exec();
    }

    QDateTime m_since;
    Book m_vault;
    Book m_journal;
    LogCapture m_log;
};

// Each place a value of the vault or the journal could reach, from the program's own list. At a logout with both
// open on entries another program saved meanwhile, what the windows held is kept in the note sealed under the key in
// force, each record once and each box by its label, nothing is written over the other program's values, and the
// next start shows it in clear only when asked.
TEST_F(SecretPlacesTest, AValueOfEitherEncryptedBookLeavesItsFileOnlySealed)
{
    for (const common::SecretPlaceInfo& place : common::kSecretPlaces) {
        SCOPED_TRACE(std::string(place.name));
        switch (place.place) {
        case common::SecretPlace::KeptAtStopNote: {
            // A logout with each book open in its window (they open modally, one at a time).
            QFile::remove(common::keptAtStopPath());
            endedAtLogout([&] {
                books::frmPasswords vault;
                ASSERT_TRUE(vault.findRecord(m_vault.id));
                m_vault.mine = fillEveryBox(vault, "VaultMine");
                savedElsewhere(m_vault, "VaultTheirs");
                vault.exec();
            });
            endedAtLogout([&] {
                books::frmNotes journal(true);
                ASSERT_TRUE(journal.findRecord(m_journal.id));
                m_journal.mine = fillEveryBox(journal, "DiaryMine");
                savedElsewhere(m_journal, "DiaryTheirs");
                journal.exec();
            });
            ASSERT_GE(m_vault.mine.size(), 6) << "every box of the vault";
            ASSERT_GE(m_journal.mine.size(), 1) << "the journal's text";
            for (const Book* book : {&m_vault, &m_journal}) {
                auto db = openBook(*book);
                ASSERT_TRUE(db);
                for (auto it = book->theirs.cbegin(); it != book->theirs.cend(); ++it)
                    EXPECT_EQ(testdb::rows(data::appGlobals().databasePath(book->file),
                                           QStringLiteral("SELECT [%1] FROM [%2] WHERE ID = %3")
                                               .arg(it.key(), book->table)
                                               .arg(book->id),
                                           {}, data::connectText("vault-key"))
                                  .value(0)
                                  .value(it.key()),
                              it.value())
                        << "written over theirs: " << it.key().toStdString();
            }
            QFile note(common::keptAtStopPath());
            ASSERT_TRUE(note.open(QIODevice::ReadOnly)) << "nothing kept";
            const QString noted = QString::fromUtf8(note.readAll());
            note.close();
            // Each entry by its window and number: its name is a value of the file.
            EXPECT_EQ(noted.count(QStringLiteral("The record number %1 in the window \"PASSWORDS\"").arg(m_vault.id)),
                      1)
                << noted.toStdString();
            EXPECT_EQ(
                noted.count(QStringLiteral("The record number %1 in the window \"JOURNAL - Ann\"").arg(m_journal.id)),
                1)
                << noted.toStdString();
            for (const char* label : {"Organisation: {sealed:", "User Name: {sealed:", "Password: {sealed:",
                                      "Other: {sealed:", "Entry: {sealed:"})
                EXPECT_EQ(noted.count(QLatin1String(label)), 1) << label << "\n" << noted.toStdString();
            for (const char* column : {"ORGANISATION", "NOTES"})
                EXPECT_FALSE(noted.contains(QLatin1String(column))) << "a column named, not its box";
            EXPECT_EQ(foundOutside(), QStringList());
            // The next start names what was kept, in clear only when asked; asked, it shows all the user typed.
            const QString copy = homeFile(QStringLiteral("note-as-left"));
            ASSERT_TRUE(QFile::copy(common::keptAtStopPath(), copy));
            {
                testsupport::ScriptedAnswers told;
                told.answer(dialogs::Answer::No).answer(dialogs::Answer::OK);
                common::TellKeptAtStop();
                EXPECT_TRUE(told.lastMessage().contains(
                    QStringLiteral("The record number %1 in the window \"PASSWORDS\"").arg(m_vault.id)))
                    << told.lastMessage().toStdString();
                EXPECT_TRUE(told.lastMessage().contains(QStringLiteral("KEPT-AT-STOP-")));
                for (const QByteArray& text : markers())
                    EXPECT_FALSE(told.lastMessage().contains(QString::fromUtf8(text))) << text.toStdString();
            }
            EXPECT_EQ(foundOutside(), QStringList()) << "the kept note as the start leaves it";
            ASSERT_TRUE(QFile::rename(copy, common::keptAtStopPath()));
            {
                testsupport::ScriptedAnswers told;
                told.answer(dialogs::Answer::Yes).answer(dialogs::Answer::OK);
                common::TellKeptAtStop();
                for (const Book* book : {&m_vault, &m_journal})
                    for (const QString& typed : book->mine)
                        EXPECT_TRUE(told.lastMessage().contains(typed)) << "lost: " << typed.toStdString();
                EXPECT_FALSE(told.lastMessage().contains(QLatin1String("\\rtf")))
                    << "the journal's entry as its words, not its rich text's control words";
            }
            break;
        }
        case common::SecretPlace::ConflictQuestion: {
            books::frmPasswords vault;
            ASSERT_TRUE(vault.findRecord(m_vault.id));
            m_vault.mine = fillEveryBox(vault, "AskedMine");
            savedElsewhere(m_vault, "AskedTheirs");
            testsupport::ScriptedAnswers asked;
            asked.answer(dialogs::Answer::No).answer(dialogs::Answer::No);
            EXPECT_TRUE(vault.Save());
            EXPECT_FALSE(asked.lastMessage().contains(m_vault.mine.value(QStringLiteral("PASSWORD"))))
                << "a hidden box shown without asking";
            vault.close();
            EXPECT_EQ(foundOutside(), QStringList());
            break;
        }
        case common::SecretPlace::Log:
            // Looked at after every place (foundOutside).
            EXPECT_EQ(foundOutside(), QStringList());
            break;
        case common::SecretPlace::PrintScript: {
            books::frmNotes journal(true);
            ASSERT_TRUE(journal.findRecord(m_journal.id));
            const int before = int(jobs.size());
            journal.PrintEntry(env);
            ASSERT_EQ(jobs.size(), before + 1);
            EXPECT_TRUE(jobs.last().script.contains(m_journal.theirs.value(QStringLiteral("NOTES")).toUtf8()))
                << "printed from memory";
            journal.close();
            EXPECT_EQ(foundOutside(), QStringList());
            break;
        }
        case common::SecretPlace::TempFile: {
            books::frmPasswords vault;
            ASSERT_TRUE(vault.findRecord(m_vault.id));
            m_vault.mine = fillEveryBox(vault, "SavedMine");
            EXPECT_TRUE(vault.Save());
            vault.close();
            EXPECT_EQ(foundOutside(), QStringList());
            break;
        }
        case common::SecretPlace::Backup: {
            const QString backup = homeFile(QStringLiteral("backup"));
            ASSERT_TRUE(QDir().mkpath(backup));
            for (const Book* book : {&m_vault, &m_journal}) {
                const QString path = data::appGlobals().databasePath(book->file);
                ASSERT_TRUE(
                    dao::Engine::instance().copyDatabaseOverUnused(path, backup + u'/' + QFileInfo(path).fileName()));
            }
            EXPECT_EQ(foundOutside(), QStringList());
            break;
        }
        case common::SecretPlace::Clipboard: {
            {
                books::frmPasswords vault;
                ASSERT_TRUE(vault.findRecord(m_vault.id));
                vault.copyPassword();
                ASSERT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
            }
            for (const QByteArray& text : markers())
                EXPECT_FALSE(QGuiApplication::clipboard()->text().contains(QString::fromUtf8(text)))
                    << "left on the clipboard after the vault closed";
            break;
        }
        case common::SecretPlace::StandIn:
            // Made by the start, which this program does not link: StandInSecretsTest in the start's tests.
        case common::SecretPlace::ExchangeFile:
            // No exchange reads either book; the exchange is not linked here.
        case common::SecretPlace::OldMainTable:
            // Copied by the settings window, which this program does not link: VaultCopy in the start's tests.
            break;
        }
    }
}

// Every kind of line of the note names its record as the user knows it: the window's caption and the record's own
// name; an entry of the vault or the journal by its window and number only, its name being a value of the file.
TEST_F(SecretPlacesTest, EveryLineOfTheNoteNamesItsRecordAsItsWindowDoes)
{
    const data::AppGlobals& g = data::appGlobals();
    const QString contacts = homeFile(QStringLiteral("CONTACTS.MDB"));
    const QString vaultName = mark("NamedVault", 1);
    const QString diaryName = mark("NamedDiary", 2);
    const struct
    {
        const char* what;
        common::KeptRecord record;
        QString named;
    } records[] = {
        {"a contact",
         {contacts, "Contacts", 7, "Contacts", "Ann\n  Adams"},
         R"(The record "Ann Adams" in the window "Contacts")"},
        {"a new contact", {contacts, "Contacts", 0, "Contacts"}, R"(The record in the window "Contacts")"},
        {"a vault entry",
         {g.DataPDBPath, "PASSWORDS", 8, "PASSWORDS", vaultName},
         R"(The record number 8 in the window "PASSWORDS")"},
        {"a journal entry",
         {g.DataJDBPath, "JOURNAL", 9, "JOURNAL - Ann", diaryName},
         R"(The record number 9 in the window "JOURNAL - Ann")"},
        {"no window", {contacts, "Contacts", 7}, "The record 7 of Contacts in CONTACTS.MDB"},
    };
    for (const common::KeptLine line : common::kKeptLines) {
        for (const auto& c : records) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(int(line)));
            QFile::remove(common::keptAtStopPath());
            const QList<common::KeptValue> held{{"Other", "typed"}};
            switch (line) {
            case common::KeptLine::Kept:
                ASSERT_TRUE(common::noteKeptAtStop(c.record, {{"Other", 10}}, held));
                break;
            case common::KeptLine::Unsaved:
                ASSERT_TRUE(common::noteUnsavedAtStop(c.record, "refused", held));
                break;
            case common::KeptLine::SavedAlone:
                ASSERT_TRUE(common::noteSavedAloneAtStop(c.record, held));
                break;
            }
            QFile note(common::keptAtStopPath());
            ASSERT_TRUE(note.open(QIODevice::ReadOnly));
            const QString noted = QString::fromUtf8(note.readAll());
            EXPECT_EQ(noted.count(c.named), 1) << noted.toStdString();
            for (const QString& secret : {vaultName, diaryName})
                EXPECT_FALSE(noted.contains(secret)) << noted.toStdString();
        }
    }
}

} // namespace
