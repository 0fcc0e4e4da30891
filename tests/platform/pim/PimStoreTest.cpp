#include "platform/pim/PimStore.h"

#include "platform/VbRuntime.h"
#include "platform/pim/DeletedCards.h"
#include "support/FileSizeLimit.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::pim::DefaultFolder;
using platform::pim::PimStore;
using platform::pim::VCard;

class PimStoreTest : public ::testing::Test
{
protected:
    QString path(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }

    void put(const QString& relative, const QByteArray& bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).absolutePath()));
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray card(const QString& fn, const QString& uid = {})
    {
        QByteArray bytes = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + fn.toUtf8() + "\r\n";
        if (!uid.isEmpty())
            bytes += "UID:" + uid.toUtf8() + "\r\n";
        return bytes + "END:VCARD\r\n";
    }

    static QStringList names(const QList<platform::pim::StoredContact>& contacts)
    {
        QStringList out;
        for (const auto& c : contacts)
            out << c.card.formattedName();
        return out;
    }

    QTemporaryDir m_dir;
};

TEST_F(PimStoreTest, ListingFollowsTheFolderRules)
{
    put("Contacts/b.vcf", card("Bea", "uid-b"));
    put("Contacts/a.vcf", card("Abe")); // no UID: its entry id is the file's name
    put("Contacts/notes.txt", card("Not a card file"));
    put("Contacts/Family/c.vcf", card("Cy", "uid-c"));
    put("Contacts/Family/Old/d.vcf", card("Too deep", "uid-d"));
    put("Deleted Items/e.vcf", card("Deleted", "uid-e"));
    put("deleted items/Sub/f.vcf", card("Under deleted", "uid-f"));
    put("Work/g.vcf", card("Gil", "uid-b") + "BEGIN:VCARD\r\nFN:Club\r\nKIND:group\r\nEND:VCARD\r\n");
    put("Work/h.vcf", "not a vcard at all");

    PimStore store(m_dir.path());
    ASSERT_TRUE(store.isSetUp());
    EXPECT_EQ(store.contactFolders(), (QStringList{path("Contacts"), path("Contacts/Family"), path("Work")}));
    const auto& contacts = store.listContacts();
    EXPECT_EQ(names(contacts), (QStringList{"Abe", "Bea", "Cy", "Gil"}));
    EXPECT_EQ(contacts.front().entryId, "a");

    // Two files with one UID: the first listed wins.
    ASSERT_TRUE(store.contact("uid-b"));
    EXPECT_EQ(store.contact("uid-b")->card.formattedName(), "Bea");
    EXPECT_EQ(store.contact("a")->file, path("Contacts/a.vcf"));
    EXPECT_FALSE(store.contact("uid-d"));
    EXPECT_FALSE(store.contact("uid-e"));
    EXPECT_FALSE(store.contact(""));
}

TEST_F(PimStoreTest, AStoreThatIsNotSetUpListsNothing)
{
    for (const QString& root : {QString(), path("missing")}) {
        PimStore store(root);
        EXPECT_FALSE(store.isSetUp());
        EXPECT_TRUE(store.listContacts().isEmpty());
        EXPECT_TRUE(store.listTasks().isEmpty());
    }
    VCard card;
    card.set(platform::pim::Property::fromText("FN", "Nobody"));
    PimStore unset{QString()};
    EXPECT_TRUE(unset.writeContact(card).isEmpty());
    EXPECT_FALSE(unset.lastError().isEmpty());
}

TEST_F(PimStoreTest, WrittenItemsArePrivateFilesNamedByTheirUid)
{
    PimStore store(path("fresh/store"));
    VCard card;
    card.set(platform::pim::Property::fromText("FN", "Dot Quill"));
    const QDateTime now(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC);
    const QString file = store.writeContact(card, {}, now);
    ASSERT_FALSE(file.isEmpty()) << store.lastError().toStdString();
    EXPECT_EQ(card.uid().size(), 36);
    EXPECT_EQ(file, QDir(store.folderPath(DefaultFolder::Contacts)).filePath(card.uid() + ".vcf"));
    EXPECT_EQ(card.text("REV"), "20240229T235958Z");
    EXPECT_EQ(QFileInfo(file).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_FALSE(QFileInfo(store.folderPath(DefaultFolder::Contacts)).permissions() & QFileDevice::ReadOther);

    // The same card again replaces its file; a UID with a "/" stays inside the folder.
    card.set(platform::pim::Property::fromText("FN", "Dot Quill-Ames"));
    EXPECT_EQ(store.writeContact(card, {}, now), file);
    VCard odd;
    odd.set(platform::pim::Property::fromText("UID", "../../escape"));
    const QString oddFile = store.writeContact(odd, {}, now);
    EXPECT_EQ(QFileInfo(oddFile).absolutePath(), store.folderPath(DefaultFolder::Contacts));

    const auto& listed = store.listContacts();
    ASSERT_EQ(listed.size(), 2);
    ASSERT_TRUE(store.findContact(card.uid()));
    EXPECT_EQ(store.findContact(card.uid())->card.formattedName(), "Dot Quill-Ames");
    EXPECT_EQ(store.findContact("../../escape")->file, oddFile);

    platform::pim::Task task;
    task.summary = QStringLiteral("Mend the gate");
    const QString taskFile = store.writeTask(task, now);
    ASSERT_FALSE(taskFile.isEmpty());
    const auto tasks = store.listTasks();
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks.front().task, task);
    EXPECT_EQ(tasks.front().file, taskFile);
}

TEST_F(PimStoreTest, ABatchOfCardsArrivesWholeAtItsEnd)
{
    PimStore store(path("batch/store"));
    const QDateTime now(QDate(2025, 3, 1), QTime(12, 0, 0), Qt::UTC);
    const auto named = [](const QString& fn) {
        VCard card;
        card.set(platform::pim::Property::fromText("FN", fn));
        return card;
    };
    store.beginBatch();
    QStringList files;
    for (const QString& fn : {QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Cy")}) {
        VCard card = named(fn);
        files << store.writeContact(card, {}, now);
        ASSERT_FALSE(files.back().isEmpty()) << store.lastError().toStdString();
    }
    // Until the batch ends the cards wait in hidden files: nothing half-written is listed.
    EXPECT_TRUE(store.listContacts().isEmpty());
    EXPECT_FALSE(QFile::exists(files.at(0)));
    // A card taken back during the batch never arrives.
    EXPECT_TRUE(store.removeItem(files.at(1)));
    ASSERT_TRUE(store.endBatch()) << store.lastError().toStdString();
    QStringList shown = names(store.listContacts());
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Ann", "Cy"}));
    EXPECT_TRUE(QFile::exists(files.at(0)));
    EXPECT_FALSE(QFile::exists(files.at(1)));
    EXPECT_EQ(QFileInfo(files.at(2)).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // No hidden file is left behind; a write after the batch is an ordinary one again.
    const QDir folder(store.folderPath(DefaultFolder::Contacts));
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 2);
    VCard late = named(QStringLiteral("Di"));
    EXPECT_TRUE(QFile::exists(store.writeContact(late, {}, now)));
    EXPECT_TRUE(store.endBatch()); // an empty batch ends at once
}

// Cards written apart from the store (on a run's other threads) wait under the batch's mark and join the batch only
// when taken: one dropped untaken, or never written for a full disk, leaves no file; those taken arrive at the end.
TEST_F(PimStoreTest, CardsWrittenApartJoinTheBatchOnlyWhenTaken)
{
    PimStore store(path("apart/store"));
    const QDateTime now(QDate(2025, 3, 1), QTime(12, 0, 30, 400), Qt::UTC);
    EXPECT_FALSE(store.newContactPlace()) << "only a batch has a place for cards written apart";
    const QString mark = platform::pim::newBatchMark();
    store.beginBatch(mark);
    const auto place = store.newContactPlace();
    ASSERT_TRUE(place) << store.lastError().toStdString();
    const QDir folder(store.folderPath(DefaultFolder::Contacts));
    EXPECT_EQ(QDir(place->folder), folder);
    const auto named = [&now](const QString& fn, const QString& note = {}) {
        VCard card;
        card.set(platform::pim::Property::fromText("FN", fn));
        if (!note.isEmpty())
            card.set(platform::pim::Property::fromText("NOTE", note));
        QByteArray bytes = PimStore::newContactBytes(card, now);
        return std::pair(card, bytes);
    };
    auto [ann, annBytes] = named(QStringLiteral("Ann"));
    platform::pim::WaitingContact annFile = PimStore::writeNewContact(ann, annBytes, *place);
    ASSERT_TRUE(annFile.error().isEmpty()) << annFile.error().toStdString();
    EXPECT_EQ(
        folder.entryList({QStringLiteral(".*.") + mark + QStringLiteral(".part")}, QDir::Files | QDir::Hidden).size(),
        1);
    {
        auto [bo, boBytes] = named(QStringLiteral("Bo"));
        const platform::pim::WaitingContact dropped = PimStore::writeNewContact(bo, boBytes, *place);
        ASSERT_TRUE(dropped.error().isEmpty());
    }
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 1) << "a card dropped untaken is removed";
    auto [cy, cyBytes] = named(QStringLiteral("Cy"), QString(20000, u'x'));
    platform::pim::WaitingContact cyFile;
    {
        const testsupport::FileSizeLimit limit(4096);
        cyFile = PimStore::writeNewContact(cy, cyBytes, *place);
    }
    EXPECT_FALSE(store.takeNewContact(cy, cyFile, now));
    EXPECT_EQ(store.lastError(), QStringLiteral("Disk full."));
    const auto taken = store.takeNewContact(ann, annFile, now);
    ASSERT_TRUE(taken) << store.lastError().toStdString();
    EXPECT_EQ(taken->entryId, ann.uid());
    EXPECT_EQ(taken->modified, QDateTime(QDate(2025, 3, 1), QTime(12, 0, 30), Qt::UTC));
    EXPECT_FALSE(QFile::exists(taken->file)) << "it waits until the batch ends";
    ASSERT_TRUE(store.endBatch()) << store.lastError().toStdString();
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(taken->file).fileName()});
    QFile arrived(taken->file);
    ASSERT_TRUE(arrived.open(QIODevice::ReadOnly));
    EXPECT_EQ(arrived.readAll(), annBytes);
    EXPECT_EQ(names(store.listContacts()), QStringList{QStringLiteral("Ann")});
}

// A batch that fails part way (one item's name taken by a folder) leaves every card that was there before as it was,
// whether the batch rewrote it or not, takes away only the cards it made, and leaves nothing hidden behind. Run over
// several batches, so the failing item falls before, among and after the others.
TEST_F(PimStoreTest, ABatchThatFailsPartWayPutsEveryEarlierCardBack)
{
    const QDateTime now(QDate(2025, 3, 1), QTime(12, 0, 0), Qt::UTC);
    for (int blocked = 0; blocked < 6; ++blocked) {
        SCOPED_TRACE(blocked);
        const QString root = path(QStringLiteral("failing%1/store").arg(blocked));
        QHash<QString, QByteArray> before;
        for (int i = 0; i < 4; ++i) {
            const QString name = QStringLiteral("Contacts/other-tool-%1.vcf").arg(i);
            put(QStringLiteral("failing%1/store/").arg(blocked) + name,
                card(QStringLiteral("Old %1").arg(i), QStringLiteral("old-%1").arg(i)));
            before.insert(QDir(root).filePath(name),
                          card(QStringLiteral("Old %1").arg(i), QStringLiteral("old-%1").arg(i)));
        }
        ASSERT_TRUE(QDir().mkpath(QDir(root).filePath(QStringLiteral("Contacts/blocked-%1.vcf").arg(blocked))));
        PimStore store(root);
        store.beginBatch();
        QStringList made;
        for (int i = 0; i < 6; ++i) {
            if (i < 4) {
                const QString file = QDir(root).filePath(QStringLiteral("Contacts/other-tool-%1.vcf").arg(i));
                const auto rewritten = store.rewriteContact(
                    file, QStringLiteral("old-%1").arg(i),
                    [](const VCard&) {
                        return QList<platform::pim::CardEdit>{platform::pim::CardEdit{
                            platform::pim::CardEdit::Append, -1, platform::pim::Property::fromText("NOTE", "new")}};
                    },
                    now);
                ASSERT_TRUE(rewritten) << store.lastError().toStdString();
            }
            VCard fresh;
            fresh.set(platform::pim::Property::fromText("FN", QStringLiteral("New %1").arg(i)));
            fresh.set(platform::pim::Property::fromText("UID", i == blocked ? QStringLiteral("blocked-%1").arg(blocked)
                                                                            : QStringLiteral("new-%1").arg(i)));
            made << store.writeContact(fresh, {}, now);
            ASSERT_FALSE(made.back().isEmpty()) << store.lastError().toStdString();
        }
        EXPECT_FALSE(store.endBatch());
        EXPECT_FALSE(store.lastError().isEmpty());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QFile f(it.key());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << it.key().toStdString();
            EXPECT_EQ(f.readAll(), it.value()) << it.key().toStdString();
        }
        for (const QString& file : std::as_const(made))
            EXPECT_FALSE(QFileInfo(file).isFile()) << file.toStdString();
        QStringList left = QDir(QDir(root).filePath("Contacts")).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        EXPECT_EQ(left, (QStringList{"other-tool-0.vcf", "other-tool-1.vcf", "other-tool-2.vcf", "other-tool-3.vcf"}));
    }
}

// A full disk is named in the words the other exports use, for a single card and for a batch, and nothing is left.
TEST_F(PimStoreTest, AFullDiskIsSaidAsDiskFull)
{
    PimStore store(path("full/store"));
    VCard first;
    first.set(platform::pim::Property::fromText("FN", "Ann"));
    ASSERT_FALSE(store.writeContact(first).isEmpty()) << "the folder is made before the disk fills";
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch);
        VCard card;
        card.set(platform::pim::Property::fromText("FN", "Bo"));
        card.set(platform::pim::Property::fromText("NOTE", QString(20000, u'x')));
        if (batch)
            store.beginBatch();
        QString written;
        {
            const testsupport::FileSizeLimit limit(4096);
            written = store.writeContact(card);
        }
        EXPECT_TRUE(written.isEmpty());
        EXPECT_EQ(store.lastError(), QStringLiteral("Disk full."));
        if (batch)
            store.dropBatch();
        EXPECT_EQ(QDir(store.folderPath(DefaultFolder::Contacts)).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

// Deleting a contact's card removes its own plain file and nothing else: not a link's target, not a file that holds
// other cards too, not a file outside the store.
TEST_F(PimStoreTest, RemovingACardTouchesOnlyItsOwnFile)
{
    PimStore store(path("rm/store"));
    VCard own;
    own.set(platform::pim::Property::fromText("FN", "Ann"));
    const auto ann = store.createContact(own);
    ASSERT_TRUE(ann.has_value()) << store.lastError().toStdString();
    const QString folder = store.folderPath(DefaultFolder::Contacts);
    put("rm/store/Contacts/two.vcf", card("Bo", "bo-1") + card("Cy", "cy-2"));
    put("rm/outside.vcf", card("Di", "di-3"));
    ASSERT_TRUE(QFile::link(ann->file, QDir(folder).filePath("link.vcf")));
    struct Case
    {
        platform::pim::StoredContact contact;
        bool removed;
    };
    const Case cases[] = {
        {{QDir(folder).filePath("link.vcf"), "link", {}}, false},
        {{QDir(folder).filePath("two.vcf"), "bo-1", {}}, false},
        {{path("rm/outside.vcf"), "di-3", {}}, false},
        {{ann->file, ann->entryId, {}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contact.file.toStdString());
        EXPECT_EQ(store.removeContact(c.contact), c.removed) << store.lastError().toStdString();
        EXPECT_EQ(QFileInfo(c.contact.file).isSymLink() || QFile::exists(c.contact.file), !c.removed);
    }
    EXPECT_TRUE(QFile::exists(path("rm/store/Contacts/two.vcf")));
    EXPECT_TRUE(QFile::exists(path("rm/outside.vcf")));
}

// The list of cards deleted here takes lines from two writers, and is never written or read through a link.
TEST_F(PimStoreTest, TheDeletedCardsListAppendsAndFollowsNoLink)
{
    const QString list = platform::pim::deletedCardsFile(path("CONTACTS.MDB"));
    EXPECT_EQ(QFileInfo(list).fileName(), "CONTACTS-DELETED-CARDS.TXT");
    EXPECT_TRUE(platform::pim::readDeletedCards(list).isEmpty());
    ASSERT_TRUE(platform::pim::recordDeletedCard(list, "a-1"));
    ASSERT_TRUE(platform::pim::recordDeletedCard(list, "b-2"));
    EXPECT_EQ(platform::pim::readDeletedCards(list), QSet<QString>({"a-1", "b-2"}));
    EXPECT_EQ(QFileInfo(list).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    put("profile", "mine\n");
    const QString planted = platform::pim::deletedCardsFile(path("sub/CONTACTS.MDB"));
    ASSERT_TRUE(QDir().mkpath(path("sub")));
    ASSERT_TRUE(QFile::link(path("profile"), planted));
    EXPECT_FALSE(platform::pim::recordDeletedCard(planted, "c-3"));
    QFile profile(path("profile"));
    ASSERT_TRUE(profile.open(QIODevice::ReadOnly));
    EXPECT_EQ(profile.readAll(), "mine\n");
    EXPECT_TRUE(platform::pim::readDeletedCards(planted).isEmpty());
}

// A batch checks its folder once, at its first item: links laid in its way later still lead nowhere.
TEST_F(PimStoreTest, ABatchWritesNothingThroughALinkLaidInItsWay)
{
    PimStore store(path("links/store"));
    const QDateTime now(QDate(2025, 3, 1), QTime(12, 0, 0), Qt::UTC);
    const auto withUid = [](const QString& uid) {
        VCard card;
        card.set(platform::pim::Property::fromText("UID", uid));
        card.set(platform::pim::Property::fromText("FN", uid.toUpper()));
        return card;
    };
    put("outside/kept.txt", "kept");
    store.beginBatch();
    VCard first = withUid(QStringLiteral("a"));
    ASSERT_FALSE(store.writeContact(first, {}, now).isEmpty());
    // A link at the next item's waiting name is replaced, never written through.
    const QString contacts = store.folderPath(DefaultFolder::Contacts);
    ASSERT_TRUE(QFile::link(path("outside/kept.txt"), QDir(contacts).filePath(".b.vcf.part")));
    VCard second = withUid(QStringLiteral("b"));
    ASSERT_FALSE(store.writeContact(second, {}, now).isEmpty()) << store.lastError().toStdString();
    EXPECT_FALSE(QFileInfo(QDir(contacts).filePath(".b.vcf.part")).isSymLink());
    // The folder swapped for a link out of the store before the batch ends: none of its items arrive.
    ASSERT_TRUE(QDir().rename(contacts, path("links/moved")));
    ASSERT_TRUE(QFile::link(path("outside"), contacts));
    EXPECT_FALSE(store.endBatch());
    EXPECT_EQ(QDir(path("outside")).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.txt"});
    QFile kept(path("outside/kept.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept");
}

TEST_F(PimStoreTest, ItemsLeftByOtherLinuxToolsAreListed)
{
    // A fresh folder with one collection of cards and one of tasks, as another address book and task list
    // leave them.
    for (const auto& [fixture, target] : {std::pair{"other-address-book.vcf", "Contacts/3f1c2a44.vcf"},
                                          std::pair{"other-task-list.ics", "Tasks/9d1f6c2e.ics"}}) {
        QFile file(testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/")) + QLatin1String(fixture));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        put(QLatin1String(target), file.readAll());
    }
    PimStore store(m_dir.path());
    EXPECT_EQ(names(store.listContacts()), QStringList{"Margit Ostrander-Vale"}); // the group card is no contact
    ASSERT_TRUE(store.contact("urn:uuid:3f1c2a44-9b1e-4d5e-8c1f-0a2b3c4d5e6f"));
    QStringList summaries;
    for (const auto& stored : store.listTasks())
        summaries << stored.task.summary;
    EXPECT_EQ(summaries, (QStringList{"Renew the car insurance", "Water the plants", "Book dentist"}));
}

// What a stopped batch left waiting in the contacts folders: the hidden ".<name>.part" files, with the batch's mark
// where it gave one; a sync tool's hidden file, a visible ".part", a folder and a planted link are none of them.
TEST_F(PimStoreTest, TheItemsABatchLeftWaitingAreItsHiddenPartFiles)
{
    put("Contacts/a.vcf", card("Abe"));
    put("Contacts/Family/b.vcf", card("Bea"));
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("mine.vcf"));
    QFile mine(outside);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();
    const struct
    {
        const char* name;
        bool waits;
        const char* file; // the item it stands for
        const char* mark;
    } cases[] = {
        {"Contacts/.a.vcf.part", true, "Contacts/a.vcf", ""},
        {"Contacts/.n.vcf.0123456789abcdef.part", true, "Contacts/n.vcf", "0123456789abcdef"},
        {"Contacts/Family/.b.vcf.part", true, "Contacts/Family/b.vcf", ""},
        {"Contacts/.n.vcf.0123456789ABCDEF.part", true, "Contacts/n.vcf.0123456789ABCDEF", ""}, // no mark of ours
        {"Contacts/.sync-a.vcf.tmp", false, "", ""},
        {"Contacts/c.vcf.part", false, "", ""},
        {"Contacts/.part", false, "", ""},
        {"Contacts/.folder.part", false, "", ""},
        {"Contacts/.link.vcf.part", false, "", ""},
        // Every contacts folder of the store, as its cards are listed: beside Contacts and one level within.
        {"Friends/.d.vcf.part", true, "Friends/d.vcf", ""},
        {"Friends/Club/.f.vcf.part", true, "Friends/Club/f.vcf", ""},
        {"Deleted Items/.e.vcf.part", false, "", ""},
        {"Contacts/Family/Old/.g.vcf.part", false, "", ""},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        if (name.endsWith(u".folder.part"))
            ASSERT_TRUE(QDir().mkpath(path(name)));
        else if (name.contains(u".link."))
            ASSERT_TRUE(QFile::link(outside, path(name)));
        else
            put(name, card("Waiting"));
    }

    QHash<QString, QString> found; // hidden file -> its item and mark
    for (const platform::pim::WaitingItem& item : PimStore(m_dir.path()).leftWaiting(DefaultFolder::Contacts))
        found.insert(item.hidden, item.file + u'|' + item.mark);
    for (const auto& c : cases) {
        const QString hidden = path(QString::fromLatin1(c.name));
        EXPECT_EQ(found.contains(hidden), c.waits) << c.name;
        if (c.waits) {
            EXPECT_EQ(found.value(hidden), path(QString::fromLatin1(c.file)) + u'|' + QLatin1String(c.mark)) << c.name;
        }
    }
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(PimStoreTest, FindingByUidWithoutListing)
{
    put("Contacts/Family/uid-x.vcf", card("Xavi", "uid-x"));
    put("Contacts/other-name.vcf", card("Yara", "uid-y"));
    PimStore store(m_dir.path());
    ASSERT_TRUE(store.findContact("uid-x"));
    EXPECT_EQ(store.findContact("uid-x")->card.formattedName(), "Xavi");
    // Not in a file of its name: found by listing.
    ASSERT_TRUE(store.findContact("uid-y"));
    EXPECT_EQ(store.findContact("uid-y")->file, path("Contacts/other-name.vcf"));
    EXPECT_FALSE(store.findContact("uid-z"));
}

TEST_F(PimStoreTest, FilesWithAnOverlongLineAreCountedNotRead)
{
    const QByteArray line(platform::pim::kMaxLineBytes + 1, 'x');
    put("Contacts/a.vcf", card("Abe", "uid-a"));
    put("Contacts/b.vcf", "BEGIN:VCARD\r\nFN:Bea\r\nNOTE:" + line + "\r\nEND:VCARD\r\n");
    put("Tasks/t.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:t1\r\nSUMMARY:Ok\r\nEND:VTODO\r\n"
                       "END:VCALENDAR\r\n");
    put("Tasks/u.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:t2\r\nSUMMARY:" + line +
                           "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");

    PimStore store(m_dir.path());
    const platform::pim::ContactWalk walk = store.walkContacts();
    EXPECT_EQ(names(walk.contacts), QStringList{"Abe"});
    EXPECT_EQ(walk.unreadable, 1);
    EXPECT_EQ(names(store.listContacts()), QStringList{"Abe"});

    qsizetype unreadable = 0;
    const auto tasks = store.listTasks(&unreadable);
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks.front().task.summary, "Ok");
    EXPECT_EQ(unreadable, 1);
}

// A card is read whole up to the size limit, to its last line; one octet more and it is counted, not read.
TEST_F(PimStoreTest, CardsAreReadWholeUpToTheSizeLimit)
{
    const auto cardOfSize = [](const QString& fn, qint64 size) {
        const QByteArray head = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + fn.toUtf8() + "\r\n";
        const QByteArray tail = "NOTE:last line\r\nEND:VCARD\r\n";
        QByteArray bytes = head;
        const QByteArray pad = "X-PAD:" + QByteArray(1000000, 'x') + "\r\n";
        while (bytes.size() + pad.size() + tail.size() <= size)
            bytes += pad;
        bytes += "X-PAD:" + QByteArray(size - bytes.size() - tail.size() - 8, 'y') + "\r\n";
        bytes += tail;
        EXPECT_EQ(bytes.size(), size);
        return bytes;
    };
    put("Contacts/a.vcf", cardOfSize("At the limit", platform::pim::kMaxItemBytes));
    put("Contacts/b.vcf", cardOfSize("Over the limit", platform::pim::kMaxItemBytes + 1));
    put("Contacts/c.vcf", card("Small"));
    put("Contacts/d.vcf", "");

    const platform::pim::ContactWalk walk = PimStore(m_dir.path()).walkContacts();
    EXPECT_EQ(names(walk.contacts), (QStringList{"At the limit", "Small"}));
    EXPECT_EQ(walk.unreadable, 2);
    ASSERT_FALSE(walk.contacts.isEmpty());
    EXPECT_EQ(walk.contacts.front().card.text(QStringLiteral("NOTE")), "last line");
}

// A file the store reads is never refused for its line: a photo kept at full size on one line of 12 MiB reads.
TEST_F(PimStoreTest, ACardWithinTheSizeLimitIsReadWhateverItsLongestLine)
{
    const QByteArray photo(12 * 1024 * 1024, 'A');
    put("Contacts/big.vcf",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Big\r\nUID:uid-big\r\nPHOTO;ENCODING=b:" + photo + "\r\nEND:VCARD\r\n");
    PimStore store(m_dir.path());
    const platform::pim::ContactWalk walk = store.walkContacts();
    EXPECT_EQ(names(walk.contacts), QStringList{"Big"});
    EXPECT_EQ(walk.unreadable, 0);
    ASSERT_TRUE(store.findContact("uid-big"));
    EXPECT_EQ(store.findContact("uid-big")->card.first("PHOTO")->value.size(), photo.size());
}

// A pipe laid under a card's name is never read, not even one that a writer keeps open with a card in it (which a
// read would take for the card's file, and an empty one would block the reader for good).
TEST_F(PimStoreTest, OnlyRegularFilesAreRead)
{
    ASSERT_TRUE(QDir().mkpath(path("Contacts")));
    const QByteArray fifo = QFile::encodeName(path("Contacts/uid-p.vcf"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const int writer = ::open(fifo.constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const QByteArray piped = card("Piped", "uid-p");
    const auto fill = [&] { ASSERT_EQ(::write(writer, piped.constData(), piped.size()), piped.size()); };
    PimStore store(m_dir.path());
    fill();
    EXPECT_FALSE(store.findContact("uid-p"));
    fill();
    QByteArray bytes;
    EXPECT_FALSE(PimStore::readContactFile(path("Contacts/uid-p.vcf"), bytes, [](platform::pim::StoredContact&&) {}));
    fill();
    EXPECT_TRUE(store.walkContacts().contacts.isEmpty());
    ::close(writer);
}

TEST_F(PimStoreTest, EachCardOfAnExportWithoutUidsHasItsOwnId)
{
    put("Contacts/export.vcf", card("Ada") + card("Ben") + card("Cy", "uid-c") + card("Dee"));
    PimStore store(m_dir.path());
    QStringList ids;
    for (const auto& c : store.listContacts())
        ids << c.entryId;
    // The first keeps the file's name, so a contact linked before keeps its link.
    EXPECT_EQ(ids, (QStringList{"export", "export#2", "uid-c", "export#4"}));
    QStringList walked;
    for (const auto& c : store.walkContacts().contacts)
        walked << c.entryId;
    EXPECT_EQ(walked, ids);
    ASSERT_TRUE(store.findContact("export#4"));
    EXPECT_EQ(store.findContact("export#4")->card.formattedName(), "Dee");
}

TEST_F(PimStoreTest, LinksOutOfTheStoreAreNeitherReadNorWrittenThrough)
{
    QTemporaryDir outside;
    const QString secret = QDir(outside.path()).filePath("secret.vcf");
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(card("Outsider", "uid-out"));
    }
    ASSERT_TRUE(QFile::setPermissions(secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
    put("Contacts/own.vcf", card("Insider", "uid-in"));
    put("Tasks/own.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:t1\r\nSUMMARY:Own\r\nEND:VTODO\r\n"
                         "END:VCALENDAR\r\n");
    const QString outsideTask = QDir(outside.path()).filePath("task.ics");
    ASSERT_TRUE(QFile::copy(path("Tasks/own.ics"), outsideTask));
    ASSERT_TRUE(QFile::link(secret, path("Contacts/linked.vcf")));
    ASSERT_TRUE(QFile::link(outside.path(), path("Linked folder")));
    ASSERT_TRUE(QFile::link(outside.path(), path("Contacts/Linked sub")));
    ASSERT_TRUE(QFile::link(outsideTask, path("Tasks/linked.ics")));
    ASSERT_TRUE(QFile::link(path("Contacts/own.vcf"), path("Contacts/inside-link.vcf"))); // stays inside: read

    PimStore store(m_dir.path());
    EXPECT_EQ(names(store.listContacts()), (QStringList{"Insider", "Insider"}));
    EXPECT_EQ(names(store.walkContacts().contacts), (QStringList{"Insider", "Insider"}));
    EXPECT_EQ(store.listTasks().size(), 1);
    EXPECT_FALSE(store.findContact("uid-out"));

    // A card written at the link's name replaces the link; the file outside keeps its text and its mode.
    VCard written = platform::pim::readVCards(card("Replacement", "linked")).front();
    const QString file = store.writeContact(written);
    ASSERT_FALSE(file.isEmpty()) << store.lastError().toStdString();
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    QFile kept(secret);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains("Outsider"));
    EXPECT_TRUE(QFileInfo(secret).permissions() & QFileDevice::ReadOther);

    // A default folder that leads out of the store is not written into.
    ASSERT_TRUE(QDir(path("Tasks")).removeRecursively());
    ASSERT_TRUE(QFile::link(outside.path(), path("Tasks")));
    platform::pim::Task task;
    task.summary = QStringLiteral("Sneaky");
    EXPECT_TRUE(store.writeTask(task).isEmpty());
    EXPECT_FALSE(store.lastError().isEmpty());
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(PimStoreTest, CardTimes)
{
    const auto utc = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
    };
    const std::pair<const char*, std::optional<QDateTime>> cases[] = {
        {"20261213T184500Z", utc(2026, 12, 13, 18, 45)},
        {"2026-12-13T18:45:00Z", utc(2026, 12, 13, 18, 45)},
        {"20090808T1430-0500", utc(2009, 8, 8, 19, 30)}, // hours and minutes, then an offset
        {"2009-08-08T14:30+02:00", utc(2009, 8, 8, 12, 30)},
        {"20090808T14Z", utc(2009, 8, 8, 14)},
        {"20261213T184500.123Z", utc(2026, 12, 13, 18, 45)},
        {"19610423", utc(1961, 4, 23)},
        {"1961-04-23", utc(1961, 4, 23)},
        {"--0415", std::nullopt},
        {"20261340", std::nullopt},
        {"20090808T1430-05:00junk", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(platform::pim::readCardTime(QString::fromLatin1(text)), expected) << text;
}

// The short date texts are the general formatter's, in any locale's separators, also after the locale changed,
// for days from the first year to the last, and for a pattern of another form.
TEST(ShortDateTextTest, GivesWhatTheFormatterGives)
{
    const QLocale before;
    const QDateTime days[] = {
        QDateTime(QDate(2025, 3, 1), QTime(12, 0, 0), Qt::UTC),
        QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(999, 12, 31), QTime(23, 59, 59), Qt::UTC),
        QDateTime(QDate(9999, 12, 31), QTime(9, 5, 7)),
        QDateTime(QDate(10000, 1, 1), QTime(1, 2, 3), Qt::UTC),
        QDateTime(QDate(-44, 3, 15), QTime(0, 0), Qt::UTC),
        QDateTime(),
    };
    for (const char* locale : {"en_GB", "de_DE", "fi_FI", "ar_EG", "en_US", "en_GB"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const QString pattern : {"", "dd/mm/yyyy", "mm/dd/yyyy", "yyyy-mm-dd", "d/m/yy"}) {
            for (const bool withTime : {false, true}) {
                for (const QDateTime& day : days) {
                    const QString base = pattern.isEmpty() ? QStringLiteral("dd/mm/yyyy") : pattern;
                    EXPECT_EQ(platform::pim::shortDateText(day, pattern, withTime),
                              vb::Format(day, withTime ? base + QStringLiteral(" hh:nn:ss") : base))
                        << locale << " " << pattern.toStdString() << " " << day.toString().toStdString();
                }
            }
        }
    }
    QLocale::setDefault(before);
}

} // namespace
