// The contacts window on a book of 20,000 contacts (a tenth firms with contact persons, some categories hidden):
// - the window opened, shown and painted once, as the user waits for it, and Save after a category change with
//   its repaint (aim 100 ms each); its first opening in a run, on the contact halfway down the book that a search
//   found, to the window's last paint, also on a book of 100,000 (aims 100 ms at 20,000, 150 ms at 100,000);
// - the tree fill of each view (aim under 100 ms): a change of view builds from the rows the window read last, a
//   fill after a save reads them again;
// - a reposition to another contact, without pictures (aim under 20 ms);
// - one search keystroke (aim under 10 ms);
// - the repair, the merge of an import's duplicates and the birthday transfer (aim under 1 s each).
#include "EarlierBuilds.h"
#include "PaintCount.h"
#include "SchemaFile.h"
#include "common/DbValues.h"
#include "contacts/ContactForms.h"
#include "contacts/ContactMaintenance.h"
#include "contacts/ContactTree.h"
#include "contacts/frmContacts.h"
#include "data/Globals.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

class Contacts
{
public:
    explicit Contacts(int count)
    {
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("CONTACTS.MDB"));
        auto db = benchdata::createProgramFile(path, data::DatabaseFile::Contacts);
        QRandomGenerator random(7);
        static const char* const kSyllables[] = {"ab",  "ber", "cor", "dan", "el",  "fos", "gar", "hol",  "in",
                                                 "jor", "kel", "lin", "mor", "nor", "os",  "pel", "quin", "ros",
                                                 "sto", "tur", "ul",  "van", "wil", "xan", "yor", "zel"};
        if (!db->beginTrans())
            qFatal("cannot write %s", qUtf8Printable(path));
        for (int i = 0; i < count; ++i) {
            QString last;
            for (int s = 0; s < 3; ++s)
                last += QLatin1String(kSyllables[random.bounded(26)]);
            last = last.toUpper();
            const QString first = QStringLiteral("Name%1").arg(i % 300);
            const bool firm = i % 10 == 0;
            const QString company = firm ? QStringLiteral("FIRM %1").arg(i % 500) : QString();
            const QString sort = firm ? company : last + QStringLiteral(", ") + first;
            const QString town = QStringLiteral("Town %1").arg(random.bounded(400));
            if (!db->execute(QStringLiteral("INSERT INTO [Contacts] ([SORTNAME],[Fullname],[LastName],[FirstName],"
                                            "[CompanyName],[Contact],[Private],[Category],[Invisible],[NewImport],"
                                            "[HomeAddressCity],[HomeAddressState],[HomeAddressCountry],"
                                            "[BusinessAddressCity],[MailingAddressCity],[Body]) "
                                            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                             {sort, sort, firm ? company : last, first, company,
                              firm ? QStringLiteral("%1 %2").arg(first, last) : QString(), !firm,
                              QStringLiteral("Group %1").arg(i % 30), i % 97 == 0, i % 50 == 0 ? 1 : 0, town,
                              QStringLiteral("Shire %1").arg(i % 12), QStringLiteral("Country %1").arg(i % 5),
                              firm ? town : QString(), town, QStringLiteral("Met at the fair. ").repeated(5)}))
                qFatal("insert failed");
        }
        if (!db->commitTrans())
            qFatal("commit failed");
        // The order keys as the program's readings leave them: each contact is keyed at the first list after its
        // write, so a book in use has them, and a window's first opening does not fill them for the whole book.
        if (!benchdata::prepareContactOrder(*db))
            qFatal("the contacts' order keys were not made");
    }

    void use() const
    {
        data::appGlobals().ContactsDBPath = QDir(m_dir.path()).filePath(QStringLiteral("CONTACTS.MDB"));
        data::appGlobals().IniPath = QDir(m_dir.path()).filePath(QStringLiteral("zeltoreminder.ini"));
    }

private:
    QTemporaryDir m_dir;
};

// The book of 20,000 contacts, or of `count`.
void useContacts(int count = 20000)
{
    if (count == 20000) {
        static const Contacts book(count);
        book.use();
        return;
    }
    static const Contacts large(count);
    large.use();
}

void BM_ContactTreeFill20000(benchmark::State& state)
{
    useContacts();
    const auto view = static_cast<contacts::ContactView>(state.range(0));
    contacts::frmContacts form;
    for (auto _ : state) {
        form.setView(view);
        benchmark::DoNotOptimize(form.tree()->model()->rowCount());
    }
}
BENCHMARK(BM_ContactTreeFill20000)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// What the user waits for when the window opens: the form made, shown and painted on the first contact. The
// first paint comes with the events that follow the show and paints the whole window once; a grab afterwards
// would paint all of it a second time, which the user does not wait for.
void BM_ContactFormOpenPainted20000(benchmark::State& state)
{
    useContacts();
    for (auto _ : state) {
        contacts::frmContacts form;
        PaintCount window;
        PaintCount tree;
        form.installEventFilter(&window);
        form.tree()->viewport()->installEventFilter(&tree);
        form.show();
        QCoreApplication::processEvents();
        if (window.paints != 1 || tree.paints != 1) {
            state.SkipWithError("the window was not painted once");
            break;
        }
    }
}
BENCHMARK(BM_ContactFormOpenPainted20000)->Unit(benchmark::kMillisecond);

// The contact a search in the main window finds halfway down the book: the one the window is opened on.
qint64 middleContact()
{
    auto db = common::db::open(data::appGlobals().ContactsDBPath);
    if (!db)
        return 0;
    auto rows = db->openRecordset(QStringLiteral("SELECT [ID] FROM [Contacts] WHERE [INVISIBLE]=0 ORDER BY [SORTNAME],"
                                                 "[ID] LIMIT 1 OFFSET (SELECT COUNT(*)/2 FROM [Contacts])"),
                                  dao::RecordsetType::Snapshot);
    return rows && rows->recordCount() == 1 && rows->moveFirst() ? rows->value(0).valueOr(QVariant()).toLongLong() : 0;
}

// The window's first opening in the run, as after a start: nothing of the book read before, no form made before.
// It opens as the main window opens it on the contact a search found there, halfway down the book: through the
// program's opener (contacts::openContact), made on that contact, shown, and timed to its last paint (the last paint
// of any of its widgets before a quiet of 1 s), the first paint and the paints after it beside it. Only one
// opening is timed, and only the first in a process is one, so run the program once per figure with a filter naming
// one of them (--benchmark_filter=FirstOpenPainted100000). The book's file is written in this process, so the file
// is in the system's cache, as on a machine in use.
void firstOpenPainted(benchmark::State& state, int contacts)
{
    useContacts(contacts);
    const qint64 found = middleContact();
    // The started program's main window has loaded the fonts and the style already.
    QTableWidget started(20, 4);
    started.setItem(0, 0, new QTableWidgetItem(QStringLiteral("Main window")));
    started.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        common::RecordFormContext context;
        context.showModal = [&](QDialog& dialog) {
            auto& form = static_cast<contacts::frmContacts&>(dialog);
            LastPaint painted(form, clock);
            form.show();
            QCoreApplication::processEvents();
            const double firstMs = static_cast<double>(painted.firstNs) / 1e6;
            const int firstPaints = painted.paints;
            if (found == 0 || form.navigator().currentKey() != found)
                state.SkipWithError("the window was not opened on the contact found");
            // The window finished: whatever it reads or draws after the first paint is waited for (an earlier
            // build read a long book's tree in passes after it, up to half a second without a paint, then drew it).
            const double lastMs = painted.waitForQuiet(1000);
            if (firstPaints < 1 || lastMs < 0)
                state.SkipWithError("the window was not painted");
            state.SetIterationTime(lastMs / 1e3);
            state.counters["first_paint_ms"] = firstMs;
            state.counters["paints_after"] = painted.paints - firstPaints;
            if (form.tree()->currentIndex().data(Qt::DisplayRole).toString().isEmpty())
                state.SkipWithError("the tree does not show the contact found");
        };
        (void)contacts::openContact(context, found);
    }
}

void BM_ContactFormFirstOpenPainted20000(benchmark::State& state)
{
    firstOpenPainted(state, 20000);
}
BENCHMARK(BM_ContactFormFirstOpenPainted20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The same on a book of 100,000 contacts (aim 150 ms).
void BM_ContactFormFirstOpenPainted100000(benchmark::State& state)
{
    firstOpenPainted(state, 100000);
}
BENCHMARK(BM_ContactFormFirstOpenPainted100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The window opened again after an edit was saved and the window closed: the book changed since the last read.
void BM_ContactFormOpenAfterSave20000(benchmark::State& state)
{
    useContacts();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            contacts::frmContacts form;
            form.navigator().setValue(QStringLiteral("Hobby"), QString::number(++n));
            if (!form.navigator().updateRecord().ok())
                state.SkipWithError("write failed");
        }
        state.ResumeTiming();
        contacts::frmContacts form;
        PaintCount window;
        form.installEventFilter(&window);
        form.show();
        QCoreApplication::processEvents();
        if (window.paints != 1)
            state.SkipWithError("the window was not painted once");
    }
}
BENCHMARK(BM_ContactFormOpenAfterSave20000)->Unit(benchmark::kMillisecond);

// Save after the category of the shown contact changed: the row written, the tree and the lists filled again,
// the window painted.
void BM_ContactSaveAfterCategoryChange20000(benchmark::State& state)
{
    useContacts();
    contacts::frmContacts form;
    form.show();
    QCoreApplication::processEvents();
    auto* category = form.findChild<QComboBox*>(QStringLiteral("cboCategory"));
    if (!category) {
        state.SkipWithError("no category box");
        return;
    }
    PaintCount tree;
    form.tree()->viewport()->installEventFilter(&tree);
    int n = 0;
    for (auto _ : state) {
        category->setCurrentText(QStringLiteral("Group %1").arg(++n % 30));
        form.Save();
        QCoreApplication::processEvents();
    }
    if (tree.paints < state.iterations())
        state.SkipWithError("the tree was not repainted at each Save");
}
BENCHMARK(BM_ContactSaveAfterCategoryChange20000)->Unit(benchmark::kMillisecond);

// The fill after a save: the contact is written, so the tree reads the contacts again.
void BM_ContactTreeFillAfterSave20000(benchmark::State& state)
{
    useContacts();
    const auto view = static_cast<contacts::ContactView>(state.range(0));
    contacts::frmContacts form;
    form.setView(view);
    int n = 0;
    for (auto _ : state) {
        form.navigator().setValue(QStringLiteral("Hobby"), QString::number(++n));
        if (!form.navigator().updateRecord().ok())
            state.SkipWithError("write failed");
        form.FillContactsTree();
    }
}
BENCHMARK(BM_ContactTreeFillAfterSave20000)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

void BM_ContactTreeBuildOnly20000(benchmark::State& state)
{
    useContacts();
    const auto view = static_cast<contacts::ContactView>(state.range(0));
    const contacts::ContactRowsRead read = contacts::ReadVisibleContacts(data::appGlobals().ContactsDBPath);
    for (auto _ : state)
        benchmark::DoNotOptimize(contacts::BuildContactTree(read.rows, view));
}
BENCHMARK(BM_ContactTreeBuildOnly20000)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

void BM_ContactTreeReadOnly20000(benchmark::State& state)
{
    useContacts();
    for (auto _ : state)
        benchmark::DoNotOptimize(contacts::ReadVisibleContacts(data::appGlobals().ContactsDBPath).rows.size());
}
BENCHMARK(BM_ContactTreeReadOnly20000)->Unit(benchmark::kMillisecond);

void BM_ContactReposition(benchmark::State& state)
{
    useContacts();
    contacts::frmContacts form;
    int position = 0;
    for (auto _ : state) {
        position = (position + 7919) % form.navigator().recordCount();
        form.navigator().moveTo(position);
    }
}
BENCHMARK(BM_ContactReposition)->Unit(benchmark::kMillisecond);

void BM_ContactSearchKeystroke(benchmark::State& state)
{
    useContacts();
    contacts::frmContacts form;
    static const char* const kTexts[] = {"zel", "m", "quinros", "ab"};
    std::size_t i = 0;
    for (auto _ : state)
        form.search(QString::fromLatin1(kTexts[i++ % 4]));
}
BENCHMARK(BM_ContactSearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// ---- The maintenance runs on 20,000 contacts (aim under 1 s each, in one transaction) ----

// A book of 20,000 contacts with birthdays, every tenth an Outlook import with a duplicate of the same name.
class MaintenanceBook
{
public:
    MaintenanceBook()
    {
        m_contacts = QDir(m_dir.path()).filePath(QStringLiteral("MASTER.MDB"));
        m_data = QDir(m_dir.path()).filePath(QStringLiteral("ZELTO.MDB"));
        if (!benchdata::createSchemaFile(m_data, data::DatabaseFile::Main))
            qFatal("cannot create the diary");
        auto db = benchdata::createSchemaFile(m_contacts, data::DatabaseFile::Contacts);
        if (!db || !db->beginTrans())
            qFatal("cannot write the book");
        for (int i = 0; i < 20000; ++i) {
            const bool imported = i % 10 == 0;
            // The import (i % 10 == 0) and the next row share a name; the others are unique.
            const QString last = i % 10 <= 1 ? QStringLiteral("person%1").arg(i / 10)
                                             : QStringLiteral("person%1x%2").arg(i / 10).arg(i % 10);
            if (!db->execute(QStringLiteral("INSERT INTO [Contacts] ([SORTNAME],[LastName],[FirstName],[Private],"
                                            "[Invisible],[Birthday],[DOBOTHERNAME],[DOBSURNAME],[ENTRYID],"
                                            "[LASTMODIFICATIONTIME],[NOTES]) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                             {last.toUpper() + QStringLiteral(", Al"), last, QStringLiteral("Al"), true, false,
                              QStringLiteral("01/02/1990"), QStringLiteral("Al"), last,
                              imported ? QStringLiteral("E%1").arg(i) : QString(),
                              imported ? QStringLiteral("2024") : QString(), QStringLiteral("note %1").arg(i)}))
                qFatal("insert failed");
        }
        if (!db->commitTrans())
            qFatal("commit failed");
    }
    // A fresh copy of the book for one run.
    QString copy()
    {
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("CONTACTS.MDB"));
        QFile::remove(path);
        QFile::remove(QDir(m_dir.path()).filePath(QStringLiteral("CONTACTS.BAK")));
        if (!QFile::copy(m_contacts, path))
            qFatal("copy failed");
        return path;
    }
    QString data() const { return m_data; }

private:
    QTemporaryDir m_dir;
    QString m_contacts;
    QString m_data;
};

MaintenanceBook& maintenanceBook()
{
    static MaintenanceBook book;
    return book;
}

template <typename Run> void maintenanceRun(benchmark::State& state, Run run)
{
    MaintenanceBook& book = maintenanceBook();
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = book.copy();
        state.ResumeTiming();
        if (!run(path, book.data()).ok())
            state.SkipWithError("the run failed");
    }
}

void BM_ContactRepair20000(benchmark::State& state)
{
    maintenanceRun(state, [](const QString& path, const QString&) {
        return contacts::RepairContacts(path, true, QStringLiteral("dd/mm/yyyy"));
    });
}
BENCHMARK(BM_ContactRepair20000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ContactMerge20000(benchmark::State& state)
{
    maintenanceRun(state, [](const QString& path, const QString&) { return contacts::RemoveDuplicateContacts(path); });
}
BENCHMARK(BM_ContactMerge20000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ContactBirthdayTransfer20000(benchmark::State& state)
{
    maintenanceRun(state, [](const QString& path, const QString& diary) {
        return contacts::TransferBirthdays(path, diary, contacts::BirthdayNameOrder::LastNameFirst);
    });
}
BENCHMARK(BM_ContactBirthdayTransfer20000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
