#include "common/NameCase.h"

#include "common/DbValues.h"
#include "common/TextHelpers.h"
#include "data/Globals.h"
#include "data/basDatabase.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace common {

namespace {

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

    // Converts the table's rows inside the transaction the caller holds open on `database`.
    dao::Status convertTable(dao::Database& database, const QString& table, const RowConverter& convert) const
    {
        auto rows =
            database.openRecordset(QStringLiteral("SELECT * FROM [%1]").arg(table), dao::RecordsetType::Dynaset);
        if (!rows)
            return rows.status();
        data::RefreshDbCache();
        dao::Recordset& rs = *rows;
        const int total = rs.recordCount();
        if (total == 0)
            return {};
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
            status = rs.moveNext();
        }
        return status;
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
            {"SORTNAME", sortName}, {"Fullname", sortName}, {"FileAs", sortName},
        };
        bool changed = false;
        for (const auto& [field, value] : writes) {
            changed = changed || db::text(rs.get(QLatin1String(field))) != value;
            if (dao::Status s = rs.setValue(QLatin1String(field), db::textParam(value)); !s)
                return s;
        }
        if (changed && m_changedContacts)
            m_changedContacts->append(rs.get(QStringLiteral("ID")).toLongLong());
        return {};
    }

    void collectChanged(QList<qint64>* ids) { m_changedContacts = ids; }

private:
    const NameCaseRequest& m_request;
    const BusyProgressScope& m_progress;
    QList<qint64>* m_changedContacts = nullptr;
};

NameCaseRequest programRequest()
{
    const data::AppGlobals& g = data::appGlobals();
    return NameCaseRequest{g.ContactsDBPath, g.MovieDBPath,       g.BooksDBPath, g.MusicDBPath,
                           g.DataPath,       g.ContactsUpperCase, g.SectionCode};
}

} // namespace

dao::Status ConvertNameCase(const NameCaseRequest& request, BusyProgress* progress, QList<qint64>* changedContacts)
{
    const BusyProgressScope scope(progress);
    CaseConverter converter(request, scope);
    QList<qint64> changed;
    converter.collectChanged(&changed);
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
    // All or nothing: every file is opened and its transaction begun first, every table converted, and only then
    // is each file committed; a failure (or a kill) before that leaves every name as it was.
    std::vector<std::pair<QString, dao::Database>> files;
    const auto rollBack = [&files] {
        for (auto& [path, database] : files)
            (void)database.rollback();
    };
    for (const Step& step : steps) {
        if (std::any_of(files.cbegin(), files.cend(), [&step](const auto& f) { return f.first == step.path; }))
            continue;
        auto opened = db::open(step.path);
        if (!opened) {
            rollBack();
            return opened.status();
        }
        files.emplace_back(step.path, std::move(*opened));
        if (dao::Status s = files.back().second.beginTrans(); !s) {
            files.pop_back();
            rollBack();
            return s;
        }
    }
    for (const Step& step : steps) {
        dao::Database& database =
            std::find_if(files.begin(), files.end(), [&step](const auto& f) { return f.first == step.path; })->second;
        if (dao::Status s = converter.convertTable(database, QLatin1String(step.table), step.convert); !s) {
            rollBack();
            return s;
        }
    }
    for (qsizetype i = 0; i < qsizetype(files.size()); ++i) {
        if (dao::Status s = files[static_cast<std::size_t>(i)].second.commitTrans(); !s) {
            // Only the first commit can fail with nothing changed; later ones find the earlier files converted.
            for (std::size_t j = static_cast<std::size_t>(i); j < files.size(); ++j)
                (void)files[j].second.rollback();
            return s;
        }
    }
    if (changedContacts)
        *changedContacts = std::move(changed);
    return {};
}

dao::Status ConvertNameCase(BusyProgress* progress, QList<qint64>* changedContacts)
{
    return ConvertNameCase(programRequest(), progress, changedContacts);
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
