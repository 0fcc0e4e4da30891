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

} // namespace
