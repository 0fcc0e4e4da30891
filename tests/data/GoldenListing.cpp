/*
 * Reads the recorded schema listing and turns field and index records into lines of the same form,
 * columns joined by " | ". The two sides share no state and meet only as text, so a changed word,
 * column order or separator here makes every affected line differ from the listing.
 */
#include "GoldenListing.h"

#include "support/TestPaths.h"

#include <QFile>

namespace golden {

namespace {

QString typeName(dao::DataType type)
{
    switch (type) {
    case dao::DataType::Boolean:
        return "Boolean";
    case dao::DataType::Integer:
        return "Integer";
    case dao::DataType::Long:
        return "Long";
    case dao::DataType::Currency:
        return "Currency";
    case dao::DataType::Double:
        return "Double";
    case dao::DataType::Date:
        return "Date/Time";
    case dao::DataType::Text:
        return "Text";
    case dao::DataType::Memo:
        return "Memo";
    default:
        // A type without a name here still gives a distinct text, so it shows up as a difference.
        return QString("type %1").arg(int(type));
    }
}

QString yesNo(bool b)
{
    return b ? "True" : "False";
}

} // namespace

QString dataFile(const QString& name)
{
    // The macro must expand to a string literal, since it is joined to "/" at compile time.
    return testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/") + name);
}

std::vector<Line> read()
{
    QFile file(dataFile(QStringLiteral("schema-golden.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    std::vector<Line> lines;
    int number = 0;
    while (!file.atEnd()) {
        // Counted before the filter, so skipped lines count too: after a comment and a blank line,
        // the first entry gets 3.
        ++number;
        // Trimming drops the line end and any indent, so an indented # also marks a comment.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith('#'))
            lines.push_back({number, line});
    }
    return lines;
}

QString render(const FieldLine& f)
{
    // An optional Text field of size 50 without default or attributes ends in "Text | 50 | True |
    // False | - | -" when it allows zero length.
    return QStringList{f.file,
                       f.table,
                       QString::number(f.ordinal),
                       f.name,
                       typeName(f.type),
                       f.size ? QString::number(f.size) : "-",
                       yesNo(f.allowZeroLength),
                       yesNo(f.required),
                       f.defaultValue.isEmpty() ? "-" : f.defaultValue,
                       f.attributes ? QString::number(f.attributes) : "-"}
        .join(" | ");
}

QString render(const IndexLine& i)
{
    // The word "index" stands where a field line has its ordinal, which tells the two kinds apart.
    return QStringList{i.file,
                       i.table,
                       "index",
                       i.name,
                       yesNo(i.primary),
                       yesNo(i.unique),
                       yesNo(i.required),
                       yesNo(i.ignoreNulls),
                       i.fields.join(", ")}
        .join(" | ");
}

} // namespace golden
