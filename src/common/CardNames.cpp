#include "common/CardNames.h"

#include "common/TextHelpers.h"

#include <QStringList>

namespace contacts {

bool writtenFamilyNameFirst(QStringView name)
{
    for (const QChar c : name) {
        if (!c.isLetter())
            continue;
        switch (c.script()) {
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Hangul:
            return true;
        default:
            return false;
        }
    }
    return false;
}

PersonName splitFormattedName(QStringView formatted)
{
    const QList<QStringView> words = formatted.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    if (words.size() == 1)
        return {{}, words.front().toString()};
    const auto join = [](QList<QStringView> parts) {
        QStringList texts;
        for (const QStringView part : parts)
            texts << part.toString();
        return texts.join(u' ');
    };
    if (writtenFamilyNameFirst(formatted))
        return {join(words.sliced(1)), words.front().toString()};
    return {join(words.first(words.size() - 1)), words.back().toString()};
}

QString formattedName(const QString& given, const QString& middle, const QString& family)
{
    QStringList parts;
    const auto add = [&parts](const QString& part) {
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    };
    if (writtenFamilyNameFirst(family))
        add(family);
    add(given);
    add(middle);
    if (!writtenFamilyNameFirst(family))
        add(family);
    return parts.join(u' ');
}

QString asPeopleWrite(const QString& bookValue, const QString& cardValue, const QString& typed, NameKind kind)
{
    const QString book = bookValue.trimmed();
    if (!cardValue.trimmed().isEmpty() && cardValue.trimmed().compare(book, Qt::CaseInsensitive) == 0)
        return cardValue.trimmed();
    // What the user typed, before the book put it in capitals ("Müller GmbH" kept "MÜLLER GMBH").
    if (const QString t = typed.trimmed();
        !t.isEmpty() && (t.compare(book, Qt::CaseInsensitive) == 0 ||
                         QString(t).replace(u'\'', u'`').compare(book, Qt::CaseInsensitive) == 0))
        return t;
    // A company's own spelling ("GmbH", "IBM", "s.r.o.") cannot be told from its capitals: the book's value stands.
    if (kind == NameKind::Company)
        return book;
    // Capitals only where the book put them: a value with a small letter was typed so. Letter by letter, as the book
    // writes its capitals: "WEIß" is in capitals (ß has none of its own) and comes out "Weiß" as "MÜLLER" "Müller".
    if (book != common::UpperCaseLetters(book) || book == book.toLower())
        return book;
    return common::ProperCaseName(book, QStringLiteral("P"));
}

} // namespace contacts
