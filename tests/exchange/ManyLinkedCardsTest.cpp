// An import of many linked cards at once, planned a share of rows at a time on several threads and carried out where
// each row is mapped: every card's change lands in its own contact and column, every question names the contact it
// settles, and each contact keeps the agreed state of its own card.
#include "CardPeer.h"

#include <QRegularExpression>

namespace {

class ManyLinkedCardsTest : public cardpeer::CardPeerTest
{
};

// The lines a card's change reaches, each with the column it fills.
struct Line
{
    const char* before; // the card's line when linked, %1 the card's number
    const char* after;  // after another program's change
    const char* column;
    const char* bookValue; // the book's own change of the same field, for a card asked about
};
const Line kLines[] = {
    {"TEL;TYPE=cell:+420 600 %1", "TEL;TYPE=cell:+420 777 %1", "MobileTelephoneNumber", "+420 999 %1"},
    {"EMAIL;TYPE=internet:n%1@example.cz", "EMAIL;TYPE=internet:n%1@phone.cz", "Email1Address", "n%1@book.cz"},
    {"TEL;TYPE=home,voice:+420 222 %1", "TEL;TYPE=home,voice:+420 223 %1", "HomeTelephoneNumber", "+420 229 %1"},
    {"TEL;TYPE=work:+420 311 %1", "TEL;TYPE=work:+420 312 %1", "BusinessTelephoneNumber", "+420 319 %1"},
    {"TITLE:Teacher %1", "TITLE:Head teacher %1", "JobTitle", "Cook %1"},
};
constexpr int kLineCount = int(std::size(kLines));

QString numbered(const char* text, int i)
{
    return QString::fromUtf8(text).arg(i, 3, 10, QLatin1Char('0'));
}

QByteArray cardText(int i, int rev)
{
    QString text =
        QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-%1\r\nN:Novák%1;Jana;;;\r\nFN:Jana Novák%1\r\n")
            .arg(i, 3, 10, QLatin1Char('0'));
    for (const Line& line : kLines)
        text += numbered(line.before, i) + QStringLiteral("\r\n");
    text += QStringLiteral("REV:202501%1T000000Z\r\nEND:VCARD\r\n").arg(rev, 2, 10, QLatin1Char('0'));
    return text.toUtf8();
}

// More cards than the import reads and plans in one share, each changed in one line of its own; every seventh
// contact changed in the same field here as well, and asked about, Yes and No in turn. New cards among them.
TEST_F(ManyLinkedCardsTest, ManyChangedCardsEachBringTheirChangeIntoTheirOwnContactAndColumn)
{
    constexpr int kCards = 300;
    constexpr int kNewCards = 12;
    QStringList files;
    for (int i = 0; i < kCards; ++i)
        files << writeCard(QStringLiteral("card-%1.vcf").arg(i), cardText(i, 1));
    ASSERT_EQ(importAll(), kCards);
    QList<qint64> ids;
    for (int i = 0; i < kCards; ++i) {
        ids << contactOfUid(QStringLiteral("card-%1").arg(i, 3, 10, QLatin1Char('0')));
        ASSERT_GT(ids.back(), 0) << i;
    }
    const auto lineOf = [](int i) -> const Line& { return kLines[i % kLineCount]; };
    const auto asked = [](int i) { return i % 7 == 3; };
    for (int i = 0; i < kCards; ++i) {
        const Line& line = lineOf(i);
        if (asked(i))
            setField(ids.at(i), line.column, numbered(line.bookValue, i));
        editCard(files.at(i), [&](QString& text) {
            text.replace(numbered(line.before, i), numbered(line.after, i));
            text.replace(QRegularExpression(QStringLiteral("REV:[0-9TZ]+")), QStringLiteral("REV:20250301T101010Z"));
        });
    }
    for (int j = 0; j < kNewCards; ++j)
        writeCard(QStringLiteral("new-%1.vcf").arg(j), cardText(kCards + j, 1));

    // Each question names its contact; the answer given to it settles that contact alone.
    QHash<int, bool> keptHere; // by card: Yes (the book's value kept) or No
    {
        testsupport::ScriptedAnswers script;
        int questions = 0;
        for (int i = 0; i < kCards; ++i) {
            if (asked(i))
                script.answer(questions++ % 2 == 0 ? dialogs::Answer::Yes : dialogs::Answer::No);
        }
        const ol::ContactImport imported = importAllResult();
        ASSERT_EQ(script.calls().size(), std::size_t(questions));
        ASSERT_EQ(script.unanswered(), 0U);
        static const QRegularExpression named(QStringLiteral("Novák([0-9]{3})"));
        int yes = 0;
        for (std::size_t q = 0; q < script.calls().size(); ++q) {
            const QString message = script.calls().at(q).text;
            const QRegularExpressionMatch match = named.match(message);
            ASSERT_TRUE(match.hasMatch()) << message.toStdString();
            const int i = match.captured(1).toInt();
            EXPECT_TRUE(asked(i)) << i;
            EXPECT_TRUE(message.contains(numbered(lineOf(i).bookValue, i))) << message.toStdString();
            EXPECT_FALSE(keptHere.contains(i)) << "asked twice: " << i;
            keptHere.insert(i, q % 2 == 0);
            yes += q % 2 == 0 ? 1 : 0;
        }
        // Every changed card but those whose book's value was kept, and the new ones.
        EXPECT_EQ(imported.written, kCards - yes + kNewCards);
    }
    for (int i = 0; i < kCards; ++i) {
        SCOPED_TRACE(i);
        const Line& line = lineOf(i);
        const QString want =
            asked(i) && keptHere.value(i) ? numbered(line.bookValue, i) : numbered(line.after, i).section(u':', -1);
        EXPECT_EQ(field(ids.at(i), line.column), want);
        // Every other line's field as the card first gave it.
        for (const Line& other : kLines) {
            if (&other != &line) {
                EXPECT_EQ(field(ids.at(i), other.column), numbered(other.before, i).section(u':', -1)) << other.column;
            }
        }
        EXPECT_EQ(field(ids.at(i), "LastName").toUpper(), QStringLiteral("NOVÁK%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    for (int j = 0; j < kNewCards; ++j) {
        const qint64 id = contactOfUid(QStringLiteral("card-%1").arg(kCards + j, 3, 10, QLatin1Char('0')));
        ASSERT_GT(id, 0) << j;
        EXPECT_EQ(field(id, "MobileTelephoneNumber"), numbered("+420 600 %1", kCards + j));
        EXPECT_EQ(field(id, "JobTitle"), numbered("Teacher %1", kCards + j));
    }

    // Each contact agrees with its own card: nothing more to bring, and the export writes only the cards whose
    // book's value was kept, each with its own value.
    EXPECT_EQ(importAll(), 0);
    QStringList before;
    for (const QString& file : std::as_const(files))
        before << readFile(file);
    exportAll();
    for (int i = 0; i < kCards; ++i) {
        SCOPED_TRACE(i);
        const QString now = readFile(files.at(i));
        if (asked(i) && keptHere.value(i))
            EXPECT_TRUE(now.contains(numbered(lineOf(i).bookValue, i))) << now.toStdString();
        else
            EXPECT_EQ(now, before.at(i)) << "a card that agrees is not written";
    }
    EXPECT_EQ(importAll(), 0);
}

// More cards than one share of rows the import writes at a time (the next share is mapped beside the writing of the one
// before), each changed in one line of its own, new cards in the later share, and a card listed a second time there:
// each change lands in its own contact, the card listed twice makes one contact, and every contact keeps its link.
TEST_F(ManyLinkedCardsTest, ChangesOverSeveralSharesOfRowsLandEachInItsOwnContact)
{
    constexpr int kCards = 2100;
    constexpr int kNewCards = 5;
    const auto numberedWide = [](const char* text, int i) {
        return QString::fromUtf8(text).arg(i, 4, 10, QLatin1Char('0'));
    };
    const auto wideCard = [](int i, const char* rev, const QString& line, const QString& changed) {
        QString text =
            QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:wide-%1\r\nN:Dvořák%1;Eva;;;\r\nFN:Eva Dvořák%1\r\n")
                .arg(i, 4, 10, QLatin1Char('0'));
        for (const Line& each : kLines) {
            const QString before = QString::fromUtf8(each.before).arg(i, 4, 10, QLatin1Char('0'));
            text += (before == line ? changed : before) + QStringLiteral("\r\n");
        }
        return (text + QStringLiteral("REV:%1\r\nEND:VCARD\r\n").arg(QLatin1String(rev))).toUtf8();
    };
    for (int i = 0; i < kCards; ++i)
        writeCard(QStringLiteral("wide-%1.vcf").arg(i), wideCard(i, "20250101T000000Z", {}, {}));
    ASSERT_EQ(importAll(), kCards);
    for (int i = 0; i < kCards; ++i) {
        const Line& line = kLines[i % kLineCount];
        writeCard(QStringLiteral("wide-%1.vcf").arg(i),
                  wideCard(i, "20250301T101010Z", numberedWide(line.before, i), numberedWide(line.after, i)));
    }
    for (int j = kCards; j < kCards + kNewCards; ++j)
        writeCard(QStringLiteral("wide-%1.vcf").arg(j), wideCard(j, "20250101T000000Z", {}, {}));

    const ol::ContactPreview preview = ol::previewContacts(PimStore(m_root), m_db, settings());
    ASSERT_EQ(preview.rows.size(), kCards + kNewCards);
    QList<ol::ListRow> rows;
    for (const QStringList& cells : preview.rows)
        rows << ol::ListRow{cells, true};
    rows << ol::ListRow{preview.rows.at(7), true}; // its card again, in the last share
    const ol::ContactImport imported = ol::importContacts(m_db, rows, settings());
    EXPECT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
    EXPECT_EQ(imported.written, kCards + kNewCards);

    // Read at once: by the card each contact is linked to.
    QHash<QString, QVariantMap> byCard;
    for (const QVariantMap& row :
         testdb::rows(data::appGlobals().ContactsDBPath, QStringLiteral("SELECT * FROM [CONTACTS]"), {})) {
        QVariantMap upper;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            upper.insert(it.key().toUpper(), it.value());
        byCard.insert(upper.value(QStringLiteral("ENTRYID")).toString(), upper);
    }
    for (int i = 0; i < kCards + kNewCards; ++i) {
        SCOPED_TRACE(i);
        const QVariantMap row = byCard.value(QStringLiteral("wide-%1").arg(i, 4, 10, QLatin1Char('0')));
        ASSERT_FALSE(row.isEmpty());
        for (const Line& each : kLines) {
            const bool changed = i < kCards && &each == &kLines[i % kLineCount];
            EXPECT_EQ(row.value(QString::fromLatin1(each.column).toUpper()).toString(),
                      numberedWide(changed ? each.after : each.before, i).section(u':', -1))
                << each.column;
        }
    }
    const auto count = [this](const char* sql) {
        return testdb::rows(data::appGlobals().ContactsDBPath, QString::fromLatin1(sql), {}).value(0).first().toInt();
    };
    EXPECT_EQ(count("SELECT COUNT(*) FROM [CONTACTS]"), kCards + kNewCards);
    EXPECT_EQ(count("SELECT COUNT(*) FROM [CONTACTS] LEFT JOIN [CardLinks] ON [CardLinks].[ID]=[CONTACTS].[ID] "
                    "WHERE [CardLinks].[ID] IS NULL OR [BASE] IS NULL OR [BASE]=''"),
              0);
    EXPECT_EQ(importAll(), 0);
}

} // namespace
