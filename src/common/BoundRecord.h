#pragma once

#include "platform/dao/Dao.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <utility>

// One row of a record source that a form's controls edit: read when the form loads, written back when it is
// saved. Only fields whose value changed are written, so another program's change to other fields stays.
namespace startup {

class BoundRecord
{
public:
    // Reads the first row of `source` in the file; a source without rows gives an empty record that a save
    // adds as a new row.
    [[nodiscard]] dao::Status open(const QString& path, const QString& source);

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] bool hasRow() const { return m_hasRow; }
    // The loaded value; Null for a field the row lacks.
    [[nodiscard]] QVariant value(const QString& field) const;

    // Writes the values that differ from the loaded ones. An empty text in a number or date field stores
    // Null. A value a field refuses leaves that field as it was; the others are still saved. Returns the
    // fields that could not be saved, with the reason, and reloads the row.
    [[nodiscard]] QStringList save(const QList<std::pair<QString, QVariant>>& values);

private:
    QString m_path;
    QString m_source;
    bool m_open = false;
    bool m_hasRow = false;
    QVariantMap m_values; // by upper-case field name
    QMap<QString, dao::DataType> m_types;
};

} // namespace startup
