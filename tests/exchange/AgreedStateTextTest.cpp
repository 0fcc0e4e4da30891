// The state a contact and its card agreed on, as CONTACTS.MDB keeps it beside every linked contact: read back as it
// was written, whatever its values hold, small for what a card leaves empty, and the form earlier builds of this
// version wrote still read.
#include "common/CardSync.h"
#include "data/CardLinks.h"
#include "data/FieldMerge.h"

#include <gtest/gtest.h>

namespace {

// Every term the card sync compares, each with a value of its own, some with what a text form must escape.
QVariantMap everyTermHeld()
{
    contacts::CardTerms terms;
    qsizetype i = 0;
    for (const QString& key : contacts::termKeys())
        terms.insert(key, QStringLiteral("%1 value %2").arg(key).arg(i++));
    terms.insert(QStringLiteral("BODY"), QStringLiteral("line one\nline two\\n not a break\r\n\ttabbed"));
    terms.insert(QStringLiteral("LASTNAME"), QStringLiteral("Dvořák\x1e\x1f 😀"));
    return contacts::withBookKeys(common::termsAsBase(terms), QStringLiteral("DVOŘÁK, Jan"));
}

TEST(AgreedStateText, EveryBaseTheSyncKeepsReadsBackAsItWas)
{
    const QVariantMap full = everyTermHeld();
    const QVariantMap empty = contacts::withBookKeys(common::termsAsBase({}), QString());
    QVariantMap pending = full;
    pending.insert(QStringLiteral("MOBILETELEPHONENUMBER"), QString());
    pending.insert(QString::fromLatin1(common::kReplacedFile), QStringLiteral("ab12"));
    const QVariantMap withWrite = common::withPending(empty, pending);
    QVariantMap foreignKey = full;
    foreignKey.insert(QStringLiteral("A FIELD OF A LATER VERSION"), QString());
    const std::pair<const char*, QVariantMap> bases[] = {
        {"every term held", full},
        {"every term empty", empty},
        {"a write about to be made", withWrite},
        {"a field the table has no number for", foreignKey},
        {"never agreed on anything", QVariantMap()},
    };
    for (const auto& [name, base] : bases) {
        SCOPED_TRACE(name);
        const QString text = data::baseText(base);
        const std::optional<QVariantMap> back = data::baseOfText(text);
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        // A term left out reads as "", as the merge takes a term the base lacks.
        QVariantMap expected = base;
        for (const QString& key : contacts::termKeys()) {
            if (!expected.contains(key))
                expected.insert(key, QString());
        }
        EXPECT_EQ(*back, expected);
        EXPECT_EQ(common::settledBase(back, {}), common::settledBase(expected, {}));
        // A base of texts alone, as a first import makes it without the map: the very same text.
        if (std::all_of(base.cbegin(), base.cend(),
                        [](const QVariant& v) { return v.typeId() == QMetaType::QString; })) {
            const QStringList names = base.keys();
            QStringList values;
            for (const QVariant& v : base)
                values << v.toString();
            QList<std::pair<QStringView, QStringView>> fields;
            for (qsizetype i = 0; i < names.size(); ++i)
                fields.append({QStringView(names.at(i)), QStringView(values.at(i))});
            EXPECT_EQ(data::baseTextOfTexts(fields), text);
        }
    }
    // Text the table did not write, or a cut one, is no base: never a state the two agreed on.
    const QString whole = data::baseText(full);
    for (const QString& damaged : {whole.left(whole.size() - 1), QStringLiteral("~B2\nnot a field\n"),
                                   QStringLiteral("~B2\n9999\tx\n"), QStringLiteral("plain words")}) {
        EXPECT_FALSE(data::baseOfText(damaged).has_value()) << damaged.toStdString();
    }
}

TEST(AgreedStateText, WhatTheCardLeavesEmptyTakesNoRoom)
{
    // Every term has a number of its own and an empty one is left out: a base of empty terms is a few bytes, and one
    // of a usual card little more than its values.
    const QString empty = data::baseText(contacts::withBookKeys(common::termsAsBase({}), QString()));
    EXPECT_LT(empty.size(), 16) << empty.toStdString();
    contacts::CardTerms card{{QStringLiteral("LASTNAME"), QStringLiteral("Novák")},
                             {QStringLiteral("FIRSTNAME"), QStringLiteral("Jan")},
                             {QStringLiteral("FULLNAME"), QStringLiteral("Jan Novák")},
                             {QStringLiteral("MOBILETELEPHONENUMBER"), QStringLiteral("+420 601 000 021")},
                             {QStringLiteral("EMAIL1ADDRESS"), QStringLiteral("jan.novak@example.cz")},
                             {QStringLiteral("GENDER"), QStringLiteral("U")}};
    qsizetype values = 0;
    for (const QString& value : std::as_const(card))
        values += value.size();
    const QString usual = data::baseText(contacts::withBookKeys(common::termsAsBase(card), QStringLiteral("NOVÁK")));
    EXPECT_LT(usual.size(), values + 70) << usual.toStdString();
}

TEST(AgreedStateText, TheTextMadeFromTermsIsTheMapsText)
{
    // The export makes each card's state from the terms read back from it, without the map: the text must be the
    // map's to the letter, for full and empty terms, terms a reading left out, and values that need escaping.
    contacts::CardTerms full;
    for (const QString& key : contacts::termKeys())
        full.insert(key, everyTermHeld().value(key).toString());
    const contacts::CardTerms some{{QStringLiteral("LASTNAME"), QStringLiteral("Nováková")},
                                   {QStringLiteral("BODY"), QStringLiteral("a\\b\nc")},
                                   {QStringLiteral("MOBILETELEPHONENUMBER"), QString()},
                                   {QStringLiteral("A TERM NO CARD GIVES"), QStringLiteral("dropped")}};
    const std::pair<const char*, contacts::CardTerms> cases[] = {
        {"every term held", full}, {"no term held", {}}, {"a few terms, one unknown", some}};
    for (const auto& [name, terms] : cases) {
        for (const QString& sortName : {QString(), QStringLiteral("NOVÁKOVÁ\nJana")}) {
            SCOPED_TRACE(name);
            const QVariantMap base = contacts::withBookKeys(common::termsAsBase(terms), sortName);
            const QString text = contacts::agreedText(terms, sortName);
            EXPECT_EQ(text, data::baseText(base));
            EXPECT_EQ(common::settledBase(data::baseOfText(text), {}), common::settledBase(base, {}));
        }
    }
}

TEST(AgreedStateText, TheEarlierFormIsStillRead)
{
    const QVariantMap full = everyTermHeld();
    const QString earlier = QString::fromLatin1(data::encodeFields(full).toBase64());
    EXPECT_EQ(data::baseOfText(earlier), full);
    const QVariantMap pending = common::withPending(full, full);
    EXPECT_EQ(data::baseOfText(QString::fromLatin1(data::encodeFields(pending).toBase64())), pending);
}

// A household's card, whose full name, keys and address are made of its other values.
QVariantMap householdBase()
{
    const contacts::CardTerms card{{QStringLiteral("LASTNAME"), QStringLiteral("Nováková")},
                                   {QStringLiteral("FIRSTNAME"), QStringLiteral("Jana")},
                                   {QStringLiteral("FULLNAME"), QStringLiteral("Jana Nováková")},
                                   {QStringLiteral("SORTNAME"), QStringLiteral("Nováková, Jana")},
                                   {QStringLiteral("HOMEADDRESSSTREET"), QStringLiteral("Dlouhá 8")},
                                   {QStringLiteral("HOMEADDRESSCITY"), QStringLiteral("Praha")},
                                   {QStringLiteral("HOMEADDRESSPOSTALCODE"), QStringLiteral("110 00")},
                                   {QStringLiteral("HOMEADDRESS"), QStringLiteral("Dlouhá 8\nPraha 110 00")},
                                   {QStringLiteral("BODY"), QStringLiteral("Jana\\Jana\nJana")}};
    return contacts::withBookKeys(common::termsAsBase(card), QStringLiteral("Nováková, Jana"));
}

// The text of a base without references, as the builds before them wrote it: LASTNAME and FIRSTNAME by number, the
// rest by name.
QString writtenOut(const QVariantMap& base)
{
    QString written = QStringLiteral("~B2\n");
    for (auto it = base.cbegin(); it != base.cend(); ++it) {
        static const QStringList numbered{QStringLiteral("LASTNAME"), QStringLiteral("FIRSTNAME")};
        const qsizetype number = numbered.indexOf(it.key());
        QString value = it.value().toString();
        if (value.isEmpty() && it.key() != QLatin1String("BOOK SORTNAME"))
            continue;
        value.replace(u'\\', QLatin1String("\\\\")).replace(u'\n', QLatin1String("\\n"));
        written += (number >= 0 ? QString::number(number) : u'\'' + it.key()) + u'\t' + value + u'\n';
    }
    return written;
}

TEST(AgreedStateText, ValuesMadeOfOtherValuesTakeLessRoomAndReadBackWhole)
{
    const QVariantMap base = householdBase();
    const QString text = data::baseText(base);
    // Each field by its number, as the table writes them, but every value written out.
    QString numbered = writtenOut(base);
    for (auto it = base.cbegin(); it != base.cend(); ++it)
        numbered.replace(QStringLiteral("\n'") + it.key() + u'\t', QStringLiteral("\n00\t"));
    EXPECT_LT(text.toUtf8().size() * 5, numbered.toUtf8().size() * 4) << text.toStdString();
    EXPECT_EQ(common::settledBase(data::baseOfText(text), {}), common::settledBase(base, {}));
}

TEST(AgreedStateText, EveryStoredShapeReadsAsTheSameAgreedState)
{
    // One agreed state in each shape this version and its earlier builds kept it in.
    const QVariantMap base = householdBase();
    const QVariantMap expected = *data::baseOfText(data::baseText(base));
    const std::pair<const char*, QString> shapes[] = {
        {"base64 of the encoded fields", QString::fromLatin1(data::encodeFields(base).toBase64())},
        {"one line a field", writtenOut(base)},
        {"values by reference", data::baseText(base)},
    };
    for (const auto& [name, text] : shapes) {
        SCOPED_TRACE(name);
        const std::optional<QVariantMap> read = data::baseOfText(text);
        ASSERT_TRUE(read.has_value()) << text.toStdString();
        EXPECT_EQ(*read, expected);
    }
    EXPECT_TRUE(data::baseText(base).startsWith(QLatin1String("~B3\n")));

    // A write about to be made keeps its own set of fields, references and all, and a value that holds a backslash
    // before a character a reference is written with stays that value.
    QVariantMap odd = base;
    odd.insert(QStringLiteral("BODY"), QStringLiteral("C:\\\u0100\\Jana\\nováková\\"));
    const std::optional<QVariantMap> withWrite = data::baseOfText(data::baseText(common::withPending(base, odd)));
    ASSERT_TRUE(withWrite.has_value());
    const QVariantMap write = withWrite->value(QStringLiteral("PENDING WRITE")).toMap();
    EXPECT_EQ(write.value(QStringLiteral("BODY")), odd.value(QStringLiteral("BODY")));
    EXPECT_EQ(write.value(QStringLiteral("FULLNAME")), QStringLiteral("Jana Nováková"));
    EXPECT_EQ(withWrite->value(QStringLiteral("HOMEADDRESS")), QStringLiteral("Dlouhá 8\nPraha 110 00"));
    EXPECT_EQ(data::baseOfText(data::baseText(odd))->value(QStringLiteral("BODY")), odd.value(QStringLiteral("BODY")));

    // A reference to a field not written out, to one that refers itself, or cut, is no base.
    const QString toLast = QStringLiteral("\\") + QChar(char16_t(0x100));  // names field 0
    const QString toFirst = QStringLiteral("\\") + QChar(char16_t(0x101)); // names field 1
    const QString damagedTexts[] = {
        QStringLiteral("~B3\n0\t") + toFirst + u'\n',                                             // not written out
        QStringLiteral("~B3\n0\tJana\n1\t") + toLast + QStringLiteral("\n5\t") + toFirst + u'\n', // refers
        QStringLiteral("~B3\n0\tJana\n1\tx\\\n"),                                                 // cut
    };
    for (const QString& damaged : damagedTexts) {
        EXPECT_FALSE(data::baseOfText(damaged).has_value()) << damaged.toStdString();
    }
}

} // namespace
