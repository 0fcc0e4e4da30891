#include "StartupFixture.h"

#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "data/TableCreator.h"
#include "platform/IniFile.h"
#include "platform/dao/SecureFile.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace startuptest {

void StartupFixture::SetUp()
{
    TempHomeTest::SetUp();
    dao::securefile::useFastKeyDerivationForTests();
    data::appGlobals() = data::AppGlobals{};
    data::appGlobals().IniPath = iniPath();
}

QString StartupFixture::makeDatabase(data::DatabaseFile file)
{
    const data::FileSchema& schema = data::fileSchema(file);
    const QString path =
        homeFile(QString::fromLatin1(schema.defaultFileName.data(), qsizetype(schema.defaultFileName.size())));
    const data::DatabaseFileSpec spec = data::databaseFileSpec(file);
    auto created = dao::Engine::instance().createDatabase(path, spec.connect);
    if (!created) {
        ADD_FAILURE() << "cannot create " << path.toStdString();
        return path;
    }
    auto defs = created->tableDefs();
    for (const data::TableSpec& table : schema.tables) {
        auto def = data::createTableDef(table, [] { return false; });
        EXPECT_TRUE(def.ok()) << table.name;
        if (def) {
            EXPECT_TRUE(defs->append(*def).ok()) << table.name;
        }
    }
    EXPECT_TRUE(created->close().ok());
    data::appGlobals().databasePath(file) = path;
    return path;
}

qint64 StartupFixture::insert(const QString& path, const QString& table, const Row& row, const QString& connect)
{
    auto db = dao::Engine::instance().openDatabase(path, dao::OpenOptions{.connect = connect});
    if (!db) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return -1;
    }
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const auto& [name, value] : row) {
        names << u'[' + name + u']';
        marks << QStringLiteral("?");
        values << value;
    }
    const dao::Status s = db->execute(
        QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')), values);
    EXPECT_TRUE(s.ok()) << table.toStdString();
    return db->lastInsertRowId();
}

QList<QVariantMap> StartupFixture::rows(const QString& path, const QString& sql, const QString& connect)
{
    QList<QVariantMap> out;
    auto db = dao::Engine::instance().openDatabase(path, dao::OpenOptions{.connect = connect});
    if (!db) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return out;
    }
    auto rs = db->openRecordset(sql, dao::RecordsetType::Snapshot);
    if (!rs) {
        ADD_FAILURE() << sql.toStdString() << ": " << rs.error().description.toStdString();
        return out;
    }
    for (dao::Status moved = rs->moveFirst(); moved && !rs->eof(); moved = rs->moveNext()) {
        QVariantMap row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row.insert(rs->fieldName(i).toUpper(), rs->value(i).valueOr(QVariant()));
        out << row;
    }
    return out;
}

QString StartupFixture::ini(const QString& key, const QString& section) const
{
    return platform::IniFile(iniPath()).readString(section, key, kMissing);
}

void StartupFixture::setIni(const QString& key, const QString& value, const QString& section) const
{
    EXPECT_TRUE(platform::IniFile(iniPath()).writeString(section, key, value).ok());
}

QStringList StartupFixture::iniKeys(const QString& section) const
{
    QFile file(iniPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList keys;
    bool inSection = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")))) {
        if (line.startsWith(u'[')) {
            inSection = line.compare(u'[' + section + u']', Qt::CaseInsensitive) == 0;
            continue;
        }
        if (inSection && line.contains(u'='))
            keys << line.section(u'=', 0, 0).trimmed();
    }
    return keys;
}

} // namespace startuptest
