#include "common/NameCase.h"

#include "common/DbValues.h"
#include "common/TextHelpers.h"
#include "data/Globals.h"
#include "data/basDatabase.h"

#include <functional>

namespace common {

namespace {

// Rows saved between commits: fewer disk flushes than one per row, while other windows still get their turn at
// the file now and then.
constexpr int kRowsPerCommit = 200;

using RowConverter = std::function<dao::Status(dao::Recordset&)>;

class CaseConverter
{
public:
    CaseConverter(const NameCaseRequest& request, const BusyProgressScope& progress)
        : m_request(request), m_progress(progress)
    {
    }

    QString proper(const QString& text) const { return ProperCaseName(text, m_request.sectionCode); }
    QString styled(const QString& text) const { return m_request.upperCase ? UpperCaseLetters(text) : proper(text); }

    dao::Status convertTable(const QString& path, const QString& table, const RowConverter& convert) const
    {
        auto opened = db::open(path);
        if (!opened)
            return opened.status();
        dao::Database& database = *opened;
        auto rows =
            database.openRecordset(QStringLiteral("SELECT * FROM [%1]").arg(table), dao::RecordsetType::Dynaset);
        if (!rows)
            return rows.status();
        data::RefreshDbCache();
        dao::Recordset& rs = *rows;
        const int total = rs.recordCount();
        if (total == 0)
            return {};
        if (dao::Status s = database.beginTrans(); !s)
            return s;
        dao::Status status = rs.moveFirst();
        for (int done = 0; status && !rs.eof();) {
            status = rs.edit();
            if (status)
                status = convert(rs);
            if (status)
                status = rs.update();
            if (!status) {
                rs.cancelUpdate();
                break;
            }
            m_progress.percent(wholePercent(++done, total));
            if (done % kRowsPerCommit == 0) {
                status = database.commitTrans();
                if (status)
                    status = database.beginTrans();
                if (!status)
                    return status;
            }
            status = rs.moveNext();
        }
        if (dao::Status s = db::commitKeeping(database, status); !s)
            return s;
        return database.close();
    }

    // The field written in the run's style.
    RowConverter styleField(const QString& field) const
    {
        return [this, field](dao::Recordset& rs) { return rs.setValue(field, styled(db::text(rs.get(field)))); };
    }

    dao::Status convertContact(dao::Recordset& rs) const
    {
        const QString first = proper(db::text(rs.get(QStringLiteral("FirstName"))));
        const QString middle = proper(db::text(rs.get(QStringLiteral("MiddleName"))));
        const QString last = styled(db::text(rs.get(QStringLiteral("LastName"))));
        QString sortName;
        if (rs.get(QStringLiteral("Private")).toBool()) {
            const QString tail = first.trimmed().isEmpty() ? QString() : QStringLiteral(", ") + first;
            sortName = last + tail;
        } else {
            sortName = styled(db::text(rs.get(QStringLiteral("CompanyName"))));
        }
        const std::pair<const char*, QString> writes[] = {
            {"FirstName", first},   {"MiddleName", middle}, {"LastName", last},
            {"SORTNAME", sortName}, {"Fullname", sortName},
        };
        for (const auto& [field, value] : writes) {
            if (dao::Status s = rs.setValue(QLatin1String(field), db::textParam(value)); !s)
                return s;
        }
        return {};
    }

private:
    const NameCaseRequest& m_request;
    const BusyProgressScope& m_progress;
};

NameCaseRequest programRequest()
{
    const data::AppGlobals& g = data::appGlobals();
    return NameCaseRequest{g.ContactsDBPath, g.MovieDBPath,       g.BooksDBPath, g.MusicDBPath,
                           g.DataPath,       g.ContactsUpperCase, g.SectionCode};
}

} // namespace

dao::Status ConvertNameCase(const NameCaseRequest& request, BusyProgress* progress)
{
    const BusyProgressScope scope(progress);
    const CaseConverter converter(request, scope);
    struct Step
    {
        QString path;
        const char* table;
        RowConverter convert;
    };
    const Step steps[] = {
        {request.contactsPath, "CONTACTS", [&converter](dao::Recordset& rs) { return converter.convertContact(rs); }},
        {request.moviesPath, "MOVIES", converter.styleField(QStringLiteral("TITLE"))},
        {request.booksPath, "BOOKS", converter.styleField(QStringLiteral("TITLE"))},
        {request.musicPath, "MUSIC", converter.styleField(QStringLiteral("TITLE"))},
        {request.dataPath, "INVENTORY", converter.styleField(QStringLiteral("ITEM"))},
        {request.dataPath, "EVENTS", converter.styleField(QStringLiteral("SUBJECT"))},
    };
    for (const Step& step : steps) {
        if (dao::Status s = converter.convertTable(step.path, QLatin1String(step.table), step.convert); !s)
            return s;
    }
    return {};
}

dao::Status ConvertNameCase(BusyProgress* progress)
{
    return ConvertNameCase(programRequest(), progress);
}

dao::Result<NameCaseRows> CountNameCaseRows(const NameCaseRequest& request)
{
    const std::pair<const QString*, const char*> tables[] = {
        {&request.contactsPath, "CONTACTS"}, {&request.moviesPath, "MOVIES"},  {&request.booksPath, "BOOKS"},
        {&request.musicPath, "MUSIC"},       {&request.dataPath, "INVENTORY"}, {&request.dataPath, "EVENTS"},
    };
    NameCaseRows rows;
    for (const auto& [path, table] : tables) {
        auto opened = db::open(*path);
        if (!opened)
            return opened.error();
        auto counted = opened->openRecordset(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(QLatin1String(table)),
                                             dao::RecordsetType::Snapshot);
        if (!counted)
            return counted.error();
        const qint64 n = counted->value(0).valueOr(QVariant(0)).toLongLong();
        (path == &request.contactsPath ? rows.contacts : rows.others) += n;
    }
    return rows;
}

dao::Result<NameCaseRows> CountNameCaseRows()
{
    return CountNameCaseRows(programRequest());
}

QString NameCaseQuestion(const NameCaseRows& rows, const QLocale& locale)
{
    return QStringLiteral("Change the case of %1 contacts and %2 titles and names? This cannot be undone.")
        .arg(locale.toString(rows.contacts), locale.toString(rows.others));
}

} // namespace common
