// The folder store of contacts and tasks at a household's largest size: 20,000 contact cards and 5,000 tasks,
// as another address book and task list would leave them (one item per file). Aims: the whole store listed in
// under 1 s; one card found by its UID in under 1 ms once listed.
#include "platform/pim/PimStore.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContacts = 20000;
constexpr int kTasks = 5000;

QString uidOf(int i)
{
    return QStringLiteral("b3c1%1-7d2e-4f6a-9b8c-0d1e2f3a4b5c").arg(i, 8, 10, QLatin1Char('0'));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qUtf8Printable(path));
}

// A card of the size address books write: names, two addresses of mail, phones, an address, a birthday, a note.
QByteArray contactCard(int i, QRandomGenerator& random)
{
    static const char* const kFirst[] = {"Ann", "Bryn", "Cai", "Dora", "Elin", "Fyn", "Greta", "Hugo"};
    static const char* const kLast[] = {"Ostrander", "Vale", "Quill", "Marsh", "Thorne", "Ames", "Rook", "Lind"};
    const QByteArray first = kFirst[random.bounded(8)];
    const QByteArray last = QByteArray(kLast[random.bounded(8)]) + QByteArray::number(i);
    QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Another Address Book//EN\r\n";
    card += "UID:" + uidOf(i).toUtf8() + "\r\n";
    card += "N:" + last + ";" + first + ";;;\r\nFN:" + first + " " + last + "\r\n";
    card += "EMAIL;TYPE=INTERNET,HOME:" + first.toLower() + "." + last.toLower() + "@example.org\r\n";
    card += "EMAIL;TYPE=INTERNET,WORK:" + last.toLower() + "@firm.example\r\n";
    card += "TEL;TYPE=CELL:+44 7700 9" + QByteArray::number(10000 + i) + "\r\n";
    card += "TEL;TYPE=HOME,VOICE:+44 1632 9" + QByteArray::number(60000 + i) + "\r\n";
    card += "ADR;TYPE=HOME:;;" + QByteArray::number(i % 200) + " Quay Lane;Portwick;;PW1 2AB;United Kingdom\r\n";
    card += "ORG:Harbour Rope & Sail Ltd;Rigging\r\nBDAY:1961-04-23\r\n";
    card += "NOTE:Met at the harbour festival\\, likes sailing\\; a longer note that an address book folds ont\r\n"
            " o a second line when it writes it.\r\n";
    card += "CATEGORIES:Family,Sailing\r\nREV:20240301T101500Z\r\nEND:VCARD\r\n";
    return card;
}

QByteArray taskFile(int i)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Another Task List//EN\r\nBEGIN:VTODO\r\nUID:task-" +
           QByteArray::number(i) + "\r\nDTSTAMP:20240301T101500Z\r\nLAST-MODIFIED:20240301T101500Z\r\nSUMMARY:Task " +
           QByteArray::number(i) + " mend the gate\r\nPRIORITY:" + QByteArray::number(i % 10) +
           "\r\nSTATUS:" + (i % 3 == 0 ? "COMPLETED" : "NEEDS-ACTION") + "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
}

// The store, made once for every benchmark of the run.
const QString& storeRoot()
{
    static QTemporaryDir dir;
    static const QString root = [] {
        QRandomGenerator random(17);
        const QDir base(dir.path());
        base.mkpath(QStringLiteral("Contacts"));
        base.mkpath(QStringLiteral("Tasks"));
        for (int i = 0; i < kContacts; ++i)
            writeFile(base.filePath(QStringLiteral("Contacts/%1.vcf").arg(uidOf(i))), contactCard(i, random));
        for (int i = 0; i < kTasks; ++i)
            writeFile(base.filePath(QStringLiteral("Tasks/task-%1.ics").arg(i)), taskFile(i));
        return dir.path();
    }();
    return root;
}

void BM_ListContactsAndTasks(benchmark::State& state)
{
    const QString& root = storeRoot();
    for (auto _ : state) {
        platform::pim::PimStore store(root);
        const qsizetype contacts = store.listContacts().size();
        const qsizetype tasks = store.listTasks().size();
        if (contacts != kContacts || tasks != kTasks)
            state.SkipWithError("the store lists the wrong number of items");
        benchmark::DoNotOptimize(contacts + tasks);
    }
}
BENCHMARK(BM_ListContactsAndTasks)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ContactByUidOnceListed(benchmark::State& state)
{
    platform::pim::PimStore store(storeRoot());
    (void)store.listContacts();
    QRandomGenerator random(3);
    for (auto _ : state) {
        const auto found = store.contact(uidOf(int(random.bounded(kContacts))));
        if (!found)
            state.SkipWithError("a listed card was not found");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ContactByUidOnceListed)->Unit(benchmark::kMicrosecond);

// Showing one contact without listing: the card lies in the file named by its UID.
void BM_FindContactByUidUnlisted(benchmark::State& state)
{
    const QString& root = storeRoot();
    QRandomGenerator random(5);
    for (auto _ : state) {
        platform::pim::PimStore store(root);
        const auto found = store.findContact(uidOf(int(random.bounded(kContacts))));
        if (!found)
            state.SkipWithError("the card was not found");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindContactByUidUnlisted)->Unit(benchmark::kMicrosecond);

} // namespace
