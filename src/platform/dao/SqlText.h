#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// Reading just enough of a SQL text to open a recordset on it: whether it is a table name, and whether its
// rows map one to one onto the rows of one table.
namespace dao::detail {

// The table of a source that is a bare table name ("Contacts", "[Database Info]"); nullopt for SQL.
[[nodiscard]] std::optional<QString> tableNameOf(const QString& source);

// The words outside quotes, brackets, comments and parentheses, upper-cased, in order.
[[nodiscard]] QStringList topLevelWords(const QString& sql);

// True for a SELECT whose rows are rows of its tables: no DISTINCT, grouping or compound.
[[nodiscard]] bool isRowPreservingSelect(const QString& sql);

// The SELECT with the row id as its first column (named __dao_rowid); only for isRowPreservingSelect texts.
[[nodiscard]] QString withRowId(const QString& sql);

// True when the text holds more than one statement.
[[nodiscard]] bool hasSeveralStatements(const QString& sql);

// True when the statement changes the schema (so what was read of the tables is stale).
[[nodiscard]] bool isSchemaStatement(const QString& sql);

struct StatementKind
{
    bool several = false; // hasSeveralStatements
    bool schema = false;  // isSchemaStatement
};

// Whether two texts are one text by their shared storage, which a copy kept of one holds unchanged: a loop that
// runs one text thousands of times is known without hashing or comparing its kilobytes each time.
[[nodiscard]] inline bool sameStoredText(const QString& a, const QString& b)
{
    return a.isSharedWith(b) && a.constData() == b.constData() && a.size() == b.size();
}

// The kind of each text, read once: a loop running one wide INSERT thousands of times pays for a hash lookup
// of its text, not for the scans; the text run last not even for that.
class StatementKinds
{
public:
    [[nodiscard]] StatementKind of(const QString& sql);

private:
    static constexpr qsizetype kMaxEntries = 256;
    QHash<QString, StatementKind> m_kinds;
    QString m_lastText;
    StatementKind m_lastKind;
};

} // namespace dao::detail
