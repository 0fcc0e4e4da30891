/*
 * Tells whether a record read from an exchange file is one the book already has, come back with
 * question marks. readLostLetters walks the table once and keeps the returned form of each record
 * the file cannot carry whole; isBooksRecord then puts a file's record into the same form and
 * looks it up.
 */
#include "exchange/LostLetters.h"

#include "common/DbValues.h"
#include "data/basDatabase.h"
#include "exchange/RecordFile.h"
#include "platform/Windows1252.h"

#include <algorithm>

namespace exchange {

QString LostLetters::returnedForm(const QStringList& texts)
{
    QStringList trimmed;
    trimmed.reserve(texts.size());
    for (const QString& text : texts)
        trimmed << text.trimmed();
    // The unit separator survives the round trip and keeps the texts apart: "AB", "C" and "A",
    // "BC" give different forms.
    QString form = platform::fromWindows1252(platform::toWindows1252(trimmed.join(u'\x1f')));
    form.replace(u'`', u'\'');
    return form.toCaseFolded();
}

void LostLetters::addBookRecord(const QStringList& texts)
{
    // Only a record that loses letters can come back with question marks.
    if (!fileCarries(texts.join(u'\x1f')))
        m_forms.insert(returnedForm(texts));
}

bool LostLetters::isBooksRecord(const QStringList& texts) const
{
    if (m_forms.isEmpty())
        return false;
    // A record without a question mark has lost nothing, so a match of its form alone does not
    // make it the book's.
    const bool marked = std::any_of(texts.cbegin(), texts.cend(), [](const QString& t) { return t.contains(u'?'); });
    return marked && m_forms.contains(returnedForm(texts));
}

dao::Result<LostLetters> readLostLetters(dao::Database& db, const QString& table, const QStringList& fields)
{
    LostLetters letters;
    QStringList texts;
    const dao::Status status =
        data::forEachRow(db, QStringLiteral("SELECT [%1] FROM [%2]").arg(fields.join(QStringLiteral("],[")), table), {},
                         [&](const dao::Recordset& rs) {
                             texts.clear();
                             for (const QString& field : fields)
                                 texts << common::db::text(rs.get(field));
                             letters.addBookRecord(texts);
                         });
    if (!status)
        return status.error();
    return letters;
}

} // namespace exchange
