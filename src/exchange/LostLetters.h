#pragma once

#include "platform/dao/Dao.h"

#include <QSet>
#include <QString>
#include <QStringList>

// The exchange files carry only Windows-1252: a letter beyond it arrives as "?". A record that comes back so
// ("ŠKODA, Petr ?" for "ŠKODA, Petr 😀") is the book's own record, not a new one, though its text differs.
namespace exchange {

class LostLetters
{
public:
    // A record of the book, by the texts that make it one (a contact's sort name; a book's title and author).
    void addBookRecord(const QStringList& texts);
    // Whether a record read from a file is one of the book's records once each "?" of it stands for a letter
    // the file could not carry; letter case is ignored.
    [[nodiscard]] bool isBooksRecord(const QStringList& texts) const;

    // The texts as a file gives them back: trimmed, each character beyond the code page as "?", one apostrophe
    // for both forms the previews show, letter case folded. Two records of the same form are one record.
    [[nodiscard]] static QString returnedForm(const QStringList& texts);

private:
    QSet<QString> m_forms;
};

// The records of a book's table by the given fields.
[[nodiscard]] dao::Result<LostLetters> readLostLetters(dao::Database& db, const QString& table,
                                                       const QStringList& fields);

} // namespace exchange
