#pragma once

// Lets failing assertions print Qt values readably; included into every test source by the build.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << '"' << b.toStdString() << '"';
}

inline void PrintTo(const QVariant& v, std::ostream* os)
{
    if (v.isNull())
        *os << "Null";
    else
        *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}
