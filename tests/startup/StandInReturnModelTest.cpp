// The return from a stand-in run against a model: random edits on the stand-ins and on the family's files, random
// stops at the return's writes, random answers; the family's files must hold what the model's merge gives.
#include "data/FieldMerge.h"
#include "data/Globals.h"
#include "data/SchemaTables.h"
#include "dbsupport/DbFiles.h"
#include "platform/dao/Dao.h"
#include "startup/StandInRecords.h"
#include "support/ScriptedDialogs.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace standinmodel {

using data::DatabaseFile;

// A table the model edits. Each record carries a tag of its own ("Tag0012") in the field that names it to the user,
// never edited, so the model finds it in either file and in every question.
struct ModelTable
{
    DatabaseFile file;
    QString table;
    QString tag;
    QStringList editable;
    QStringList filler{}; // set once and never edited: a record edited on one side stays itself in most fields
    int parent = -1;      // the table of the record the link names
    QString link{};       // the field that holds it
    QString parentKey{};  // the parent's field it names
    bool owned = false;   // the row belongs to its parent and goes with it
};

enum Table { Contacts, ContactData, Category, Appointments, Events, Bill, Payments, Invoices, InvoiceLines };

const QList<ModelTable>& modelTables()
{
    static const QList<ModelTable> tables{
        {DatabaseFile::Contacts,
         "Contacts",
         "LastName",
         {"FirstName", "NickName", "Email1Address", "CompanyName", "Category", "Body"},
         {"Title", "Department", "Spouse", "Webpage", "Children"}},
        {DatabaseFile::Contacts,
         "ContactData",
         "USERNAME",
         {"PASSWORD", "PICFILE1", "PICFILE1CAPTION"},
         {"PICFILE2", "PICFILE3", "PIC2SORTNUM", "PIC3SORTNUM"},
         Contacts,
         "ID",
         "ID",
         true},
        {DatabaseFile::Contacts, "Category", "Category", {"Invisible"}},
        {DatabaseFile::Main,
         "APPOINTMENTS",
         "APPOINTMENT",
         {"DATE", "APPTIME", "MET", "UsersName"},
         {"DAY", "IDNUM", "TimeUpdate"}},
        {DatabaseFile::Main,
         "EVENTS",
         "SUBJECT",
         {"EVENT", "DATETO", "FILENAME", "EmailAddress"},
         {"DAY", "MatchID", "UsersName", "IDNUM", "DATE"},
         Contacts,
         "ContactID",
         "ID"},
        {DatabaseFile::Accounts,
         "Bill",
         "AccountType",
         {"Vendor", "Amount", "Memo", "Paid", "DueDate"},
         {"Reference", "PaymentMethod", "GSTRate", "Type", "TaxSystem", "Job"}},
        {DatabaseFile::Accounts,
         "Payments",
         "Vendor",
         {"Reference", "Amount", "PaymentMethod"},
         {"ChequeNumber", "BatchNum", "Type", "IDNUM", "Date"},
         Bill,
         "ID",
         "ID",
         true},
        {DatabaseFile::Accounts,
         "tblInvoiceDetails",
         "Message",
         {"Name", "Total", "Terms", "Email"},
         {"Telephone", "Carrier", "SalesPerson", "Street", "Suburb"},
         Contacts,
         "ContactID",
         "ID"},
        {DatabaseFile::Accounts,
         "tblInvoiceTransactions",
         "ProductCode",
         {"ProductName", "Quantity", "Amount"},
         {"Description", "SerialNum", "Username", "GSTCode", "UserID"},
         Invoices,
         "InvoiceNumber",
         "InvoiceNumber",
         true},
    };
    return tables;
}

const data::FieldSpec& fieldSpec(const ModelTable& t, const QString& field)
{
    const data::TableSpec* table = data::findTable(data::fileSchema(t.file), t.table.toStdString());
    return *data::findField(*table, field.toStdString());
}

// A record as the model holds it: its table, the values of its filler and editable fields, and its parent's tag.
struct Record
{
    int table = 0;
    QVariantMap values;
    QString parent;
};
using State = QMap<QString, Record>; // by tag

bool sameValues(const QVariantMap& a, const QVariantMap& b)
{
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (!data::sameStoredValue(it.value(), b.value(it.key())))
            return false;
    return true;
}

// The answers of one sequence, fixed per record so that a return stopped and done again is answered alike.
class Answers
{
public:
    explicit Answers(quint32 seed) : m_seed(seed) {}
    // Of a field both sides changed: Yes keeps the stand-in's, No the family's, Cancel leaves the record.
    [[nodiscard]] dialogs::Answer clash(const QString& tag) const
    {
        switch (draw(tag, "clash") % 3) {
        case 0:
            return dialogs::Answer::Yes;
        case 1:
            return dialogs::Answer::No;
        default:
            return dialogs::Answer::Cancel;
        }
    }
    // Of a record deleted on the stand-in: whether its box is ticked.
    [[nodiscard]] bool tick(const QString& tag) const { return draw(tag, "tick") % 2 == 0; }

private:
    [[nodiscard]] quint32 draw(const QString& tag, const char* what) const
    {
        const QByteArray bytes = QByteArray::number(m_seed) + '/' + tag.toUtf8() + '/' + what;
        const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
        return quint32(quint8(digest[0])) | quint32(quint8(digest[1])) << 8;
    }
    quint32 m_seed;
};

const QRegularExpression kTag(QStringLiteral("Tag\\d{4}"));

// The user of a return: answers the list with `list`, ticking as the answers say, and each question about a record by
// its tag.
class ReturnUser final : public testsupport::MessagesOnlyUser
{
public:
    ReturnUser(const Answers& answers, dialogs::Answer list) : m_answers(answers), m_list(list) {}
    dialogs::Answer message(const dialogs::MessageRequest& request) override
    {
        if (request.text.contains(QLatin1String("yours"))) {
            const QString tag = kTag.match(request.text).captured();
            if (tag.isEmpty())
                unexpected << request.text;
            return m_answers.clash(tag);
        }
        if (request.text.contains(QLatin1String("in clear")))
            return dialogs::Answer::No; // a password both changed, asked about hidden
        if (request.text.contains(QLatin1String("differ in most fields"))) {
            // "A on the stand-in files and B in the family's files ...": Yes brings A as a new record, right when B is
            // another one.
            QStringList tags;
            for (const QRegularExpressionMatch& m : kTag.globalMatch(request.text))
                tags << m.captured();
            return tags.size() >= 2 && tags[0] != tags[1] ? dialogs::Answer::Yes : dialogs::Answer::No;
        }
        unexpected << request.text;
        return dialogs::safeAnswer(request.style.buttons());
    }
    dialogs::ListAnswer list(const dialogs::ListRequest& request) override
    {
        dialogs::ListAnswer answer{m_list, {}};
        for (const dialogs::ListItem& item : request.items)
            answer.checked << (item.checkable && m_answers.tick(kTag.match(item.text).captured()));
        return answer;
    }
    QStringList unexpected;

private:
    const Answers& m_answers;
    dialogs::Answer m_list;
};

// One side of the model: a set of files (the stand-ins or the family's) and the records they hold.
class Side
{
public:
    Side(QString folder, std::mt19937& rng) : m_folder(std::move(folder)), m_rng(rng) {}

    [[nodiscard]] QString path(DatabaseFile file) const
    {
        return QDir(m_folder).filePath(QString::fromLatin1(data::fileSchema(file).defaultFileName));
    }
    State state;

    void add(int table, const QString& tag)
    {
        const ModelTable& t = modelTables()[table];
        Record r{table, {}, {}};
        // Each record its own values, as records are.
        for (const QString& field : t.filler)
            r.values.insert(field, randomValue(t, field));
        for (const QString& field : t.editable)
            r.values.insert(field, randomValue(t, field));
        if (t.parent >= 0) {
            const QStringList parents = tagsOf(t.parent);
            if (!parents.isEmpty())
                r.parent = parents[int(m_rng() % parents.size())];
            else if (t.owned)
                return;
        }
        testdb::Row row{{t.tag, tag}};
        for (auto it = r.values.cbegin(); it != r.values.cend(); ++it)
            row.append({it.key(), it.value()});
        if (!r.parent.isEmpty())
            row.append({t.link, keyOf(t.parent, r.parent, t.parentKey)});
        if (table == Invoices) {
            const qint64 number = query(t.file, "SELECT COALESCE(MAX(InvoiceNumber), 0) + 1 FROM tblInvoiceDetails")
                                      .value(0)
                                      .toLongLong();
            row.append({"InvoiceNumber", number});
            if (!r.parent.isEmpty())
                row.append({"AccountNumber", keyOf(Contacts, r.parent, "ID").toString()});
        }
        const qint64 id = testdb::insert(path(t.file), t.table, row);
        if (table == Bill)
            exec(t.file, "UPDATE Bill SET BillID = ID WHERE ID = ?", {id});
        state.insert(tag, r);
    }

    // Changes one to three fields of the record; `values` gives them instead (a change both sides made alike).
    QVariantMap change(const QString& tag, const QVariantMap& values = {})
    {
        Record& r = state[tag];
        const ModelTable& t = modelTables()[r.table];
        QVariantMap changed = values;
        if (changed.isEmpty()) {
            const int count = 1 + int(m_rng() % std::min<qsizetype>(3, t.editable.size()));
            while (changed.size() < count) {
                const QString field = t.editable[int(m_rng() % t.editable.size())];
                changed.insert(field, randomValue(t, field));
            }
        }
        for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
            exec(t.file, QStringLiteral("UPDATE [%1] SET [%2] = ? WHERE [%3] = ?").arg(t.table, it.key(), t.tag),
                 {it.value(), tag});
            r.values.insert(it.key(), it.value());
        }
        return changed;
    }

    // Deletes the record and the rows that belong to it, as the book's delete does.
    void remove(const QString& tag)
    {
        const Record r = state.take(tag);
        const ModelTable& t = modelTables()[r.table];
        for (const QString& child : state.keys()) {
            const Record& c = state[child];
            if (c.parent == tag && modelTables()[c.table].owned)
                remove(child);
        }
        exec(t.file, QStringLiteral("DELETE FROM [%1] WHERE [%2] = ?").arg(t.table, t.tag), {tag});
    }

    [[nodiscard]] QStringList tagsOf(int table) const
    {
        QStringList tags;
        for (auto it = state.cbegin(); it != state.cend(); ++it)
            if (it->table == table)
                tags << it.key();
        return tags;
    }

    // Every row of the file's table that carries a tag, by tag; rows of one tag in a list.
    [[nodiscard]] QMap<QString, QList<QVariantMap>> read(int table) const
    {
        const ModelTable& t = modelTables()[table];
        QMap<QString, QList<QVariantMap>> rows;
        for (const QVariantMap& row :
             testdb::rows(path(t.file), QStringLiteral("SELECT rowid AS model_row, * FROM [%1]").arg(t.table)))
            if (const QString tag = row.value(t.tag.toUpper()).toString(); kTag.match(tag).hasMatch())
                rows[tag] << row;
        return rows;
    }

    [[nodiscard]] QVariant keyOf(int table, const QString& tag, const QString& field) const
    {
        const ModelTable& t = modelTables()[table];
        return query(t.file, QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3] = ?").arg(field, t.table, t.tag), {tag})
            .value(0);
    }

private:
    QVariant randomValue(const ModelTable& t, const QString& field)
    {
        switch (fieldSpec(t, field).adder) {
        case data::FieldAdder::AddBooleanField:
            return m_rng() % 2 == 0;
        case data::FieldAdder::AddDateField:
            return QDate(2026, 1, 1).addDays(m_rng() % 700).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        case data::FieldAdder::AddCurrencyField:
        case data::FieldAdder::AddDoubleField:
            return double(m_rng() % 100000) / 4.0;
        case data::FieldAdder::AddIntegerField:
        case data::FieldAdder::AddLongField:
            return int(m_rng() % 30000);
        default:
            break;
        }
        const int size = fieldSpec(t, field).size;
        if (size == 0 || size >= 7)
            return QStringLiteral("v%1").arg(m_rng() % 100000);
        return size >= 3 ? QStringLiteral("v%1").arg(m_rng() % 100) : QString(QChar(u'A' + int(m_rng() % 26)));
    }
    void exec(DatabaseFile file, const QString& sql, const QVariantList& params) const
    {
        auto db = dao::Engine::instance().openDatabase(path(file));
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute(sql, params)) << sql.toStdString();
    }
    [[nodiscard]] QVariantList query(DatabaseFile file, const QString& sql, const QVariantList& params = {}) const
    {
        const QList<QVariantMap> found = testdb::rows(path(file), sql, params);
        return found.isEmpty() ? QVariantList() : found.front().values();
    }

    QString m_folder;
    std::mt19937& m_rng;
};

constexpr DatabaseFile kFiles[] = {DatabaseFile::Main, DatabaseFile::Contacts, DatabaseFile::Accounts};

// The files as the schema makes them, made once for every sequence to copy.
const QString& emptyFiles()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        for (const DatabaseFile file : kFiles)
            if (!testdb::makeDatabase(dir.filePath(QString::fromLatin1(data::fileSchema(file).defaultFileName)), file))
                return false;
        return true;
    }();
    static const QString path = made ? dir.path() : QString();
    return path;
}

// What the family's files hold after the return, by the model: each side's own changes, a field both changed as the
// user answered, records deleted on the stand-in as ticked.
class Merge
{
public:
    Merge(const State& base, const State& standIn, const State& family, const Answers& answers)
        : m_base(base), m_standIn(standIn), m_family(family), m_answers(answers), m_result(family)
    {
    }

    State result()
    {
        for (auto it = m_standIn.cbegin(); it != m_standIn.cend(); ++it) {
            const QString& tag = it.key();
            const auto was = m_base.constFind(tag);
            if (was == m_base.cend()) {
                bringWhole(tag);
            } else if (!sameValues(was->values, it->values)) {
                if (m_family.contains(tag))
                    merge(tag, *was, *it);
                else
                    bringWhole(tag); // deleted by the family, changed here: back as the stand-in holds it
            }
        }
        for (auto it = m_base.cbegin(); it != m_base.cend(); ++it) {
            const QString& tag = it.key();
            if (m_standIn.contains(tag) || !m_result.contains(tag))
                continue;
            // Deleted on the stand-in; a row deleted with its parent goes as the parent's box says.
            QString named = tag;
            while (!m_base[named].parent.isEmpty() && modelTables()[m_base[named].table].owned &&
                   !m_standIn.contains(m_base[named].parent) && m_base.contains(m_base[named].parent))
                named = m_base[named].parent;
            if (m_answers.tick(named))
                dropWithChildren(tag);
        }
        // A record brought names a record another names only where the family's files hold that one now, and the
        // stand-in still holds it.
        for (const QString& tag : std::as_const(m_brought)) {
            Record& r = m_result[tag];
            if (!r.parent.isEmpty() && !modelTables()[r.table].owned &&
                (!m_result.contains(r.parent) || !m_standIn.contains(r.parent)))
                r.parent.clear();
        }
        return m_result;
    }

    // The records changed on both sides in one field whose question was left for the next start.
    QSet<QString> left;

private:
    void merge(const QString& tag, const Record& base, const Record& mine)
    {
        Record& theirs = m_result[tag];
        QVariantMap written;
        bool clashes = false;
        for (auto it = mine.values.cbegin(); it != mine.values.cend(); ++it) {
            const QVariant b = base.values.value(it.key());
            const QVariant f = m_family[tag].values.value(it.key());
            if (data::sameStoredValue(b, it.value()) || data::sameStoredValue(f, it.value()))
                continue;
            if (data::sameStoredValue(b, f))
                written.insert(it.key(), it.value());
            else {
                clashes = true;
                if (m_answers.clash(tag) == dialogs::Answer::Yes)
                    written.insert(it.key(), it.value());
            }
        }
        if (clashes && m_answers.clash(tag) == dialogs::Answer::Cancel) {
            left << tag;
            return;
        }
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            theirs.values.insert(it.key(), it.value());
    }

    // The stand-in's record as it holds it, with the rows that belong to it, and the record it belongs to where the
    // family's files lost it.
    void bringWhole(const QString& tag)
    {
        if (m_result.contains(tag) && m_family.contains(tag))
            return;
        const Record& r = m_standIn[tag];
        m_result.insert(tag, r);
        m_brought << tag;
        const ModelTable& t = modelTables()[r.table];
        if (!r.parent.isEmpty() && t.owned && !m_result.contains(r.parent))
            bringWhole(r.parent);
        for (auto it = m_standIn.cbegin(); it != m_standIn.cend(); ++it)
            if (it->parent == tag && modelTables()[it->table].owned && !m_result.contains(it.key()))
                bringWhole(it.key());
    }

    void dropWithChildren(const QString& tag)
    {
        m_result.remove(tag);
        for (const QString& child : m_result.keys())
            if (m_result.contains(child) && m_result[child].parent == tag && modelTables()[m_result[child].table].owned)
                dropWithChildren(child);
    }

    const State& m_base;
    const State& m_standIn;
    const State& m_family;
    const Answers& m_answers;
    State m_result;
    QSet<QString> m_brought;
};

struct Figures
{
    int sequences = 0;
    int rounds = 0;
    int edits = 0;
    int returns = 0;
    int stops = 0;
    int writes = 0;
};

// One return as the start makes it: the records named, the list answered, the records brought, and the stand-ins
// forgotten once nothing is left. False when the return reported a problem.
bool returnOnce(const QString& home, const QStringList& standIns, const data::AppGlobals& family, ReturnUser& user,
                QString* problem)
{
    const auto forget = [&] {
        if (!startup::forgetStandInBaseline(home))
            *problem = QStringLiteral("the note was not ended");
        return problem->isEmpty();
    };
    QList<startup::StandInRecord> records = startup::recordsWrittenOnStandIns(home, standIns, family);
    if (records.isEmpty())
        return forget();
    dialogs::ListRequest request;
    for (const startup::StandInRecord& r : records)
        request.items.append({r.name, r.deleted, false});
    const dialogs::ListAnswer answer = user.list(request);
    for (qsizetype i = 0; i < records.size(); ++i)
        records[i].remove = records[i].deleted && answer.checked.value(i);
    if (answer.answer == dialogs::Answer::No)
        return forget();
    if (answer.answer != dialogs::Answer::Yes)
        return true;
    const startup::BringInOutcome outcome = startup::bringInStandInRecords(home, standIns, records, family);
    if (!outcome.problem.isEmpty()) {
        *problem = outcome.problem;
        return false;
    }
    return outcome.left > 0 || forget();
}

// One household over one or two runs on stand-ins, each with its return.
class Sequence
{
public:
    Sequence(quint32 seed, Figures& figures) : m_seed(seed), m_rng(seed), m_figures(figures) {}

    void run()
    {
        ASSERT_TRUE(QDir().mkpath(m_home) && QDir().mkpath(m_familyFolder));
        for (const DatabaseFile file : kFiles) {
            const QString name = QString::fromLatin1(data::fileSchema(file).defaultFileName);
            ASSERT_TRUE(QFile::copy(QDir(emptyFiles()).filePath(name), QDir(m_familyFolder).filePath(name)));
        }
        // The household before the run.
        for (int i = 0; i < 30; ++i)
            m_family.add(int(m_rng() % modelTables().size()), nextTag());
        // The stand-ins: the family's files as they were copied before the run, or new ones.
        m_copied = m_rng() % 5 != 0;
        for (const DatabaseFile file : kFiles) {
            const QString name = QString::fromLatin1(data::fileSchema(file).defaultFileName);
            m_standIns << QDir(m_home).filePath(name);
            ASSERT_TRUE(QFile::copy(QDir(m_copied ? m_familyFolder : emptyFiles()).filePath(name), m_standIns.back()));
        }
        if (m_copied)
            m_standIn.state = m_family.state;
        m_globals = data::appGlobals();
        m_globals.DateDisplay = QStringLiteral("dd/mm/yyyy");
        for (const DatabaseFile file : kFiles)
            m_globals.databasePath(file) = m_family.path(file);

        // A second run on the stand-ins goes on from the notes of the first, or, the first done, from a new note.
        State agreed = m_standIn.state;
        const int rounds = m_rng() % 3 == 0 ? 2 : 1;
        for (int round = 1; round <= rounds; ++round) {
            SCOPED_TRACE(testing::Message() << "run " << round);
            startup::noteStandInBaseline(m_home, m_standIns);
            const QSet<QString> left = playRound(agreed, m_seed * 7 + quint32(round));
            if (testing::Test::HasFailure())
                return;
            ++m_figures.rounds;
            // What the return brought, as the stand-in held it, is what both last agreed on.
            State next = m_standIn.state;
            for (const QString& tag : left)
                next[tag] = agreed[tag];
            agreed = next;
        }
        ++m_figures.sequences;
    }

private:
    QString nextTag() { return QStringLiteral("Tag%1").arg(++m_tags, 4, 10, QChar(u'0')); }

    // Edits on one side: a record is changed at most once on each, so it stays itself in most fields.
    void edit(Side& side, bool mine)
    {
        QSet<QString>& changed = mine ? m_changedHere : m_changedThere;
        const int what = int(m_rng() % 10);
        const QStringList present = side.state.keys();
        if (what < 3 || present.isEmpty()) {
            side.add(int(m_rng() % modelTables().size()), nextTag());
        } else if (what < 8) {
            const QString tag = present[int(m_rng() % present.size())];
            if (changed.contains(tag))
                return;
            changed << tag;
            // Now and then the family makes the change the stand-in made.
            if (!mine && m_changesHere.contains(tag) && m_rng() % 3 == 0)
                side.change(tag, m_changesHere[tag]);
            else if (mine)
                m_changesHere.insert(tag, side.change(tag));
            else
                side.change(tag);
        } else {
            side.remove(present[int(m_rng() % present.size())]);
        }
        ++m_figures.edits;
    }

    // A run's edits on both sides, its return stopped at random writes and done again, and the family's files checked
    // against the model. The records left for a later return.
    QSet<QString> playRound(const State& agreed, quint32 answersSeed)
    {
        const int editsHere = 5 + int(m_rng() % 20);
        const int editsThere = int(m_rng() % 20);
        for (int i = 0; i < editsHere; ++i)
            edit(m_standIn, true);
        for (int i = 0; i < editsThere; ++i)
            edit(m_family, false);
        if (testing::Test::HasFatalFailure())
            return {};

        const Answers answers(answersSeed);
        const dialogs::Answer list = m_rng() % 10 == 0 ? dialogs::Answer::No : dialogs::Answer::Yes;
        Merge merge(agreed, m_standIn.state, m_family.state, answers);
        const State expected = list == dialogs::Answer::No ? m_family.state : merge.result();
        const QSet<QString> left = list == dialogs::Answer::No ? QSet<QString>() : merge.left;
        const auto story = [&](const QString& tag) { return this->story(tag, agreed, expected, answers); };

        QList<QMap<QString, QList<QVariantMap>>> before;
        for (int t = 0; t < modelTables().size(); ++t)
            before << m_family.read(t);

        const int stops = int(m_rng() % 4);
        for (int s = 0; s < stops; ++s) {
            const int stopAt = int(m_rng() % 40);
            const pid_t child = ::fork();
            if (child == 0) {
                int seen = 0;
                startup::setStandInReturnStepHook([&](const QString&) {
                    if (seen++ == stopAt)
                        _exit(3);
                });
                ReturnUser user(answers, list);
                const dialogs::ScopedPrompter scope(user);
                QString problem;
                const bool done = returnOnce(m_home, m_standIns, m_globals, user, &problem);
                if (!done || !user.unexpected.isEmpty())
                    std::fprintf(stderr, "%s\n", qPrintable(problem + u'\n' + user.unexpected.join(u'\n')));
                _exit(done && user.unexpected.isEmpty() ? 0 : 1);
            }
            int status = 0;
            EXPECT_NE(child, -1);
            EXPECT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 1)
                << "the return failed or asked what it should not";
            if (testing::Test::HasFailure())
                return {};
            ++m_figures.returns;
            m_figures.stops += WEXITSTATUS(status) == 3 ? 1 : 0;
        }
        {
            int seen = 0;
            startup::setStandInReturnStepHook([&seen](const QString&) { ++seen; });
            ReturnUser user(answers, list);
            const dialogs::ScopedPrompter scope(user);
            QString problem;
            EXPECT_TRUE(returnOnce(m_home, m_standIns, m_globals, user, &problem)) << problem.toStdString();
            EXPECT_TRUE(user.unexpected.isEmpty()) << user.unexpected.join("\n---\n").toStdString();
            startup::setStandInReturnStepHook({});
            m_figures.writes += seen;
            ++m_figures.returns;
        }

        // Every record once, with the values the merge gives.
        for (int t = 0; t < modelTables().size(); ++t) {
            const ModelTable& table = modelTables()[t];
            const QMap<QString, QList<QVariantMap>> now = m_family.read(t);
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                const QString& tag = it.key();
                const std::string where = table.table.toStdString() + " " + tag.toStdString();
                EXPECT_TRUE(expected.contains(tag)) << where << ": not in the merge" << story(tag);
                EXPECT_EQ(it->size(), 1) << where << ": doubled" << story(tag);
                if (!expected.contains(tag))
                    continue;
                const QVariantMap& row = it->front();
                const Record& r = expected[tag];
                for (auto v = r.values.cbegin(); v != r.values.cend(); ++v)
                    EXPECT_TRUE(data::sameStoredValue(row.value(v.key().toUpper()), v.value()))
                        << where << " " << v.key().toStdString() << ": "
                        << row.value(v.key().toUpper()).toString().toStdString() << " where the merge gives "
                        << v.value().toString().toStdString() << story(tag);
                // A record the return added names its parent's row there; the family's own keep their links.
                if (table.parent >= 0 && !before[t].contains(tag)) {
                    const QVariant link = row.value(table.link.toUpper());
                    if (r.parent.isEmpty()) {
                        EXPECT_TRUE(link.isNull() || link.toLongLong() == 0) << where << ": names a row it did not";
                    } else if (expected.contains(r.parent)) {
                        EXPECT_TRUE(
                            data::sameStoredValue(link, m_family.keyOf(table.parent, r.parent, table.parentKey)))
                            << where << ": names " << link.toString().toStdString() << ", not its parent "
                            << r.parent.toStdString() << story(tag);
                    }
                }
                if (t == Bill) {
                    EXPECT_EQ(row.value("BILLID"), row.value("ID")) << where;
                }
                // What neither the stand-in's changes nor the answers gave stays as the family's files held it.
                if (const auto was = before[t].constFind(tag); was != before[t].cend()) {
                    const QVariantMap& old = was->front();
                    const Record held = m_family.state.value(tag);
                    for (auto c = old.cbegin(); c != old.cend(); ++c) {
                        const bool mayChange = std::ranges::any_of(r.values.keys(), [&](const QString& f) {
                            return f.toUpper() == c.key() &&
                                   !data::sameStoredValue(held.values.value(f), r.values.value(f));
                        });
                        if (!mayChange) {
                            EXPECT_TRUE(data::sameStoredValue(row.value(c.key()), c.value()))
                                << where << " " << c.key().toStdString()
                                << " written: " << c.value().toString().toStdString() << " -> "
                                << row.value(c.key()).toString().toStdString() << story(tag);
                        }
                    }
                }
            }
            for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                if (it->table == t) {
                    EXPECT_TRUE(now.contains(it.key()))
                        << table.table.toStdString() << " " << it.key().toStdString() << ": missing" << story(it.key());
                }
            }
        }
        EXPECT_TRUE(
            testdb::rows(m_family.path(DatabaseFile::Accounts),
                         "SELECT InvoiceNumber FROM tblInvoiceDetails GROUP BY InvoiceNumber HAVING COUNT(*) > 1")
                .isEmpty())
            << "two invoices share a number";

        // Done: the next start names only the records left for it.
        QSet<QString> named;
        QStringList names;
        for (const startup::StandInRecord& r : startup::recordsWrittenOnStandIns(m_home, m_standIns, m_globals)) {
            named << kTag.match(r.name).captured();
            names << r.table + u' ' + r.name;
        }
        EXPECT_EQ(named, left) << names.join(u'\n').toStdString();

        // From here the family's files are as read, the merge carried out.
        m_family.state = expected;
        return left;
    }

    // A record in each state, for a failure's message.
    std::string story(const QString& tag, const State& agreed, const State& expected, const Answers& answers) const
    {
        std::string told;
        using Named = std::pair<const char*, const State*>;
        for (const auto& [name, state] : {Named{"agreed", &agreed}, Named{"stand-in", &m_standIn.state},
                                          Named{"family", &m_family.state}, Named{"merge", &expected}}) {
            told += std::string("\n  ") + name + ": ";
            if (!state->contains(tag)) {
                told += "none";
                continue;
            }
            const Record& r = state->value(tag);
            told += modelTables()[r.table].table.toStdString() + " parent " + r.parent.toStdString();
            for (auto v = r.values.cbegin(); v != r.values.cend(); ++v)
                told += " " + v.key().toStdString() + "=" + v.value().toString().toStdString();
        }
        const QString parent = m_standIn.state.value(tag, m_family.state.value(tag, agreed.value(tag))).parent;
        if (!parent.isEmpty())
            told += "\n  parent " + parent.toStdString() + ": agreed " + (agreed.contains(parent) ? "has" : "lacks") +
                    ", stand-in " + (m_standIn.state.contains(parent) ? "has" : "lacks") + ", family " +
                    (m_family.state.contains(parent) ? "has" : "lacks") + ", merge " +
                    (expected.contains(parent) ? "has" : "lacks") + ", tick " + std::to_string(answers.tick(parent));
        return told + "\n  answers: clash " + std::to_string(int(answers.clash(tag))) + ", tick " +
               std::to_string(answers.tick(tag)) + (m_copied ? "" : ", new stand-ins");
    }

    quint32 m_seed;
    std::mt19937 m_rng;
    Figures& m_figures;
    QTemporaryDir m_root;
    QString m_home = m_root.filePath("home");
    QString m_familyFolder = m_root.filePath("family");
    Side m_family{m_familyFolder, m_rng};
    Side m_standIn{m_home, m_rng};
    QStringList m_standIns;
    data::AppGlobals m_globals;
    bool m_copied = true;
    int m_tags = 0;
    QSet<QString> m_changedHere;
    QSet<QString> m_changedThere;
    QMap<QString, QVariantMap> m_changesHere;
};

class StandInReturnModel : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(emptyFiles().isEmpty()); }
};

// Sequences of random edits on both sides, stops and answers; ZELTO_MODEL_SEQUENCES runs more of them, from
// ZELTO_MODEL_SEED on.
TEST_F(StandInReturnModel, TheFamilysFilesHoldTheMergeWhateverStopsTheReturn)
{
    const int sequences =
        qEnvironmentVariableIsSet("ZELTO_MODEL_SEQUENCES") ? qEnvironmentVariableIntValue("ZELTO_MODEL_SEQUENCES") : 24;
    const quint32 first = quint32(qEnvironmentVariableIntValue("ZELTO_MODEL_SEED"));
    Figures figures;
    for (quint32 seed = first; seed < first + quint32(sequences) && !HasFailure(); ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Sequence(seed, figures).run();
    }
    std::printf("%d sequences of %d runs on stand-ins, %d edits, %d returns (%d stopped at a write), %d writes of "
                "returns done\n",
                figures.sequences, figures.rounds, figures.edits, figures.returns, figures.stops, figures.writes);
}

} // namespace standinmodel
