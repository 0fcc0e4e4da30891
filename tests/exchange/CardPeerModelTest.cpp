// The contact book and the address-book folder against a model: random edits on both sides (saves into the card
// and saves without, cards edited as khard, vdirsyncer, Android and iOS write them, renamed files among them, khard's
// rewrite of labelled lines and whole cards as Android and iOS export them, which change no value), cards
// deleted in the folder, contacts deleted in the book with their card or without, both, imports, exports stopped
// before and after their commit, stops between a card's write and the book's note of it, the categories window
// opened and closed, and Administration's Upper and Lower. After the last sync
// both sides hold every edit once, a deleted contact's card is never offered back, no line the book has no field
// for is lost, and no two files hold one UID.
#include "CardPeer.h"
#include "common/CardBatch.h"
#include "common/CardsOnDelete.h"
#include "common/NameCase.h"
#include "contacts/ContactCategories.h"
#include "platform/pim/DeletedCards.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <map>

namespace {

using cardpeer::CardPeerTest;
namespace ol = exchange::outlook;
using platform::pim::PimStore;

// The fields the model follows: the book's field, the card's line (property, and a TYPE it is known by).
struct ModelField
{
    const char* book;
    const char* term;
    const char* property;
    const char* type; // "" for any
};
const ModelField kFields[] = {
    {"MobileTelephoneNumber", "MOBILETELEPHONENUMBER", "TEL", "cell"},
    {"Email1Address", "EMAIL1ADDRESS", "EMAIL", ""},
    {"JobTitle", "JOBTITLE", "TITLE", ""},
    {"NOTES", "BODY", "NOTE", ""},
    {"Categories", "CATEGORIES", "CATEGORIES", ""},
};
constexpr int kFieldCount = int(std::size(kFields));

struct Contact
{
    QString uid;
    qint64 id = 0;
    std::array<QString, kFieldCount> expected;
    std::array<bool, kFieldCount> bookPending{}; // changed in the book, not yet in the card
    std::array<bool, kFieldCount> cardPending{}; // changed in the card, not yet in the book
    bool cardDeleted = false;                    // its card deleted by another program, not yet synced
    bool gone = false;                           // deleted in the book
    bool remade = false;                         // its card made anew after another program deleted it
    bool earlierLink = false; // linked as an earlier version linked it: no agreed state, until its card is listed
};

// A user who answers every question alike.
class Answering final : public testsupport::MessagesOnlyUser
{
public:
    explicit Answering(dialogs::Answer answer) : m_answer(answer), m_scope(*this) {}
    dialogs::Answer message(const dialogs::MessageRequest&) override { return m_answer; }

private:
    dialogs::Answer m_answer;
    dialogs::ScopedPrompter m_scope;
};

class CardPeerModelTest : public CardPeerTest
{
protected:
    QString fileOf(const QString& uid) const { return filesHolding(uid).value(0); }

    // The card's lines, unfolded, between BEGIN and END.
    static QStringList cardLines(const QString& text)
    {
        QString unfolded = text;
        unfolded.replace(QRegularExpression(QStringLiteral("\\r?\\n[ \\t]")), QString());
        QStringList lines = unfolded.split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts);
        return lines;
    }
    static bool isLine(const QString& line, const ModelField& f)
    {
        const qsizetype colon = line.indexOf(u':');
        const QString head = line.left(colon);
        const QString name = head.section(u';', 0, 0).section(u'.', -1).toUpper();
        return name == QLatin1String(f.property) &&
               (!*f.type || head.contains(QLatin1String(f.type), Qt::CaseInsensitive));
    }
    static QString escaped(const ModelField& f, const QString& value)
    {
        if (QLatin1String(f.property) == u"CATEGORIES") {
            QStringList items;
            for (const QString& item : value.split(u','))
                items << platform::pim::escapeText(item);
            return items.join(u',');
        }
        return platform::pim::escapeText(value);
    }

    // An edit of one field as another program makes it, in one of their styles, with a REV of its own.
    void editCardField(const QString& uid, const ModelField& f, const QString& value, QRandomGenerator& random)
    {
        const QString path = fileOf(uid);
        ASSERT_FALSE(path.isEmpty()) << uid.toStdString();
        QStringList lines = cardLines(readFile(path));
        bool found = false;
        for (QString& line : lines) {
            if (!found && isLine(line, f)) {
                found = true;
                QString head = line.left(line.indexOf(u':'));
                head.remove(QRegularExpression(QStringLiteral(";(ENCODING=QUOTED-PRINTABLE|CHARSET=UTF-8)"),
                                               QRegularExpression::CaseInsensitiveOption));
                line = head + u':' + escaped(f, value);
            }
        }
        if (!found) {
            // A new line as the program writes its kind.
            const QString head = QLatin1String(f.property) == u"TEL"     ? QStringLiteral("TEL;TYPE=CELL,VOICE")
                                 : QLatin1String(f.property) == u"EMAIL" ? QStringLiteral("EMAIL;TYPE=HOME")
                                                                         : QLatin1String(f.property);
            lines.insert(lines.size() - 1, head + u':' + escaped(f, value));
        }
        lines.removeIf([](const QString& l) { return l.startsWith(QLatin1String("REV:")); });
        lines.insert(lines.size() - 1, QStringLiteral("REV:%1").arg(nextRev()));
        const int style = random.bounded(5);
        if (style == 0) {
            // iOS: the lines of other kinds in another order (numbers and mail addresses keep theirs).
            QStringList movable;
            for (qsizetype i = 2; i + 1 < lines.size(); ++i) {
                if (!lines[i].startsWith(QLatin1String("TEL")) && !lines[i].startsWith(QLatin1String("EMAIL")) &&
                    !lines[i].startsWith(QLatin1String("UID")))
                    movable << lines[i];
            }
            std::reverse(movable.begin(), movable.end());
            qsizetype k = 0;
            for (qsizetype i = 2; i + 1 < lines.size(); ++i) {
                if (!lines[i].startsWith(QLatin1String("TEL")) && !lines[i].startsWith(QLatin1String("EMAIL")) &&
                    !lines[i].startsWith(QLatin1String("UID")))
                    lines[i] = movable[k++];
            }
        } else if (style == 1) {
            // Android: a property of its own.
            lines.insert(lines.size() - 1,
                         QStringLiteral("X-ANDROID-CUSTOM:vnd.android.cursor.item/relation;Jo;%1").arg(m_revs));
        }
        QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        if (style == 2) {
            // khard folds its long lines at 75 octets, a blank before each continuation.
            QStringList folded;
            for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
                QString rest = line;
                QString out;
                while (rest.toUtf8().size() > 60) {
                    out += rest.left(40) + QStringLiteral("\r\n ");
                    rest = rest.mid(40);
                }
                folded << out + rest;
            }
            text = folded.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        }
        QFile::remove(path);
        QString target = path;
        if (style == 3) // vdirsyncer, after a sync from the server: another name
            target = QFileInfo(path).absolutePath() + QStringLiteral("/%1.vcf").arg(randomName(100000 + m_revs));
        QFile out(target);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }

    // The file rewritten whole, as another program saves a card: its lines, the model's fields as read from it now.
    void
    rewriteWhole(const QString& uid,
                 const std::function<QStringList(const QStringList& kept, const QHash<QString, QString>& now)>& make)
    {
        const QString path = fileOf(uid);
        ASSERT_FALSE(path.isEmpty()) << uid.toStdString();
        const QStringList lines = cardLines(readFile(path));
        QHash<QString, QString> now;
        for (int f = 0; f < kFieldCount; ++f)
            now.insert(QLatin1String(kFields[f].term), cardValue(uid, f));
        const QStringList text = make(lines, now);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write((text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
    static QString nameOf(const QString& line)
    {
        return line.section(u':', 0, 0).section(u';', 0, 0).section(u'.', -1).toUpper();
    }
    // The lines no phone export rebuilds: the model's kinds and the card's frame are written anew.
    static QStringList othersOf(const QStringList& lines)
    {
        static const QStringList rebuilt = {"BEGIN", "VERSION", "END",   "N",    "FN",     "UID",        "REV",
                                            "TEL",   "EMAIL",   "TITLE", "NOTE", "PRODID", "CATEGORIES", "X-ABLABEL"};
        QStringList out;
        for (const QString& line : lines) {
            if (!rebuilt.contains(nameOf(line)))
                out << line;
        }
        return out;
    }
    static QString lineOf(const QStringList& lines, const char* name)
    {
        for (const QString& line : lines) {
            if (nameOf(line) == QLatin1String(name))
                return line;
        }
        return {};
    }
    static QString quotedPrintable(const QString& text)
    {
        QString out;
        for (const char c : QString(text).replace(u'\n', QStringLiteral("\r\n")).toUtf8()) {
            const auto u = static_cast<unsigned char>(c);
            out += u >= 0x20 && u < 0x7f && c != '=' ? QString(QChar(u))
                                                     : QStringLiteral("=%1").arg(u, 2, 16, QChar(u'0')).toUpper();
        }
        return out;
    }
    static QString listText(const QString& list)
    {
        QStringList items;
        for (const QString& item : list.split(u',', Qt::SkipEmptyParts))
            items << platform::pim::escapeText(item);
        return items.join(u',');
    }

    // khard, after the user edits any field: each labelled number and mail address (iOS's item1.X-ABLabel, or a
    // label typed in khard) goes into a group of khard's naming with its label as an X- type, and the lines are
    // sorted by name. No value changes.
    void khardRewrite(const QString& uid)
    {
        rewriteWhole(uid, [this](const QStringList& lines, const QHash<QString, QString>&) {
            QHash<QString, QString> labels; // by group
            for (const QString& line : lines) {
                if (nameOf(line) == u"X-ABLABEL")
                    labels.insert(line.section(u'.', 0, 0).toLower(), line.section(u':', 1));
            }
            QStringList body;
            QStringList labelLines;
            int groups = 0;
            for (const QString& line : lines) {
                const QString name = nameOf(line);
                if (name == u"BEGIN" || name == u"VERSION" || name == u"END" || name == u"X-ABLABEL")
                    continue;
                if (name == u"REV") {
                    body << QStringLiteral("REV:%1").arg(nextRev());
                    continue;
                }
                if (name != u"TEL" && name != u"EMAIL") {
                    body << line;
                    continue;
                }
                const QString head = line.section(u':', 0, 0);
                const QString group = head.contains(u'.') ? head.section(u'.', 0, 0).toLower() : QString();
                const QString label =
                    labels.value(group, name == u"TEL" ? QStringLiteral("Oma") : QStringLiteral("_$!<Other>!$_"));
                QStringList types{QStringLiteral("X-") + label};
                QStringList others;
                for (const QString& parameter : head.section(u'.', -1).split(u';').mid(1)) {
                    if (parameter.startsWith(QLatin1String("TYPE="), Qt::CaseInsensitive))
                        types << parameter.mid(5).split(u',');
                    else if (!parameter.contains(u'=')) // vCard 2.1's bare type
                        types << parameter;
                    else
                        others << parameter;
                }
                const QString item = QStringLiteral("item%1%2").arg(name.toLower()).arg(++groups);
                body << item + u'.' + name + QStringLiteral(";TYPE=") + types.join(u',') +
                            (others.isEmpty() ? QString() : u';' + others.join(u';')) + u':' + line.section(u':', 1);
                labelLines << item + QStringLiteral(".X-ABLABEL:") + label;
            }
            if (lineOf(body, "REV").isEmpty())
                body << QStringLiteral("REV:%1").arg(nextRev());
            std::stable_sort(body.begin(), body.end(),
                             [](const QString& a, const QString& b) { return nameOf(a) < nameOf(b); });
            return QStringList{QStringLiteral("BEGIN:VCARD"), QStringLiteral("VERSION:3.0")} + body + labelLines +
                   QStringList{QStringLiteral("END:VCARD")};
        });
    }

    // A phone's export of the card: Android's vCard 2.1 (bare types, quoted-printable text) or iOS's 3.0 (a labelled
    // mail address, types one by one). The lines of the phone's own it keeps; no value changes.
    void phoneExport(const QString& uid, bool android)
    {
        const QList<platform::pim::VCard> cards = platform::pim::readVCards(readFile(fileOf(uid)).toUtf8());
        ASSERT_EQ(cards.size(), 1);
        const platform::pim::Property* name = cards.front().first(QStringLiteral("N"));
        const QString n = name ? name->value : QString();
        const QString fn = platform::pim::escapeText(cards.front().formattedName());
        rewriteWhole(uid, [&](const QStringList& lines, const QHash<QString, QString>& now) {
            const QString mobile = now.value(QStringLiteral("MOBILETELEPHONENUMBER"));
            const QString mail = now.value(QStringLiteral("EMAIL1ADDRESS"));
            const QString title = now.value(QStringLiteral("JOBTITLE"));
            const QString note = now.value(QStringLiteral("BODY"));
            const QString categories = now.value(QStringLiteral("CATEGORIES"));
            QStringList out{QStringLiteral("BEGIN:VCARD")};
            const QString qp = QStringLiteral(";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:");
            if (android) {
                out << QStringLiteral("VERSION:2.1") << QStringLiteral("N") + qp + quotedPrintable(n)
                    << QStringLiteral("FN") + qp + quotedPrintable(fn);
                if (!mobile.isEmpty())
                    out << QStringLiteral("TEL;CELL:") + mobile;
                if (!mail.isEmpty())
                    out << QStringLiteral("EMAIL;HOME:") + mail;
                if (!title.isEmpty())
                    out << QStringLiteral("TITLE:") + title;
                if (!note.isEmpty())
                    out << QStringLiteral("NOTE") + qp + quotedPrintable(note);
                if (!categories.isEmpty())
                    out << QStringLiteral("CATEGORIES") + qp + quotedPrintable(categories);
            } else {
                out << QStringLiteral("VERSION:3.0") << QStringLiteral("PRODID:-//Apple Inc.//iPhone OS 17.4//EN")
                    << QStringLiteral("N:") + n << QStringLiteral("FN:") + fn;
                if (!title.isEmpty())
                    out << QStringLiteral("TITLE:") + platform::pim::escapeText(title);
                if (!mail.isEmpty())
                    out << QStringLiteral("item1.EMAIL;type=INTERNET;type=pref:") + mail
                        << QStringLiteral("item1.X-ABLabel:_$!<Other>!$_");
                if (!mobile.isEmpty())
                    out << QStringLiteral("TEL;type=CELL;type=VOICE;type=pref:") + mobile;
                if (!note.isEmpty())
                    out << QStringLiteral("NOTE:") + platform::pim::escapeText(note);
                if (!categories.isEmpty())
                    out << QStringLiteral("CATEGORIES:") + listText(categories);
            }
            out << othersOf(lines) << QStringLiteral("REV:%1").arg(nextRev())
                << QStringLiteral("UID:") + lineOf(lines, "UID").section(u':', 1) << QStringLiteral("END:VCARD");
            return out;
        });
    }

    QString nextRev()
    {
        ++m_revs;
        return QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC).addSecs(m_revs * 7).toString("yyyyMMdd'T'HHmmss'Z'");
    }

    static QString newValue(const ModelField& f, QRandomGenerator& random, int n)
    {
        const QString field = QLatin1String(f.property);
        if (field == u"TEL")
            return QStringLiteral("+420 6%1").arg(random.bounded(100000, 999999));
        if (field == u"EMAIL")
            return QStringLiteral("p%1.%2@example.cz").arg(n).arg(random.bounded(1000));
        if (field == u"CATEGORIES") {
            static const QStringList all = {"Rodina", "Přátelé", "Škola", "Golf", "Work"};
            QStringList chosen;
            for (const QString& c : all) {
                if (random.bounded(2) == 0)
                    chosen << c;
            }
            return chosen.isEmpty() ? QStringLiteral("Rodina") : chosen.join(u',');
        }
        if (field == u"NOTE")
            return QStringLiteral("Note %1, line one\nline two; %2").arg(n).arg(random.bounded(1000));
        return QStringLiteral("Title %1").arg(random.bounded(1000));
    }

    // The value the card holds of a field, as the model writes it.
    QString cardValue(const QString& uid, int field)
    {
        const QList<platform::pim::VCard> cards = platform::pim::readVCards(readFile(fileOf(uid)).toUtf8());
        return cards.isEmpty() ? QString() : contacts::readCard(cards.front()).terms.value(kFields[field].term);
    }
    QString bookValue(qint64 id, int field) const
    {
        return rowOf(id)
            .value(QString::fromLatin1(kFields[field].book).toUpper())
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

    // No two files hold one UID, and every file holds one card.
    void expectOneFileEach(const QList<Contact>& model)
    {
        for (const Contact& c : model)
            EXPECT_EQ(filesHolding(c.uid).size(), 1) << c.uid.toStdString();
    }

    // The import as the window runs it: a card whose contact was deleted here is not offered, and the contacts whose
    // card another program deleted are unlinked (Yes to the window's question).
    qsizetype syncImport(QList<Contact>& model)
    {
        // The card of a contact an earlier version linked, which another program changed: the import asks about the
        // fields the two hold differently, and the user takes the card's.
        std::optional<Answering> user;
        for (Contact& m : model) {
            if (m.earlierLink && std::any_of(m.cardPending.cbegin(), m.cardPending.cend(), [](bool p) { return p; })) {
                m.earlierLink = false;
                if (!user)
                    user.emplace(dialogs::Answer::No);
            }
        }
        return syncImport();
    }
    qsizetype syncImport()
    {
        const data::AppGlobals& g = data::appGlobals();
        const ol::ContactPreview preview =
            ol::previewContacts(PimStore(m_root), m_db, settings(), {},
                                platform::pim::readDeletedCards(platform::pim::deletedCardsFile(g.ContactsDBPath)));
        if (!preview.lost.isEmpty()) {
            QList<qint64> ids;
            for (const ol::LostCard& lost : preview.lost)
                ids << lost.id;
            EXPECT_TRUE(ol::unlinkContacts(m_db, ids).ok());
        }
        QList<ol::ListRow> rows;
        for (qsizetype i = 0; i < preview.rows.size(); ++i)
            rows << ol::ListRow{preview.rows.at(i), !preview.namesakes.contains(i) && !preview.deletedHere.contains(i)};
        const ol::ContactImport imported = ol::importContacts(m_db, rows, settings());
        EXPECT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
        return imported.written;
    }
    // The contacts window's Delete of a linked contact, with the card's question answered.
    void deleteContact(qint64 id, bool withCard)
    {
        const data::AppGlobals& g = data::appGlobals();
        common::CardsOnDelete cards = common::CardsOnDelete::of(g.IniPath, g.ContactsDBPath, {id});
        {
            Answering user(withCard ? dialogs::Answer::Yes : dialogs::Answer::No);
            cards.ask();
        }
        cards.keepAsDeleted();
        ASSERT_TRUE(m_db.execute(QStringLiteral("DELETE FROM [CONTACTS] WHERE [ID]=?"), {id}).ok());
        cards.removeChosen();
    }
    // The export stopped before or after its commit, as a kill leaves it: the connection goes without committing.
    void stoppedExport(ol::ExportStage stage)
    {
        PimStore store(m_root);
        (void)ol::settleStoppedExport(store, m_db);
        const auto rows = ol::exportRows(m_db);
        ASSERT_TRUE(rows.ok());
        QList<ol::ListRow> list;
        for (const QStringList& cells : *rows)
            list << ol::ListRow{cells, true};
        const data::AppGlobals& g = data::appGlobals();
        (void)ol::exportContacts(store, m_db, list, g.DateDisplay, g.ShortDateFormat, {},
                                 QDateTime::currentDateTimeUtc(), [stage](ol::ExportStage at) { return at == stage; });
        ASSERT_TRUE(m_db.close().ok());
        auto reopened = dao::Engine::instance().openDatabase(g.ContactsDBPath);
        ASSERT_TRUE(reopened.ok());
        m_db = std::move(*reopened);
        // The next start settles what waits before any window writes a card.
        (void)common::SettleWaitingCards(m_root, m_db);
    }
    QString entryIdOf(qint64 id) const { return rowOf(id).value(QStringLiteral("ENTRYID")); }

    int m_revs = 0;
};

TEST_F(CardPeerModelTest, RandomEditsOnBothSidesArriveOnceAfterEverySync)
{
    ASSERT_TRUE(testdb::makeNameCaseBooks(home()));
    // ZELTO_MODEL_SEQUENCES runs more.
    const int kSequences = std::max(24, qEnvironmentVariableIntValue("ZELTO_MODEL_SEQUENCES"));
    constexpr int kSteps = 30;
    int steps = 0;
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        SCOPED_TRACE(sequence);
        QRandomGenerator random(quint32(1000 + sequence));
        // A household's cards as other programs wrote them, imported once.
        for (const QString& name : QDir(m_root + QStringLiteral("/Contacts")).entryList(QDir::Files))
            QFile::remove(m_root + QStringLiteral("/Contacts/") + name);
        emptyBook();
        QList<Contact> model;
        for (int i = 0; i < 4; ++i) {
            Contact c;
            c.uid = QStringLiteral("s%1-c%2@phone.example").arg(sequence).arg(i);
            c.expected = {QStringLiteral("+420 600 00%1").arg(i), QStringLiteral("c%1@example.cz").arg(i), QString(),
                          QString(), QStringLiteral("Rodina,Přátelé,Škola")};
            writeCard(QStringLiteral("%1.vcf").arg(randomName(sequence * 10 + i)),
                      QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nN:Novák%2;Eva;;;\r\nFN:Eva Novák%2\r\n"
                                     "TEL;TYPE=cell:%3\r\nEMAIL;TYPE=home:%4\r\nCATEGORIES:Rodina,Přátelé,Škola\r\n"
                                     "X-SOCIALPROFILE;TYPE=twitter:@eva%2\r\nREV:%5\r\nEND:VCARD\r\n")
                          .arg(c.uid)
                          .arg(i)
                          .arg(c.expected[0], c.expected[1], nextRev())
                          .toUtf8());
            model << c;
        }
        ASSERT_EQ(importAll(), 4);
        for (Contact& c : model)
            c.id = contactOfUid(c.uid);

        QStringList log;       // what happened, told when a check fails
        QStringList keptCards; // the cards of contacts deleted here whose card stayed
        for (int step = 0; step < kSteps; ++step, ++steps) {
            SCOPED_TRACE(step);
            const qsizetype who = random.bounded(qsizetype(model.size()));
            Contact& c = model[who];
            const int f = int(random.bounded(kFieldCount));
            const int op = int(random.bounded(17));
            if (c.gone)
                continue;
            // A contact an earlier version linked takes its card's edits and the syncs alone until an import lists
            // its card: without an agreed state, a change on each side would ask which to keep.
            if (c.earlierLink && !(op >= 3 && op <= 6) && op != 10 && op != 11)
                continue;
            // The card a save or an export made anew for a contact whose card was deleted is its card from now on.
            const auto follow = [&] {
                for (Contact& m : model) {
                    if (m.gone)
                        continue;
                    const QString now = entryIdOf(m.id);
                    if (!now.isEmpty() && now != m.uid.left(100) && !filesHolding(now).isEmpty()) {
                        m.uid = now;
                        m.cardDeleted = false;
                        m.remade = true;
                    }
                }
            };
            if (c.cardDeleted && (op == 7 || (op >= 3 && op <= 4) || op == 12 || op == 13))
                continue; // no card to edit, or to stop a write into
            log << QStringLiteral("%1: contact %2 field %3 op %4").arg(step).arg(who).arg(kFields[f].term).arg(op);
            if (op <= 2 && !c.cardPending[f]) {
                // An edit in the contacts window; saved with Yes to the card's question (every save path of the
                // window carries it so), or with No.
                const QString value = newValue(kFields[f], random, steps);
                setField(c.id, kFields[f].book, value);
                if (QLatin1String(kFields[f].book) == u"Categories")
                    setField(c.id, "Category", value.section(u',', 0, 0));
                c.expected[f] = value;
                log << QStringLiteral("   book %1 = %2 %3").arg(kFields[f].term, value, op == 0 ? "Yes" : "No");
                if (op == 0) {
                    save(c.id);
                    follow();
                    for (int k = 0; k < kFieldCount; ++k)
                        c.bookPending[k] = false;
                } else {
                    c.bookPending[f] = true;
                }
            } else if (op <= 4 && !c.bookPending[f]) {
                const QString value = newValue(kFields[f], random, steps);
                ASSERT_NO_FATAL_FAILURE(editCardField(c.uid, kFields[f], value, random));
                log << QStringLiteral("   card %1 = %2").arg(kFields[f].term, value);
                c.expected[f] = value;
                c.cardPending[f] = true;
            } else if (op == 5) {
                (void)syncImport(model);
                for (Contact& m : model)
                    m.cardPending.fill(false);
            } else if (op == 6) {
                (void)exportAll();
                for (Contact& m : model)
                    m.bookPending.fill(false);
                follow();
            } else if (op == 8) {
                // Another program deletes the card (its own edits not yet taken go with it).
                if (std::any_of(c.cardPending.cbegin(), c.cardPending.cend(), [](bool p) { return p; }) ||
                    c.cardDeleted)
                    continue;
                ASSERT_TRUE(QFile::remove(fileOf(c.uid)));
                c.cardDeleted = true;
                log << QStringLiteral("   card deleted in the folder");
            } else if (op == 9) {
                // Deleted in the contacts window, the card with it or kept (then never offered back).
                const bool withCard = random.bounded(2) == 0;
                if (!withCard && !c.cardDeleted)
                    keptCards << c.uid;
                ASSERT_NO_FATAL_FAILURE(deleteContact(c.id, withCard));
                c.gone = true;
                log << QStringLiteral("   contact deleted here, card %1").arg(withCard ? "too" : "kept");
                if (withCard && !c.cardDeleted) {
                    EXPECT_TRUE(filesHolding(c.uid).isEmpty());
                }
            } else if (op == 10) {
                // An export stopped before or after its commit, with the cards still waiting.
                const bool committed = random.bounded(2) == 0;
                ASSERT_NO_FATAL_FAILURE(
                    stoppedExport(committed ? ol::ExportStage::LinksCommitted : ol::ExportStage::LinksStored));
                log << QStringLiteral("   export stopped %1 its commit").arg(committed ? "after" : "before");
            } else if (op == 12) {
                ASSERT_NO_FATAL_FAILURE(khardRewrite(c.uid));
                log << QStringLiteral("   card's labelled lines rewritten by khard");
            } else if (op == 13) {
                const bool android = random.bounded(2) == 0;
                ASSERT_NO_FATAL_FAILURE(phoneExport(c.uid, android));
                log << QStringLiteral("   card exported whole by %1").arg(android ? "Android" : "iOS");
            } else if (op == 16) {
                // The link as an earlier version left it: the card's UID and time, no agreed state.
                const auto pending = [](const auto& flags) {
                    return std::any_of(flags.cbegin(), flags.cend(), [](bool p) { return p; });
                };
                if (pending(c.bookPending) || pending(c.cardPending) || c.cardDeleted)
                    continue;
                ASSERT_TRUE(m_db.execute(QStringLiteral("DELETE FROM [CardLinks] WHERE [ID]=?"), {c.id}).ok());
                c.earlierLink = true;
                log << QStringLiteral("   linked as an earlier version linked it");
            } else if (op == 11) {
                (void)exportAll(); // settles what a stopped export left first
                for (Contact& m : model)
                    m.bookPending.fill(false);
                follow();
            } else if (op == 14) {
                // The categories window opened and closed: it changes no contact and writes no card.
                auto choices = contacts::LoadCategories(data::appGlobals().ContactsDBPath);
                ASSERT_TRUE(choices.ok());
                ASSERT_TRUE(contacts::SaveCategoryVisibility(data::appGlobals().ContactsDBPath, *choices).ok());
                log << QStringLiteral("   categories window opened and closed");
            } else if (op == 15) {
                // Administration's Upper or Lower: the names change case, in the book and in the cards; a card
                // another program changed or deleted meanwhile keeps that program's doing.
                const bool upper = random.bounded(2) == 0;
                data::appGlobals().ContactsUpperCase = upper;
                QString notice;
                const dao::Status ran = common::ConvertNameCase(nullptr, nullptr, &notice);
                data::appGlobals().ContactsUpperCase = true;
                ASSERT_TRUE(ran.ok()) << ran.error().description.toStdString();
                log << QStringLiteral("   %1 run").arg(upper ? "Upper" : "Lower");
            } else {
                // The program stops after it wrote the card and before the book noted it.
                const data::CardLink link = readLink(c.id);
                PimStore store(m_root);
                const QHash<QString, QString> row = rowOf(c.id);
                const auto found = store.locateContact(c.uid, QDir(m_root).filePath(link.file));
                ASSERT_TRUE(found);
                const auto rowField = [&row](const QString& name) { return row.value(name.toUpper()); };
                if (!common::planCardSync(*found, common::settledBase(link.base, contacts::readCard(found->card).terms),
                                          rowField, {})
                         .plan.clashes.isEmpty())
                    continue; // a field changed on both sides would ask first
                QString error;
                bool left = false;
                const auto carried = common::carryToCard(
                    store, c.uid, row.value(QStringLiteral("LASTMODIFICATIONTIME")), link.file, link.base,
                    [&row](const QString& name) { return row.value(name.toUpper()); }, {},
                    data::appGlobals().ShortDateFormat, &error, &left, QDateTime::currentDateTimeUtc(),
                    [&](const QVariantMap& pending) {
                        EXPECT_TRUE(data::storePendingCardLink(m_db, c.id, data::CardLink{link.file, pending}));
                    });
                log << QStringLiteral("   stopped after the card's write%1").arg(left ? " (asked, left)" : "");
                ASSERT_TRUE(carried || left) << error.toStdString();
            }
            QList<Contact> present;
            for (const Contact& m : model)
                if (!m.gone && !m.cardDeleted)
                    present << m;
            expectOneFileEach(present);
        }
        // The last syncs: what the cards changed comes in, what the book changed goes out.
        (void)syncImport(model);
        (void)exportAll();
        for (Contact& m : model)
            m.cardPending.fill(false);
        {
            // The card a save or an export made anew for a contact whose card was deleted is its card now.
            for (Contact& m : model) {
                if (!m.gone && !entryIdOf(m.id).isEmpty() && entryIdOf(m.id) != m.uid.left(100)) {
                    m.uid = entryIdOf(m.id);
                    m.remade = true;
                }
            }
        }
        EXPECT_EQ(syncImport(), 0) << "nothing is brought twice";
        const qsizetype live = std::count_if(model.cbegin(), model.cend(), [](const Contact& m) { return !m.gone; });
        EXPECT_EQ(
            testdb::rows(data::appGlobals().ContactsDBPath, QStringLiteral("SELECT [ID] FROM [CONTACTS]"), {}).size(),
            live)
            << "a deleted contact's card is never offered back, and none is doubled";
        for (const QString& kept : std::as_const(keptCards))
            EXPECT_EQ(filesHolding(kept).size(), 1) << "the card kept at the delete stays";
        for (const Contact& c : model) {
            if (c.gone)
                continue;
            SCOPED_TRACE(c.uid.toStdString());
            const QString text = readFile(fileOf(c.uid));
            for (int f = 0; f < kFieldCount; ++f) {
                EXPECT_EQ(bookValue(c.id, f), c.expected[f]) << kFields[f].book;
                EXPECT_EQ(cardValue(c.uid, f), c.expected[f]) << kFields[f].term;
            }
            // Each line once: no doubled number, mail address or list; the line the book has no field for kept.
            const QStringList lines = cardLines(text);
            for (const char* kind : {"TEL", "EMAIL", "CATEGORIES", "NOTE", "TITLE"}) {
                EXPECT_LE(std::count_if(lines.cbegin(), lines.cend(),
                                        [kind](const QString& l) { return nameOf(l) == QLatin1String(kind); }),
                          1)
                    << kind << "\n"
                    << text.toStdString();
            }
            if (!c.remade) { // a card made anew has the book's lines alone
                EXPECT_TRUE(text.contains(QStringLiteral("X-SOCIALPROFILE;TYPE=twitter:@eva")));
            }
        }
        QList<Contact> present;
        for (const Contact& c : model)
            if (!c.gone)
                present << c;
        expectOneFileEach(present);
        if (HasFailure()) {
            ADD_FAILURE() << log.join(u'\n').toStdString();
            break;
        }
    }
    RecordProperty("sequences", kSequences);
    RecordProperty("steps", steps);
    std::printf("model: %d sequences, %d steps\n", kSequences, steps);
}

} // namespace
