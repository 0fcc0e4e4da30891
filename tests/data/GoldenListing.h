#pragma once

#include "platform/dao/DaoTypes.h"

#include <QString>
#include <QStringList>
#include <vector>

// The transcribed listing of every table definition (data/schema-golden.txt) and the line format both the
// definitions and the built files are rendered into for comparison with it.
namespace golden {

struct Line
{
    int lineNumber;
    QString text;
};

// The listing's lines without comments and blank lines; empty when the file is missing.
std::vector<Line> read();

// A recorded file of the data folder's tests (tests/data/data), by name.
QString dataFile(const QString& name);

struct FieldLine
{
    QString file, table;
    int ordinal; // from 1
    QString name;
    dao::DataType type;
    int size; // 0: none given
    bool allowZeroLength, required;
    QString defaultValue;
    int attributes;
};
QString render(const FieldLine& field);

struct IndexLine
{
    QString file, table, name;
    bool primary, unique, required, ignoreNulls;
    QStringList fields; // "NAME ascending" / "NAME descending"
};
QString render(const IndexLine& index);

} // namespace golden
