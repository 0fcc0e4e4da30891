#pragma once

#include "exchange/RecordFile.h"
#include "platform/dao/Dao.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <span>
#include <utility>

// What a record file does not carry of a book's records, said before the file is written: the fields it has no
// place for, the detail rows it leaves behind, and the blanks at a text's ends that its padding swallows. The files'
// layouts are the ones peers read, so what they cannot hold is named, never made to fit.
namespace exchange {

// A field of the book's table that the file has no place for, named for the user when a record holds a value there.
struct LeftOutField
{
    const char* field;
    const char* words; // "classification"
    bool yesNo = false;
    bool importGives = false; // a Yes/No field the import ticks: its tick is not lost
};

struct FileFields
{
    const char* table;
    const char* bookCode; // whose detail rows the file leaves behind (common::recordDetailTables)
    std::span<const LeftOutField> leftOut;
    // Fields the book keeps for itself, which hold nothing a user typed: the counter, the adding user, the desktop
    // store's link and times, names the book derives from others.
    std::span<const char* const> ownFields;
    // Detail tables the file carries (the recipes' ingredient lines).
    std::span<const char* const> carriedDetails;
};

// The table behind the record file of `layout`; every field of the table is carried by the layout, left out or
// the book's own.
[[nodiscard]] const FileFields& fileFields(const RecordLayout& layout);
// The words of a detail table the file leaves behind ("tracks"); the table's name for one without words.
[[nodiscard]] QString detailWords(const QString& table);

// What a file does not carry of one record.
struct RecordLeftOut
{
    QStringList fields; // the words of fields and detail rows that hold something
    QStringList blanks; // the carried fields whose text begins or ends with blanks
};

// A record's cells for its file, with what the file does not carry of it.
struct RecordRow
{
    QStringList cells;
    RecordLeftOut leftOut;
};
// The rows' cells, in their order; `leftOut`, when given, gets what each leaves out, in the same order.
[[nodiscard]] QList<QStringList> takeCells(QList<RecordRow>& rows, QList<RecordLeftOut>* leftOut);

// Reads a record's row of its table (all fields): the left-out fields that hold a value and the carried texts with
// blanks at an end. Rich text is left alone: its blanks are markup.
[[nodiscard]] RecordLeftOut leftOutOf(const RecordLayout& layout, const dao::Recordset& row);
// The blanks of one carried text, added to `leftOut` under the field's name.
void noteBlanks(RecordLeftOut& leftOut, const char* field, const QString& text);

// The words of the detail rows each record has that the file does not carry, by the record's ID.
[[nodiscard]] dao::Result<QHash<qint64, QStringList>> leftOutDetails(dao::Database& db, const RecordLayout& layout);

// What the records about to be written leave out, gathered for the question before writing.
class LeftOutList
{
public:
    void add(const QString& recordName, const RecordLeftOut& leftOut);
    // "Classification of 3 movies and own copy of 1 movie are not part of this file."; empty for none.
    [[nodiscard]] QString notCarried(const QString& one, const QString& many) const;
    // The same list alone: "classification of 3 movies and own copy of 1 movie"; empty for none.
    [[nodiscard]] QString listed(const QString& one, const QString& many) const;
    // The records with blanks the file does not keep, each with those fields: "Alien (TITLE, STARS)".
    [[nodiscard]] const QStringList& blanks() const { return m_blanks; }

private:
    QList<std::pair<QString, qsizetype>> m_counts; // words, records, in the order first met
    QStringList m_blanks;
};

} // namespace exchange
