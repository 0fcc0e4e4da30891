/*
 * Answers a few questions about an SQL text without parsing it: whether it is a bare table name,
 * whether its rows can carry a row id, whether it holds several statements and whether it changes
 * the schema. topLevelWords and hasSeveralStatements walk the text character by character and
 * share skipQuoted, so that quoted text is not taken for code. isRowPreservingSelect decides on
 * the words topLevelWords returns, and withRowId edits a text that has passed it. StatementKinds
 * remembers the last two answers for each text.
 */
#include "platform/dao/SqlText.h"

#include <QRegularExpression>

namespace dao::detail {

namespace {

// Letters of any script count, so a name such as Größe stays one word.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Index just past the quoted part starting at i (quote char at i); the doubled quote is an escape.
qsizetype skipQuoted(const QString& s, qsizetype i, QChar close)
{
    for (++i; i < s.size(); ++i) {
        if (s.at(i) == close) {
            // A closing bracket has no doubled form, so the first one ends the part. In 'it''s'
            // the quote at 3 is followed by another at 4; both are passed over and the result is
            // 7.
            if (close != QLatin1Char(']') && i + 1 < s.size() && s.at(i + 1) == close) {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    // An unclosed quote takes the rest of the text, which also ends the caller's loop.
    return s.size();
}

// Position just after the leading SELECT keyword, or -1.
qsizetype afterLeadingSelect(const QString& sql)
{
    // Only blanks may come before the keyword: a text that opens with a comment gives -1.
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = select.match(sql);
    return m.hasMatch() ? m.capturedEnd() : -1;
}

} // namespace

std::optional<QString> tableNameOf(const QString& source)
{
    const QString s = source.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    // The first closing bracket must be the last character, so [a].[b] is not unwrapped as if it
    // were one name.
    if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')) && s.indexOf(QLatin1Char(']')) == s.size() - 1)
        return s.mid(1, s.size() - 2);
    // A lone quote character both starts and ends the text; the size test keeps it from being
    // unwrapped. "a""b" becomes a"b.
    if (s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')) && s.size() >= 2)
        return s.mid(1, s.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    // The word boundary keeps a table called Selections a name, while a semicolon anywhere makes
    // the text SQL.
    static const QRegularExpression sql(QStringLiteral("^(SELECT|WITH|VALUES|PRAGMA|EXPLAIN)\\b|^\\(|;"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (sql.match(s).hasMatch())
        return std::nullopt;
    return s;
}

QStringList topLevelWords(const QString& sql)
{
    QStringList words;
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            i = skipQuoted(sql, i, c);
        } else if (c == QLatin1Char('[')) {
            i = skipQuoted(sql, i, QLatin1Char(']'));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // A line comment ends after its newline, or with the text when there is none.
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            --depth;
            ++i;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            // Words in parentheses are passed over but not kept: SELECT a, (SELECT b FROM c) FROM
            // t gives SELECT, A, FROM, T.
            if (depth == 0)
                words << sql.mid(start, i - start).toUpper();
        } else {
            ++i;
        }
    }
    return words;
}

bool isRowPreservingSelect(const QString& sql)
{
    if (afterLeadingSelect(sql) < 0)
        return false;
    const QStringList words = topLevelWords(sql);
    // DISTINCT matters only as the word straight after SELECT.
    if (words.size() > 1 && words.at(1) == QLatin1String("DISTINCT"))
        return false;
    // The list holds only words outside parentheses, so a GROUP BY inside a subquery does not
    // refuse the outer SELECT.
    for (const QString& w : words) {
        if (w == QLatin1String("GROUP") || w == QLatin1String("UNION") || w == QLatin1String("INTERSECT") ||
            w == QLatin1String("EXCEPT") || w == QLatin1String("HAVING") || w == QLatin1String("WINDOW") ||
            w == QLatin1String("JOIN"))
            return false;
    }
    return true;
}

QString withRowId(const QString& sql)
{
    // The text must start with SELECT; -1 is not handled here, so isRowPreservingSelect has to be
    // asked first.
    qsizetype at = afterLeadingSelect(sql);
    static const QRegularExpression all(QStringLiteral("^\\s+ALL\\b"), QRegularExpression::CaseInsensitiveOption);
    // The new column must follow ALL, not precede it. For SELECT ALL Name FROM T, the position
    // moves from 6 to 10 and the result is SELECT ALL rowid AS __dao_rowid, Name FROM T.
    if (const QRegularExpressionMatch m = all.match(sql.mid(at)); m.hasMatch())
        at += m.capturedEnd();
    return sql.left(at) + QStringLiteral(" rowid AS __dao_rowid,") + sql.mid(at);
}

bool hasSeveralStatements(const QString& sql)
{
    qsizetype i = 0;
    // Without a semicolon there is nothing to separate, so the usual single statement skips the
    // scan below.
    if (!sql.contains(QLatin1Char(';')))
        return false;
    const qsizetype n = sql.size();
    bool seenEnd = false;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            if (seenEnd)
                return true;
            i = skipQuoted(sql, i, c == QLatin1Char('[') ? QLatin1Char(']') : c);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(';')) {
            // A semicolon alone proves nothing: only code after it makes a second statement.
            // Blanks, comments and further semicolons do not count, so "SELECT 1; -- done" is
            // still one.
            seenEnd = true;
            ++i;
        } else {
            if (seenEnd && !c.isSpace())
                return true;
            ++i;
        }
    }
    return false;
}

bool isSchemaStatement(const QString& sql)
{
    // Any of the words CREATE, DROP, ALTER standing alone (ASCII word characters around them), in any letter
    // case. Scanned by hand: a wide INSERT runs thousands of times, and a regular expression took longer over
    // its text than the engine took to store the row.
    const auto wordChar = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    };
    const qsizetype n = sql.size();
    const char16_t* text = reinterpret_cast<const char16_t*>(sql.constData());
    for (qsizetype i = 0; i < n; ++i) {
        if (!wordChar(text[i]))
            continue;
        qsizetype end = i;
        while (end < n && wordChar(text[end]))
            ++end;
        const qsizetype length = end - i;
        // The three keywords have 4, 5 and 6 letters, so words of other lengths are passed without
        // a comparison.
        if (length == 4 || length == 5 || length == 6) {
            const QStringView word(text + i, length);
            for (const char* keyword : {"CREATE", "DROP", "ALTER"}) {
                if (word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
                    return true;
            }
        }
        // The character at end is no word character, so the loop's own increment can step over it.
        i = end;
    }
    return false;
}

StatementKind StatementKinds::of(const QString& sql)
{
    // The cheapest test comes first: it looks at the shared storage and neither hashes nor
    // compares the text.
    if (sameStoredText(sql, m_lastText))
        return m_lastKind;
    if (const auto it = m_kinds.constFind(sql); it != m_kinds.cend()) {
        m_lastText = sql;
        m_lastKind = *it;
        return *it;
    }
    // The whole map is dropped when a new text finds it full. The last text and its kind are kept
    // as separate values, so they stay valid.
    if (m_kinds.size() >= kMaxEntries)
        m_kinds.clear();
    const StatementKind kind{hasSeveralStatements(sql), isSchemaStatement(sql)};
    m_kinds.insert(sql, kind);
    m_lastText = sql;
    m_lastKind = kind;
    return kind;
}

} // namespace dao::detail
