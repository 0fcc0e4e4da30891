#include "common/DataGridModel.h"

#include "common/DbValues.h"
#include "common/KeptAtStop.h"
#include "common/LocaleOrder.h"
#include "data/FieldMerge.h"
#include "data/SeriesKeys.h"
#include "data/SeriesRowDeletes.h"
#include "platform/HeldText.h"
#include "platform/TerminateWatch.h"
#include "platform/VbRuntime.h"

#include <QBrush>
#include <QCoreApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <numeric>

namespace common {

namespace {

const QString kIdField = QStringLiteral("ID");

// A cell's value for a role that does not depend on its style set, from its text and stored value as they are
// asked for; no value for a role that does.
template <typename Text, typename Value>
std::optional<QVariant> columnRoleData(const GridColumn& spec, int role, Text text, Value value)
{
    switch (role) {
    case Qt::DisplayRole: {
        if (spec.kind != GridColumnKind::Text)
            return QVariant();
        QString shown = text();
        // Never the secret's length either.
        if (spec.password && !shown.isEmpty())
            shown = QString(8, QChar(0x2022));
        return QVariant(std::move(shown));
    }
    case Qt::EditRole:
        return spec.kind == GridColumnKind::Text ? QVariant(text()) : QVariant();
    case Qt::CheckStateRole:
        if (spec.kind != GridColumnKind::Check)
            return QVariant();
        return QVariant(static_cast<int>(value().toBool() ? Qt::Checked : Qt::Unchecked));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(spec.alignment);
    default:
        return std::nullopt;
    }
}

// A password file is opened with its connect text, never exclusively, so other users of the folder go on.
dao::Result<dao::Database> openSource(const GridSource& source)
{
    if (source.connect.isEmpty())
        return db::open(source.databasePath);
    return dao::Engine::instance().openDatabase(source.databasePath, false, false,
                                                source.connectInForce ? source.connectInForce() : source.connect);
}

// Null first, then by kind: yes/no as the engine stores it (-1 before 0), numbers, dates, text ignoring case.
int compareValues(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    const auto number = [](const QVariant& v) {
        return v.typeId() == QMetaType::Bool ? (v.toBool() ? -1.0 : 0.0) : v.toDouble();
    };
    const auto isNumber = [](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
        }
    };
    if (isNumber(a) && isNumber(b)) {
        const double x = number(a);
        const double y = number(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

// "select * from [TABLE]", with a WHERE or ORDER BY or neither: the text before the star, the text after it and the
// table's name (bracketed or bare). Joins and other forms do not match.
const QRegularExpression& selectAllPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(\\s*select\\s+)\\*(\\s+from\\s+(?:\\[([^\\]]+)\\]|([A-Za-"
                                                           "z_][A-Za-z0-9_]*))(?:\\s+(?:where|order)\\b.*)?)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

QString bracketed(const QString& name)
{
    return u'[' + name + u']';
}

QString plainText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return vb::Format(value.toDateTime(), u"General Date");
    case QMetaType::Double:
    case QMetaType::Float:
        return vb::numberText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// A list of one table with a plain order: "select ... from [TABLE] [where ...] order by FIELD, ...", told apart as
// the text up to the table's name, the name (bracketed or bare), the condition and the fields of the order.
const QRegularExpression& listShape()
{
    static const QRegularExpression shape(
        QStringLiteral(R"(^(select\s.*?\sfrom\s+(?:\[([^\]]+)\]|([A-Za-z_]\w*)))(?:\s+where\s(.*))?\s+order\s+by\s+)"
                       R"(([^()'"]*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return shape;
}

} // namespace

std::optional<SortKey> parseSortClause(const QString& clause, const QStringList& fields)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(?:\\[([^\\]]+)\\]|([A-Za-z_][A-Za-z0-9_ ]*?))"
                                                           "(?:\\s+(asc|desc))?\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(clause);
    if (!m.hasMatch())
        return std::nullopt;
    const QString name = (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).trimmed();
    for (const QString& field : fields) {
        if (!field.isEmpty() && field.compare(name, Qt::CaseInsensitive) == 0)
            return SortKey{field, m.captured(3).compare(u"desc", Qt::CaseInsensitive) == 0};
    }
    return std::nullopt;
}

bool keysRepeat(std::vector<qint64> keys)
{
    if (keys.size() < 2)
        return false;
    // A list's reading ends with this, a key typed meanwhile waiting: the keys of a table lie close together, one
    // bit each over their range; a sort when they lie far apart.
    const auto [low, high] = std::ranges::minmax(keys);
    const quint64 range = quint64(high) - quint64(low);
    if (range / 64 < keys.size()) {
        std::vector<bool> seen(range + 1, false);
        for (const qint64 key : keys) {
            auto bit = seen[quint64(key) - quint64(low)];
            if (bit)
                return true;
            bit = true;
        }
        return false;
    }
    std::ranges::sort(keys);
    return std::ranges::adjacent_find(keys) != keys.end();
}

RecordsetModel::RecordsetModel(QObject* parent)
    : QAbstractTableModel(parent), m_readTurns(new ShareTurns(this, [this] { readRowsInTurn(); }))
{
}

void RecordsetModel::setColumns(QList<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    rebuildColumnMap();
    m_looks.clear();
    endResetModel();
    // Rows read for other columns lack the new columns' fields.
    if (!m_wanted.isEmpty() && std::any_of(m_columns.cbegin(), m_columns.cend(), [this](const GridColumn& column) {
            return !column.field.isEmpty() && !m_wanted.contains(column.field, Qt::CaseInsensitive);
        })) {
        const dao::Status read = refresh();
        Q_UNUSED(read); // a failed read leaves the grid empty, as any refresh does
    }
}

int RecordsetModel::columnOfField(const QString& field) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (!m_columns[c].field.isEmpty() && m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void RecordsetModel::setStyleSet(const QString& name, const StyleSet& style)
{
    m_styles.insert(name, keptStyle(style));
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

std::optional<StyleSet> RecordsetModel::styleSet(const QString& name) const
{
    const auto it = m_styles.constFind(name);
    return it == m_styles.cend() ? std::nullopt : std::optional<StyleSet>(it->set);
}

void RecordsetModel::setRowStyler(RowStyler styler)
{
    m_styler = std::move(styler);
    restyle();
}

void RecordsetModel::setAllowAddNew(bool allow)
{
    if (allow == m_allowAddNew)
        return;
    beginResetModel();
    m_allowAddNew = allow;
    endResetModel();
}

dao::Status RecordsetModel::setSource(GridSource source)
{
    m_source = std::move(source);
    return refresh();
}

dao::Status RecordsetModel::setSource(GridSource source, dao::Database& database,
                                      const std::optional<dao::ChangeStamp>& now)
{
    m_source = std::move(source);
    if (m_source.prepare)
        m_source.prepare(database, m_source.query);
    return now ? refresh(database, now) : refresh(database);
}

void RecordsetModel::clearRows()
{
    m_shownRead.reset();
    m_held.reset();
    m_pending.reset();
    m_rows.clear();
    m_looks.clear();
    m_fields.clear();
}

dao::Database* RecordsetModel::heldConnection(const QString& path) const
{
    if (!m_held || m_held->path != path || !m_source.connect.isEmpty())
        return nullptr;
    // Not when another file was put in place of the one read.
    const std::optional<db::KeptConnection::FileId> file = db::KeptConnection::fileId(path);
    return file && file == m_held->file ? m_held->database.get() : nullptr;
}

bool RecordsetModel::shownRowsCurrent(const QString& sql, const QStringList& wanted)
{
    if (!m_held || !m_shownRead || m_shownRead->sql != sql || m_shownRead->params != m_source.query.params ||
        m_held->path != m_source.databasePath || m_held->wanted != wanted || !m_source.connect.isEmpty())
        return false;
    // Another file put in place of the one read (a restored backup) is read, whatever the old one's stamp says.
    const std::optional<db::KeptConnection::FileId> file = db::KeptConnection::fileId(m_source.databasePath);
    return file && file == m_held->file && m_held->database->changeStamp() == m_shownRead->stamp;
}

dao::Status RecordsetModel::refresh()
{
    if (m_source.databasePath.isEmpty()) {
        // No list (a view unbound): there is no file to open, and no error to report.
        showNoRows();
        return {};
    }
    if (m_shownFirst && m_held) {
        QStringList wanted;
        const QString sql = readQuery(m_source, *m_held->database, wanted);
        if (shownRowsCurrent(sql, wanted)) {
            // Nothing changed since the rows were read (a form closed without a change): they are shown anew as a
            // read shows them, and the rest still to come goes on as it was.
            beginResetModel();
            rebuildColumnMap();
            m_looks.clear();
            endResetModel();
            return {};
        }
    }
    // Before the file is opened: a file put in its place after this is then read again at the next refresh.
    const std::optional<db::KeptConnection::FileId> file =
        m_shownFirst ? db::KeptConnection::fileId(m_source.databasePath) : std::nullopt;
    auto database = openSource(m_source);
    if (database && m_source.prepare)
        m_source.prepare(*database, m_source.query);
    if (database && m_shownFirst) {
        beginResetModel();
        clearRows();
        const QString sql = readQuery(m_source, *database, m_wanted);
        const std::optional<dao::ChangeStamp> before = database->changeStamp();
        dao::Status status;
        if (!readFirstRows(*database, sql)) {
            m_rows.clear();
            m_fields.clear();
            status = readRows(*database, sql, m_source.query.params, m_fields, m_rows);
        }
        rebuildColumnMap();
        m_looks.clear();
        endResetModel();
        const bool asRead = status.ok() && before && database->changeStamp() == before;
        auto held = std::make_shared<dao::Database>(std::move(*database));
        if (asRead && file && m_source.connect.isEmpty()) {
            m_shownRead = ShownRead{sql, m_source.query.params, *before};
            m_held = HeldRead{held, m_source.databasePath, file, m_wanted};
        }
        if (m_pending) {
            // The rest of the rows are read once the view has painted the first ones (startReadTurns), or a moment
            // after, when no view paints them.
            m_pending->database = std::move(held);
            m_readTurnsStarted = false;
            QTimer::singleShot(kFirstTurnAtLatest, this, [this] { startReadTurns(); });
        } else {
            // Kept only to tell whether the file changed: its pages go.
            held->releaseCache();
        }
        return status;
    }
    if (database)
        return refresh(*database);
    showNoRows();
    return database.status();
}

void RecordsetModel::showNoRows()
{
    beginResetModel();
    clearRows();
    m_wanted.clear();
    rebuildColumnMap();
    endResetModel();
}

dao::Status RecordsetModel::refresh(dao::Database& database, const std::optional<dao::ChangeStamp>& before)
{
    QStringList wanted;
    const QString sql = readQuery(m_source, database, wanted, before);
    // The rows shown are what the file holds for the query: nothing is read or laid out again, only their looks are
    // chosen anew (the day may have changed).
    if (m_shownRead && !m_pending && m_shownRead->sql == sql && m_shownRead->params == m_source.query.params &&
        wanted == m_wanted && before == m_shownRead->stamp) {
        rebuildColumnMap();
        restyle();
        return {};
    }
    beginResetModel();
    m_pending.reset();
    keepShownRows();
    m_rows.clear();
    m_looks.clear();
    m_fields.clear();
    m_wanted = wanted;
    dao::Status status;
    if (takeReadAhead(sql, before)) {
        // Nothing was read since the stamp was taken: the rows are what the file holds now.
        m_shownRead = ShownRead{sql, m_source.query.params, *before};
    } else {
        status = readRows(database, sql, m_source.query.params, m_fields, m_rows);
        // Rows read while the file stood still are what this query gives until it changes.
        if (status.ok() && before && database.changeStamp() == before)
            m_shownRead = ShownRead{sql, m_source.query.params, *before};
    }
    rebuildColumnMap();
    endResetModel();
    return status;
}

dao::Status RecordsetModel::readRows(dao::Database& database, const QString& sql, const QVariantList& params,
                                     QStringList& fields, std::vector<QVariantList>& rows)
{
    // Straight into the rows kept: a recordset between would hold every value once more.
    return database.readRows(sql, params, fields, rows);
}

bool RecordsetModel::readFirstRows(dao::Database& database, const QString& sql)
{
    const std::optional<dao::ChangeStamp> stamp = database.changeStamp();
    if (!stamp)
        return false;
    const QString inner = sql.trimmed();
    // Counted without the list's order, which the engine would otherwise sort the whole list for.
    static const QRegularExpression trailingOrder(QStringLiteral(R"(\s+order\s+by\s+(?:(?!\blimit\b)[^()'"])*$)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QString unordered = inner;
    unordered.remove(trailingOrder);
    auto counted = database.openRecordset(QStringLiteral("select count(*) from (%1)").arg(unordered),
                                          dao::RecordsetType::Snapshot, m_source.query.params);
    if (!counted || counted->recordCount() != 1 || !counted->moveFirst().ok())
        return false;
    const int total = counted->value(0).valueOr(QVariant()).toInt();
    if (total <= kFirstRows)
        return false; // a short list is read whole
    if (!readRows(database, QStringLiteral("select * from (%1) limit %2").arg(inner).arg(kFirstRows),
                  m_source.query.params, m_fields, m_rows)
             .ok() ||
        static_cast<int>(m_rows.size()) != kFirstRows || database.changeStamp() != stamp)
        return false;
    // Asked of the engine again only when another file is in place, another program changed the file's make (its
    // indexes, its tables) or the list is another: not at each switch back to it.
    ReadPlan::Key key{m_source.databasePath, db::KeptConnection::fileId(m_source.databasePath),
                      stamp->schemaVersion,  m_source.table,
                      m_source.byRowNumber,  inner,
                      m_source.query.params};
    if (!key.file || !m_plan || !(m_plan->key == key)) {
        const bool inTurns = orderedByAnIndex(database, inner);
        m_plan = ReadPlan{std::move(key), inTurns, inTurns ? keysetOrder(database, inner) : QStringList()};
    }
    m_pending = PendingRows{sql, m_source.query.params, total, *stamp, nullptr, m_plan->inTurns, m_plan->order};
    m_pace = kFirstPace;
    keepKeys(m_rows.cbegin(), m_rows.cend());
    return true;
}

QStringList RecordsetModel::keysetOrder(dao::Database& database, const QString& sql) const
{
    // A plain list of one table, ordered by fields it reads: then the rows after a row are those greater in that
    // order, with the ID to part equal ones, as the order's index holds them.
    if (m_source.byRowNumber || m_source.table.isEmpty() || fieldIndex(kIdField) < 0)
        return {};
    static const QRegularExpression joined(QStringLiteral(R"(\bjoin\b|\blimit\b|\bunion\b|\bgroup\s+by\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression orderField(QStringLiteral(R"(^\s*(?:\[([^\]]+)\]|([A-Za-z_]\w*))(?:\s+asc)?\s*$)"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = listShape().match(sql);
    if (!m.hasMatch() || joined.match(sql).hasMatch())
        return {};
    const QString table = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
    if (table.compare(m_source.table, Qt::CaseInsensitive) != 0)
        return {};
    QStringList order;
    for (const QString& item : m.captured(5).split(u',')) {
        const QRegularExpressionMatch field = orderField.match(item);
        if (!field.hasMatch())
            return {};
        const int f = fieldIndex(field.captured(1).isEmpty() ? field.captured(2) : field.captured(1));
        if (f < 0 || m_fields[f].contains(u']'))
            return {};
        order << m_fields[f];
    }
    if (order.isEmpty())
        return {};
    // The share's query must come from the index too, or each share would sort the whole list again.
    PendingRows probe{sql, m_source.query.params, 0, {}, nullptr, true, order};
    const auto [probed, params] = shareQuery(probe, m_rows.size(), 1);
    auto plan =
        database.openRecordset(QStringLiteral("explain query plan ") + probed, dao::RecordsetType::Snapshot, params);
    if (!plan || plan->recordCount() == 0 || !plan->moveFirst().ok())
        return {};
    const int detail = plan->fieldIndex("detail");
    if (detail < 0)
        return {};
    while (!plan->eof()) {
        if (plan->value(detail).valueOr(QVariant()).toString().contains(QLatin1String("TEMP B-TREE")))
            return {};
        if (!plan->moveNext().ok())
            break;
    }
    return order;
}

std::pair<QString, QVariantList> RecordsetModel::keysetAfter(const PendingRows& pending, qint64 last,
                                                             const QVariantList* lastRow) const
{
    // The rows greater in the list's order than the row with ID `last`, the ID parting equal ones. The row's values
    // are taken from its table row as stored, so they compare as the order does.
    std::vector<bool> nulls(std::size_t(pending.orderFields.size()), false);
    // A row read with a value in each of them has none empty (Null): no question to the file. A value read as
    // empty may be stored as one the reading could not take, so that is asked.
    const bool allRead =
        lastRow && std::none_of(pending.orderFields.cbegin(), pending.orderFields.cend(),
                                [&](const QString& field) { return lastRow->value(fieldIndex(field)).isNull(); });
    if (!allRead && pending.database) {
        QStringList tests;
        for (const QString& field : pending.orderFields)
            tests << bracketed(field) + QStringLiteral(" IS NULL");
        // A recordset, not a walk: a walk holds the page cache small, which would drop the pages the shares read.
        auto row = pending.database->openRecordset(
            QStringLiteral("select %1 from %2 where [ID]=?").arg(tests.join(u','), bracketed(m_source.table)),
            dao::RecordsetType::Snapshot, {last});
        if (row && row->recordCount() > 0 && row->moveFirst().ok()) {
            for (int i = 0; i < row->fieldCount() && std::size_t(i) < nulls.size(); ++i)
                nulls[std::size_t(i)] = row->value(i).valueOr(QVariant()).toLongLong() != 0;
        }
    }
    // Every mark of the condition stands for the row's ID.
    const auto stored = [this](const QString& field) {
        return QStringLiteral("(select %1 from %2 where [ID]=?)").arg(bracketed(field), bracketed(m_source.table));
    };
    QStringList after;
    QStringList equal;
    QString seek;
    for (qsizetype i = 0; i < pending.orderFields.size(); ++i) {
        const QString field = bracketed(pending.orderFields[i]);
        const bool null = nulls[std::size_t(i)];
        if (i == 0 && !null)
            seek = field + QStringLiteral(" >= ") + stored(pending.orderFields[i]) + QStringLiteral(" AND ");
        after << u'(' +
                     (equal + QStringList{null ? field + QStringLiteral(" IS NOT NULL")
                                               : field + QStringLiteral(" > ") + stored(pending.orderFields[i])})
                         .join(QStringLiteral(" AND ")) +
                     u')';
        equal << (null ? field + QStringLiteral(" IS NULL")
                       : field + QStringLiteral(" = ") + stored(pending.orderFields[i]));
    }
    after << u'(' + (equal + QStringList{QStringLiteral("[ID] > ?")}).join(QStringLiteral(" AND ")) + u')';
    const QString keyset = seek + u'(' + after.join(QStringLiteral(" OR ")) + u')';
    return {keyset, QVariantList(keyset.count(u'?'), last)};
}

QString RecordsetModel::keysetList(const PendingRows& pending, const QString& condition) const
{
    // The condition goes into the list's own query, so the engine starts at that place in its index.
    QStringList order;
    for (const QString& field : pending.orderFields)
        order << bracketed(field);
    order << QStringLiteral("[ID]");
    const QRegularExpressionMatch m = listShape().match(pending.sql);
    return QStringLiteral("%1 where %2 order by %3")
        .arg(m.captured(1), withOwnCondition(pending, condition), order.join(u','));
}

QString RecordsetModel::withOwnCondition(const PendingRows& pending, const QString& condition)
{
    const QString own = listShape().match(pending.sql).captured(4);
    return own.isEmpty() ? condition : u'(' + own + QStringLiteral(") AND ") + condition;
}

std::optional<qint64> RecordsetModel::countOf(const PendingRows& pending, const QString& condition,
                                              const QVariantList& params) const
{
    // Counted in the order's index alone: the list's own fields would be read for every row counted.
    auto counted =
        pending.database->openRecordset(QStringLiteral("select count(*) from %1 where %2")
                                            .arg(bracketed(m_source.table), withOwnCondition(pending, condition)),
                                        dao::RecordsetType::Snapshot, pending.params + params);
    if (!counted || counted->recordCount() != 1 || !counted->moveFirst().ok())
        return std::nullopt;
    return counted->value(0).valueOr(QVariant()).toLongLong();
}

std::pair<QString, QVariantList> RecordsetModel::shareQuery(const PendingRows& pending, std::size_t first,
                                                            std::size_t count) const
{
    if (pending.orderFields.isEmpty() || first == 0)
        return {QStringLiteral("select * from (%1) limit %2 offset %3").arg(pending.sql).arg(count).arg(first),
                pending.params};
    // The share starts right after the row before it.
    const QVariantList& before = m_rows[first - 1];
    const qint64 last = before.value(fieldIndex(kIdField)).toLongLong();
    const auto [keyset, params] = keysetAfter(pending, last, &before);
    // The count is a parameter too: the same text at each share finds its statement prepared.
    return {keysetList(pending, keyset) + QStringLiteral(" limit ?"),
            pending.params + params + QVariantList{qlonglong(count)}};
}

bool RecordsetModel::orderedByAnIndex(dao::Database& database, const QString& sql) const
{
    // A list the engine sorts for itself is sorted anew by every read of a share of it: it is read at once.
    auto plan = database.openRecordset(QStringLiteral("explain query plan ") + sql, dao::RecordsetType::Snapshot,
                                       m_source.query.params);
    if (!plan || plan->recordCount() == 0 || !plan->moveFirst().ok())
        return false;
    const int detail = plan->fieldIndex("detail");
    if (detail < 0)
        return false;
    while (!plan->eof()) {
        if (plan->value(detail).valueOr(QVariant()).toString().contains(QLatin1String("TEMP B-TREE")))
            return false;
        if (!plan->moveNext().ok())
            break;
    }
    return true;
}

void RecordsetModel::completeRows() const
{
    readPendingRows(-1);
}

void RecordsetModel::readPendingUpTo(int row) const
{
    if (!m_pending)
        return;
    if (!m_pending->inTurns) {
        completeRows();
        return;
    }
    // Whole shares of a turn's length, so that a walk down the rows (a search) reads each share once and a paint
    // of rows just past those read waits a turn. A row below the rows read around a row looked for is read after
    // them, not after the gap above them.
    const bool belowGap = m_pending->hasGap() && std::size_t(row) >= m_rows.size();
    const std::size_t next = belowGap ? m_rows.size() : m_pending->nextRow(m_rows.size());
    const std::size_t needed = std::size_t(row) + 1 - std::min(next, std::size_t(row) + 1);
    const auto share = std::size_t(std::max(m_pace.rows(), 1));
    const std::size_t shares = (needed + share - 1) / share;
    readPendingRows(int(std::max<std::size_t>(shares, 1) * share), belowGap);
}

void RecordsetModel::readRowsInTurn()
{
    if (!m_pending)
        return;
    if (m_readTurnsWait && m_readTurnsWait()) {
        QTimer::singleShot(kTurnWaitAgain, this, [this] { postReadTurn(); });
        return;
    }
    // A share of the rows at each pass of the event loop, so the window answers between them; each share as long
    // as the pace of the last one lets it take a few milliseconds.
    if (!m_pending->inTurns) {
        readPendingRows(-1);
        return;
    }
    // Someone waiting for a row still to come (a search) has the rest read at full pace: a frame's worth at a
    // time, so a key typed meanwhile still waits at most a frame.
    const int turns = rowsAwaited() ? kAwaitedTurns : 1;
    const int rows = m_pace.rows(turns);
    const int before = readRowCount();
    const qint64 startUs = SharePace::threadCpuUs();
    readPendingRows(rows);
    m_pace.took(rows, readRowCount() - before, SharePace::threadCpuUs() - startUs);
    if (m_pending)
        postReadTurn();
}

void RecordsetModel::startReadTurns()
{
    if (!m_pending || m_readTurnsStarted)
        return;
    m_readTurnsStarted = true;
    postReadTurn();
}

void RecordsetModel::postReadTurn()
{
    m_readTurns->post();
}

void RecordsetModel::readPendingRows(int count, bool tailFirst) const
{
    if (!m_pending)
        return;
    auto& self = const_cast<RecordsetModel&>(*this);
    const auto announce = qScopeGuard([this] { announceRowsRead(); });
    const std::size_t total = static_cast<std::size_t>(m_pending->total);
    const auto stillPending = [this, total] { return m_pending->hasGap() || m_rows.size() < total; };
    std::size_t left = count < 0 ? total : std::size_t(count);
    bool read = false;
    // The gap a row looked for left first (unless a row after it is wanted), then the rows after the last one read.
    do {
        PendingRows& pending = *self.m_pending;
        const bool tail = !pending.hasGap() || (tailFirst && m_rows.size() < total);
        const std::size_t first = tail ? m_rows.size() : pending.gapFrom;
        const std::size_t end = tail ? total : pending.gapTo;
        const std::size_t wanted = std::min(left, end - first);
        read = false;
        // Read through the first rows' connection, whose stamp tells whether the file changed since.
        if (wanted == 0) {
            read = true;
        } else if (pending.database && pending.database->changeStamp() == pending.stamp) {
            // Share after share in the list's order, whose pages lie out of file order: through a map, which goes
            // after the last share.
            pending.database->readThroughMap();
            QStringList fields;
            // The rows after the last one read go straight to their places; those of a gap come in apart.
            std::vector<QVariantList> gapRows;
            std::vector<QVariantList>& rows = tail ? self.m_rows : gapRows;
            const std::size_t held = rows.size();
            if (tail)
                self.m_rows.reserve(total);
            const auto [share, params] = shareQuery(pending, first, wanted);
            const dao::Status status = readRows(*pending.database, share, params, fields, rows);
            if (status.ok() && sameFields(fields) && pending.database->changeStamp() == pending.stamp &&
                rows.size() - held == wanted) {
                keepKeys(rows.cbegin() + std::ptrdiff_t(held), rows.cend());
                if (!tail) {
                    std::move(rows.begin(), rows.end(), self.m_rows.begin() + std::ptrdiff_t(first));
                    pending.gapFrom += wanted;
                    if (!pending.hasGap())
                        pending.gapFrom = pending.gapTo = 0;
                }
                left -= wanted;
                read = true;
            } else {
                rows.resize(held);
                // The count did not give the list's rows (a query it cannot see through): read whole from now on.
                if (status.ok() && sameFields(fields) && pending.database->changeStamp() == pending.stamp)
                    self.m_shownFirst = false;
            }
        }
    } while (read && left > 0 && stillPending());
    if (read && stillPending())
        return;
    const PendingRows& pending = *m_pending;
    const std::shared_ptr<dao::Database> database = pending.database;
    const QString sql = pending.sql;
    const QVariantList params = pending.params;
    const dao::ChangeStamp stamp = pending.stamp;
    std::vector<qint64> keys = std::move(self.m_pending->keys);
    self.m_pending.reset();
    // The connection stays only to tell whether the file changed: the pages the shares read go, at a pass of their
    // own, as letting go of a long list's pages takes a few milliseconds.
    if (database)
        QMetaObject::invokeMethod(
            &self,
            [kept = std::weak_ptr(database)] {
                if (const auto held = kept.lock())
                    held->releaseCache();
            },
            Qt::QueuedConnection);
    if (!read) {
        self.m_held.reset();
        self.m_shownRead.reset();
    }
    if (read && !keysRepeat(std::move(keys)))
        return;
    // Rows of equal order that two reads gave in other orders are read again at once, whole; a file that changed
    // meanwhile leaves the rows promised empty until the list is read again.
    if (read && database) {
        QStringList fields;
        std::vector<QVariantList> rows;
        if (readRows(*database, sql, params, fields, rows).ok() && rows.size() == total &&
            database->changeStamp() == stamp) {
            self.m_rows = std::move(rows);
            self.m_looks.clear();
            Q_EMIT self.dataChanged(index(0, 0), index(int(total) - 1, columnCount() - 1));
            return;
        }
    }
    self.m_rows.resize(total);
    QMetaObject::invokeMethod(
        &self,
        [&self] {
            // A file found damaged is not opened again: the list is left empty, and whoever shows it says why.
            if (const dao::Status again = self.refresh(); !again.ok())
                Q_EMIT self.readFailed(again.error());
        },
        Qt::QueuedConnection);
}

bool RecordsetModel::sameFields(const QStringList& fields) const
{
    // The first rows' names come through the same query around the list's, but compared as the engine does.
    return fields.size() == m_fields.size() &&
           std::equal(fields.cbegin(), fields.cend(), m_fields.cbegin(),
                      [](const QString& x, const QString& y) { return x.compare(y, Qt::CaseInsensitive) == 0; });
}

void RecordsetModel::announceRowsRead() const
{
    // Whoever waits for rows may change the view: not from inside a read a paint or a look-up asked for.
    if (m_rowsReadPosted)
        return;
    m_rowsReadPosted = true;
    auto& self = const_cast<RecordsetModel&>(*this);
    QMetaObject::invokeMethod(
        &self,
        [&self] {
            self.m_rowsReadPosted = false;
            Q_EMIT self.rowsRead();
        },
        Qt::QueuedConnection);
}

void RecordsetModel::keepKeys(std::vector<QVariantList>::const_iterator from,
                              std::vector<QVariantList>::const_iterator to) const
{
    const int f = fieldIndex(keyColumn());
    if (!m_pending || f < 0)
        return;
    std::vector<qint64>& keys = const_cast<RecordsetModel&>(*this).m_pending->keys;
    keys.reserve(std::size_t(m_pending->total));
    std::transform(from, to, std::back_inserter(keys),
                   [f](const QVariantList& row) { return f < row.size() ? row.at(f).toLongLong() : 0; });
}

const QVariantList* RecordsetModel::rowValues(int row) const
{
    if (row < 0)
        return nullptr;
    const auto unread = [this](std::size_t r) {
        return r >= m_rows.size() ||
               (m_pending && m_pending->hasGap() && r >= m_pending->gapFrom && r < m_pending->gapTo);
    };
    if (unread(std::size_t(row)))
        readPendingUpTo(row);
    return static_cast<std::size_t>(row) < m_rows.size() ? &m_rows[static_cast<std::size_t>(row)] : nullptr;
}

bool RecordsetModel::takeReadAhead(const QString& sql, const std::optional<dao::ChangeStamp>& now)
{
    if (m_readAhead.empty())
        return false;
    std::vector<ReadAheadRows> kept = std::exchange(m_readAhead, {});
    bool taken = false;
    for (ReadAheadRows& read : kept) {
        if (!now || read.stamp != *now)
            continue; // read before the file changed: dropped
        if (!taken && read.sql == sql && read.params == m_source.query.params) {
            m_fields = std::move(read.fields);
            m_rows = std::move(read.rows);
            taken = true;
        } else {
            m_readAhead.push_back(std::move(read));
        }
    }
    return taken;
}

bool RecordsetModel::isTableSource() const
{
    return isTableQuery(m_source.query);
}

bool RecordsetModel::isTableQuery(const data::SqlQuery& query)
{
    return !query.sql.trimmed().startsWith(QStringLiteral("select"), Qt::CaseInsensitive);
}

dao::Status RecordsetModel::readAhead(const GridSource& source, dao::Database& database)
{
    ReadAheadRows read;
    const std::optional<dao::ChangeStamp> before = database.changeStamp();
    QStringList wanted;
    read.sql = readQuery(source, database, wanted, before);
    read.params = source.query.params;
    const dao::Status status = readRows(database, read.sql, read.params, read.fields, read.rows);
    // Rows are kept only when the file stood still while they were read: then a later refresh that finds the same
    // stamp would read the same rows.
    if (!status.ok() || !before || database.changeStamp() != before)
        return status;
    read.stamp = *before;
    keepRead(std::move(read));
    return status;
}

void RecordsetModel::keepRead(ReadAheadRows read)
{
    std::erase_if(m_readAhead,
                  [&read](const ReadAheadRows& kept) { return kept.sql == read.sql && kept.params == read.params; });
    m_readAhead.push_back(std::move(read));
    const auto keptRows = [this] {
        std::size_t rows = 0;
        for (const ReadAheadRows& kept : m_readAhead)
            rows += kept.rows.size();
        return rows;
    };
    // The oldest go first; the last three kept stay, however long.
    while (m_readAhead.size() > kReadAheadKept || (m_readAhead.size() > kLongReadsKept && keptRows() > kKeptRowsAtMost))
        m_readAhead.erase(m_readAhead.begin());
}

void RecordsetModel::keepShownRows()
{
    if (!m_shownRead)
        return;
    ShownRead shown = *std::exchange(m_shownRead, std::nullopt);
    keepRead({std::move(shown.sql), std::move(shown.params), shown.stamp, std::move(m_fields), std::move(m_rows)});
    m_fields.clear();
    m_rows.clear();
}

std::vector<std::unique_ptr<RecordsetModel>> RecordsetModel::readAheadModels() const
{
    std::vector<std::unique_ptr<RecordsetModel>> models;
    for (const ReadAheadRows& read : m_readAhead) {
        auto model = std::make_unique<RecordsetModel>();
        model->m_columns = m_columns;
        model->m_styles = m_styles;
        model->m_styler = m_styler;
        model->m_allowAddNew = m_allowAddNew;
        model->m_fields = read.fields;
        model->m_rows = read.rows;
        model->rebuildColumnMap();
        models.push_back(std::move(model));
    }
    return models;
}

QVariant RecordsetModel::value(int row, const QString& field) const
{
    const int f = fieldIndex(field);
    if (row < 0 || row >= recordCount() || f < 0)
        return {};
    const QVariantList* values = rowValues(row);
    return values ? values->value(f) : QVariant();
}

QVariant RecordsetModel::value(int row, int column) const
{
    return storedValue(row, column);
}

const QVariant& RecordsetModel::storedValue(int row, int column) const
{
    static const QVariant none;
    if (column < 0 || column >= static_cast<int>(m_columnField.size()) || row < 0 || row >= recordCount())
        return none;
    const int f = m_columnField[static_cast<std::size_t>(column)];
    const QVariantList* values = rowValues(row);
    return !values || f < 0 || f >= values->size() ? none : values->at(f);
}

qint64 RecordsetModel::id(int row) const
{
    return value(row, keyColumn()).toLongLong();
}

QString RecordsetModel::keyColumn() const
{
    return m_source.byRowNumber ? QStringLiteral("RowKey") : kIdField;
}

QString RecordsetModel::keyWhere() const
{
    return m_source.byRowNumber ? QStringLiteral("rowid = ?") : QStringLiteral("[ID] = ?");
}

int RecordsetModel::rowOfId(qint64 rowId) const
{
    const int f = fieldIndex(keyColumn());
    if (f < 0)
        return -1;
    const auto find = [&](std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < std::min(to, m_rows.size()); ++r) {
            // A row of a gap still to be read holds nothing yet.
            if (!m_rows[r].isEmpty() && m_rows[r].value(f).toLongLong() == rowId)
                return static_cast<int>(r);
        }
        return -1;
    };
    if (const int row = find(0, m_rows.size()); row >= 0)
        return row;
    // A row far down is read with its neighbours, not after every row above it.
    if (const std::optional<int> row = readAheadTo(rowId))
        return *row;
    while (m_pending) {
        const std::size_t from = m_pending->nextRow(m_rows.size());
        readPendingUpTo(int(from));
        if (const int row = find(from, m_pending ? m_pending->nextRow(m_rows.size()) : m_rows.size()); row >= 0)
            return row;
    }
    // The last share may have had the list read again whole, in another order of equal rows.
    return find(0, m_rows.size());
}

std::optional<int> RecordsetModel::readAheadTo(qint64 rowId) const
{
    if (!m_pending || !m_pending->inTurns || m_pending->orderFields.isEmpty() || m_pending->hasGap() ||
        !m_pending->database || m_source.byRowNumber)
        return std::nullopt;
    auto& self = const_cast<RecordsetModel&>(*this);
    PendingRows& pending = *self.m_pending;
    dao::Database& database = *pending.database;
    if (database.changeStamp() != pending.stamp)
        return std::nullopt;
    // A row the list lacks is told at once: the file has not changed since the list was counted.
    const std::optional<qint64> listed = countOf(pending, QStringLiteral("[ID] = ?"), {rowId});
    if (!listed)
        return std::nullopt;
    if (*listed == 0)
        return -1;
    // Its place: the rows of the list less the row and those after it.
    const auto [after, afterParams] = keysetAfter(pending, rowId);
    const std::optional<qint64> counted = countOf(pending, after, afterParams);
    if (!counted)
        return std::nullopt;
    const std::size_t total = std::size_t(pending.total);
    const std::size_t following = std::size_t(*counted);
    const std::size_t next = m_rows.size();
    if (following >= total || total - following - 1 < next)
        return std::nullopt;
    const std::size_t place = total - following - 1;
    const std::size_t first = std::max(next, place - std::min<std::size_t>(place, kRowsAboveAFoundRow));
    const std::size_t count = std::min<std::size_t>(place - first + kRowsBelowAFoundRow, total - first);
    // Rows skipped by the offset are passed over in the order's index, never read.
    QStringList fields;
    std::vector<QVariantList> rows;
    const int keyField = fieldIndex(kIdField);
    if (!readRows(database,
                  QStringLiteral("select * from (%1) limit %2 offset %3").arg(pending.sql).arg(count).arg(first),
                  pending.params, fields, rows)
             .ok() ||
        !sameFields(fields) || rows.size() != count || database.changeStamp() != pending.stamp ||
        rows[place - first].value(keyField).toLongLong() != rowId)
        return std::nullopt;
    keepKeys(rows.cbegin(), rows.cend());
    self.m_rows.reserve(total);
    self.m_rows.resize(first);
    std::move(rows.begin(), rows.end(), std::back_inserter(self.m_rows));
    if (first > next) {
        pending.gapFrom = next;
        pending.gapTo = first;
    }
    // A list now read to its end is checked and closed as the last share would.
    readPendingRows(0);
    return int(place);
}

QVariantMap RecordsetModel::valuesToWrite(int row, int column, const QVariant& value) const
{
    QVariantMap values{{m_columns.at(column).field, value}};
    if (m_beforeWrite)
        m_beforeWrite(row, column, values);
    return values;
}

KeptRecord RecordsetModel::keptRecord(qint64 key, const QString& table) const
{
    // The grid's own window names the row; a grid shows no name of its rows.
    return {m_source.databasePath, table.isEmpty() ? m_source.table : table, key,
            m_windowCaption ? m_windowCaption() : QString()};
}

dao::Status RecordsetModel::writeCell(int row, int column, const QVariant& newValue)
{
    const auto fail = [&](const dao::Error& error) {
        // A program being ended asks nobody: what could not be written goes into the stop's note, as a refused
        // text does.
        if (platform::TerminateWatch::stopping() && column >= 0 && column < m_columns.size() && row >= 0 &&
            row < rowCount()) {
            const GridColumn& spec = m_columns.at(column);
            (void)noteUnsavedAtStop(keptRecord(id(row)), error.description,
                                    {{spec.heading.isEmpty() ? spec.field : spec.heading, newValue}});
        }
        Q_EMIT writeFailed(error, row, column);
        return dao::Status(error);
    };
    if (column < 0 || column >= m_columns.size() || m_columns[column].field.isEmpty() || row < 0 || row >= rowCount())
        return fail(db::error(dao::Err::InvalidArgument, QStringLiteral("DataGrid"), QStringLiteral("No such cell")));
    completeRows();

    QVariantMap values = valuesToWrite(row, column, newValue);
    // A refused write is never a write: the grid keeps the text, and a program being ended notes it.
    if (const std::optional<QString> why = m_writeGuard ? m_writeGuard(row, column, values) : std::nullopt) {
        const GridColumn& spec = m_columns.at(column);
        if (platform::TerminateWatch::stopping())
            (void)noteUnsavedAtStop(keptRecord(id(row)), why->isEmpty() ? QStringLiteral("refused") : *why,
                                    {{spec.heading.isEmpty() ? spec.field : spec.heading, newValue}});
        Q_EMIT entryRefused(*why, row, column);
        return db::error(dao::Err::InvalidArgument, QStringLiteral("DataGrid"),
                         why->isEmpty() ? QStringLiteral("Refused") : *why);
    }

    auto database = openSource(m_source);
    if (!database)
        return fail(database.error());
    const bool adding = isAddRow(row);
    const QString table = m_source.table;
    // A row of a repeating series written here leaves its series (below): the rows read must carry its key.
    const bool series = !adding && data::isSeriesTable(table);
    if (series) {
        if (const dao::Status keyed = data::prepareSeriesKeys(*database, table); !keyed)
            return fail(keyed.error());
    }
    auto rs = adding ? database->openRecordset(QStringLiteral("select * from [%1] where 0 = 1").arg(table))
                     : database->openRecordset(QStringLiteral("select * from [%1] where %2").arg(table, keyWhere()),
                                               dao::RecordsetType::Dynaset, {id(row)});
    if (!rs)
        return fail(rs.error());
    if (!adding && rs->recordCount() == 0)
        return fail(db::error(dao::Err::NoCurrentRecord, QStringLiteral("DataGrid"),
                              QStringLiteral("The row no longer exists.")));
    if (!adding) {
        switch (resolveConflicts(row, *rs, values)) {
        case ConflictChoice::Leave:
            return fail(conflictLeft(QStringLiteral("DataGrid")));
        case ConflictChoice::TakeTheirs:
            if (values.isEmpty()) {
                if (auto stored = readRow(id(row)))
                    setRowValues(row, *stored);
                return {};
            }
            break;
        case ConflictChoice::KeepMine:
            break;
        }
    }
    // A list writes one entry, never its series: a row of a series whose text, date, time or amount changes here
    // leaves it as the editor's "this entry only" does, in the same write.
    dao::Status step = series ? database->beginTrans() : dao::Status();
    const bool inTransaction = series && step.ok();
    if (step.ok() && series)
        step = data::leaveSeriesOnWrite(*database, table, id(row), values);
    if (step.ok())
        step = adding ? rs->addNew() : rs->edit();
    // A program being ended (a logout) asks nobody to shorten a text too long for its field: it is kept as far as
    // the field takes it, and the next start tells the user.
    QList<QPair<QString, int>> cut;
    for (auto it = values.cbegin(); step.ok() && it != values.cend(); ++it) {
        step = rs->setValue(it.key(), it.value());
        if (!step.ok() && platform::TerminateWatch::stopping()) {
            if (const std::optional<int> size = setCutToField(*rs, it.key(), it.value())) {
                // Named by its heading, as the grid shows it.
                const auto shown = std::ranges::find_if(m_columns, [&](const GridColumn& c) {
                    return !c.heading.isEmpty() && c.field.compare(it.key(), Qt::CaseInsensitive) == 0;
                });
                cut << qMakePair(shown == m_columns.cend() ? it.key() : shown->heading, *size);
                step = {};
            }
        }
    }
    if (step.ok())
        step = rs->update();
    if (step.ok() && inTransaction)
        step = database->commitTrans();
    if (!step.ok()) {
        rs->cancelUpdate();
        if (inTransaction)
            (void)database->rollback();
        return fail(step.error());
    }

    const qint64 rowId = adding ? database->lastInsertRowId() : id(row);
    if (!cut.isEmpty())
        (void)noteKeptAtStop(keptRecord(rowId, table), cut, {});
    auto stored = readRow(rowId);
    if (!stored)
        return fail(stored.error());
    if (adding) {
        // The add row becomes the new row and a new add row appears below it, so the cell being typed in (and
        // the view's current cell) stays on the new row.
        beginInsertRows({}, row + 1, row + 1);
        m_shownRead.reset();
        m_rows.push_back(*stored);
        endInsertRows();
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        Q_EMIT headerDataChanged(Qt::Vertical, row, row + 1);
    } else {
        setRowValues(row, *stored);
    }
    Q_EMIT rowWritten(row, column);
    return {};
}

ConflictChoice RecordsetModel::resolveConflicts(int row, const dao::Recordset& now, QVariantMap& values) const
{
    // The row as shown is what both last agreed on, for the fields about to be written: a field only another
    // program changed stays theirs, and only a field both changed asks.
    QVariantMap shown;
    QVariantMap mine;
    QVariantMap stored;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (const int f = fieldIndex(it.key()); f >= 0) {
            shown.insert(it.key(), m_rows[static_cast<std::size_t>(row)].value(f));
            mine.insert(it.key(), it.value());
            stored.insert(it.key(), now.get(it.key()));
        }
    }
    const data::MergePlan plan =
        data::planMerge(shown, mine, stored, {.same = [](const QString&, const QVariant& a, const QVariant& b) {
                            if (a.isNull() || b.isNull())
                                return a.toString().isEmpty() && b.toString().isEmpty();
                            return a == b || a.toString() == b.toString();
                        }});
    for (auto it = plan.toOurs.cbegin(); it != plan.toOurs.cend(); ++it)
        values.remove(it.key());
    // Named by the column's heading, and hidden as the column hides it.
    const auto described = [this](const QString& field, const QVariant& value, const QVariant& theirs) {
        FieldConflict c{field, value, theirs};
        for (const GridColumn& column : m_columns) {
            if (column.field.compare(field, Qt::CaseInsensitive) == 0) {
                c.label = column.heading.trimmed();
                c.masked = column.password;
                break;
            }
        }
        return c;
    };
    QList<FieldConflict> conflicts;
    for (const QString& field : plan.clashes)
        conflicts << described(field, mine.value(field), stored.value(field));
    if (conflicts.isEmpty())
        return values.isEmpty() ? ConflictChoice::TakeTheirs : ConflictChoice::KeepMine;
    // The row's other values typed, which a write left whole leaves unwritten too.
    QList<FieldConflict> alsoTyped;
    for (auto it = plan.toTheirs.cbegin(); it != plan.toTheirs.cend(); ++it)
        alsoTyped << described(it.key(), it.value(), stored.value(it.key()));
    const ConflictChoice choice = askSaveConflict(conflicts, keptRecord(id(row)), alsoTyped);
    if (choice == ConflictChoice::TakeTheirs) {
        for (const FieldConflict& c : conflicts)
            values.remove(c.field);
    }
    return choice;
}

dao::Status RecordsetModel::deleteRow(int row)
{
    if (row < 0 || row >= recordCount())
        return db::error(dao::Err::NoCurrentRecord, QStringLiteral("DataGrid"), QStringLiteral("No current row"));
    completeRows();
    auto database = openSource(m_source);
    if (!database)
        return database.status();
    const qint64 key = id(row);
    if (const dao::Status begun = database->beginTrans(); !begun.ok())
        return begun;
    dao::Status deleted = m_deleteAlongside ? m_deleteAlongside(*database, key) : dao::Status();
    // A repeating entry deleted from a list stays deleted: its series leaves the date out.
    if (deleted.ok())
        deleted = data::leaveOutDeletedRows(*database, m_source.table, keyWhere(), {key});
    if (deleted.ok())
        deleted = database->execute(QStringLiteral("delete from [%1] where %2").arg(m_source.table, keyWhere()), {key});
    if (deleted.ok())
        deleted = database->commitTrans();
    if (!deleted.ok()) {
        (void)database->rollback();
        return deleted;
    }
    beginRemoveRows({}, row, row);
    m_shownRead.reset();
    m_rows.erase(m_rows.begin() + row);
    m_looks.erase(static_cast<std::size_t>(row));
    endRemoveRows();
    Q_EMIT rowDeleted();
    return {};
}

void RecordsetModel::sortBy(const SortKey& key)
{
    const int f = fieldIndex(key.field);
    if (f < 0)
        return;
    completeRows();
    // Texts in the order of the user's language, as the trees and the printed lists file names (Škoda beside
    // Skála); each is turned into a sort key once.
    const QCollator collator = localeCollator();
    std::vector<std::optional<QCollatorSortKey>> textKeys;
    textKeys.reserve(m_rows.size());
    for (const QVariantList& row : m_rows) {
        const QVariant value = row.value(f);
        textKeys.push_back(value.typeId() == QMetaType::QString ? std::optional(collator.sortKey(value.toString()))
                                                                : std::nullopt);
    }
    std::vector<qsizetype> order(m_rows.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const auto& left = textKeys[std::size_t(a)];
        const auto& right = textKeys[std::size_t(b)];
        const int c = left && right ? left->compare(*right)
                                    : compareValues(m_rows[std::size_t(a)].value(f), m_rows[std::size_t(b)].value(f));
        return key.descending ? c > 0 : c < 0;
    });
    arrange(order);
}

void RecordsetModel::arrange(const std::vector<qsizetype>& order)
{
    completeRows();
    if (order.size() != m_rows.size())
        return;
    std::vector<bool> seen(m_rows.size(), false);
    for (const qsizetype i : order) {
        if (i < 0 || std::size_t(i) >= m_rows.size() || seen[std::size_t(i)])
            return;
        seen[std::size_t(i)] = true;
    }
    beginResetModel();
    m_shownRead.reset();
    decltype(m_rows) arranged;
    arranged.reserve(m_rows.size());
    for (const qsizetype i : order)
        arranged.push_back(std::move(m_rows[std::size_t(i)]));
    m_rows = std::move(arranged);
    m_looks.clear();
    endResetModel();
}

void RecordsetModel::restyle()
{
    m_looks.clear();
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

const RowLook& RowLooks::plainLook()
{
    static const RowLook plain;
    return plain;
}

const RowLook& RowLooks::keep(std::size_t row, std::size_t rows, RowLook look)
{
    if (row >= m_looked.size()) {
        // A bit for every row of the list at the first, so a walk down it never grows it again.
        m_looked.reserve(std::max(rows, row + 1));
        m_looked.resize(row + 1);
    }
    m_looked[row] = true;
    if (look.plain()) {
        m_looks.erase(row);
        return plainLook();
    }
    return m_looks.insert_or_assign(row, std::move(look)).first->second;
}

void RowLooks::erase(std::size_t row)
{
    if (row >= m_looked.size())
        return;
    m_looked.erase(m_looked.begin() + std::ptrdiff_t(row));
    std::unordered_map<std::size_t, RowLook> moved;
    moved.reserve(m_looks.size());
    for (auto& [at, look] : m_looks) {
        if (at != row)
            moved.emplace(at > row ? at - 1 : at, std::move(look));
    }
    m_looks = std::move(moved);
}

const RowLook& RecordsetModel::rowLook(int row) const
{
    if (row < 0 || row >= recordCount())
        return RowLooks::plainLook();
    const auto at = static_cast<std::size_t>(row);
    if (const RowLook* kept = m_looks.find(at))
        return *kept;
    // Made apart: a styler reading a row still to come has a share read, which may drop the looks kept.
    RowLook made;
    if (m_styler)
        m_styler(*this, row, made);
    if (const RowLook* kept = m_looks.find(at))
        return *kept;
    return m_looks.keep(at, static_cast<std::size_t>(recordCount()), std::move(made));
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : recordCount() + (m_allowAddNew ? 1 : 0);
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (std::optional<QVariant> plain = plainRoleData(index.row(), index.column(), role))
        return std::move(*plain);
    const KeptStyle* style = cellStyle(index.row(), index.column());
    return style ? styleRoleData(*style, role) : QVariant();
}

void RecordsetModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const
{
    if (!index.isValid()) {
        for (QModelRoleData& roleData : roleDataSpan)
            roleData.clearData();
        return;
    }
    const int row = index.row();
    const int column = index.column();
    // A paint asks each cell for all its roles at once: the row is read and its look found once for them all. The
    // row is read before its look, whose styler may read others: the values are found after both.
    if (row < recordCount() && column < columnCount() && rowValues(row)) {
        const RowLook& look = rowLook(row);
        const QVariantList* values = rowValues(row);
        if (values) {
            cellRoleData(look, *values, column, roleDataSpan);
            return;
        }
    }
    const KeptStyle* style = nullptr;
    bool styleFound = false;
    for (QModelRoleData& roleData : roleDataSpan) {
        if (std::optional<QVariant> plain = plainRoleData(index.row(), index.column(), roleData.role())) {
            roleData.setData(std::move(*plain));
            continue;
        }
        if (!styleFound) {
            style = cellStyle(index.row(), index.column());
            styleFound = true;
        }
        roleData.setData(style ? styleRoleData(*style, roleData.role()) : QVariant());
    }
}

void RecordsetModel::cellRoleData(const RowLook& look, const QVariantList& values, int column,
                                  QModelRoleDataSpan roleDataSpan) const
{
    static const QVariant none;
    const GridColumn& spec = m_columns[column];
    const int f = m_columnField[static_cast<std::size_t>(column)];
    const QVariant& value = f < 0 || f >= values.size() ? none : values.at(f);
    const auto text = [&] {
        if (const QString* own = look.textAt(column))
            return *own;
        return spec.format ? spec.format(value) : plainText(value);
    };
    const KeptStyle* style = nullptr;
    bool styleFound = false;
    for (QModelRoleData& roleData : roleDataSpan) {
        if (std::optional<QVariant> plain =
                columnRoleData(spec, roleData.role(), text, [&value]() -> const QVariant& { return value; })) {
            roleData.setData(std::move(*plain));
            continue;
        }
        if (!styleFound) {
            style = styleNamed(look.style(column));
            styleFound = true;
        }
        roleData.setData(style ? styleRoleData(*style, roleData.role()) : QVariant());
    }
}

QString RecordsetModel::displayText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    const GridColumn& spec = m_columns[column];
    if (spec.kind != GridColumnKind::Text)
        return {};
    QString text = cellText(row, column);
    // Never the secret's length either.
    if (spec.password && !text.isEmpty())
        return QString(8, QChar(0x2022));
    return text;
}

void RecordsetModel::appendDisplayTexts(int row, int first, int last, QString& out) const
{
    if (row < 0 || row >= recordCount())
        return;
    first = std::max(first, 0);
    last = std::min(last, columnCount() - 1);
    // The row is read before its look, whose styler may read others: the values are found after both.
    if (!rowValues(row))
        return;
    const RowLook& look = rowLook(row);
    const QVariantList* values = rowValues(row);
    if (!values)
        return;
    for (int column = first; column <= last; ++column) {
        const GridColumn& spec = m_columns[column];
        if (spec.kind != GridColumnKind::Text)
            continue;
        if (spec.password || spec.format) {
            out += displayText(row, column);
            continue;
        }
        if (const QString* text = look.textAt(column)) {
            out += *text;
            continue;
        }
        const int f = m_columnField[static_cast<std::size_t>(column)];
        if (f < 0 || f >= values->size())
            continue;
        const QVariant& v = values->at(f);
        if (const QString* text = platform::heldText(v))
            out += *text;
        else
            out += plainText(v);
    }
}

std::optional<QVariant> RecordsetModel::plainRoleData(int row, int column, int role) const
{
    return columnRoleData(
        m_columns[column], role, [&] { return cellText(row, column); }, [&] { return value(row, column); });
}

const RecordsetModel::KeptStyle* RecordsetModel::cellStyle(int row, int column) const
{
    return styleNamed(rowLook(row).style(column));
}

const RecordsetModel::KeptStyle* RecordsetModel::styleNamed(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    const auto style = m_styles.constFind(name);
    return style == m_styles.cend() ? nullptr : &*style;
}

RecordsetModel::KeptStyle RecordsetModel::keptStyle(const StyleSet& style)
{
    return {style, style.foreground.isValid() ? QVariant(QBrush(style.foreground)) : QVariant(),
            style.background.isValid() ? QVariant(QBrush(style.background)) : QVariant(),
            style.font ? QVariant(*style.font) : QVariant(),
            style.picture.isNull() ? QVariant() : QVariant(style.picture)};
}

QVariant RecordsetModel::styleRoleData(const KeptStyle& style, int role)
{
    switch (role) {
    case Qt::ForegroundRole:
        return style.foreground;
    case Qt::BackgroundRole:
        return style.background;
    case Qt::FontRole:
        return style.font;
    case Qt::DecorationRole:
        return style.picture;
    default:
        return {};
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return isAddRow(section) ? QStringLiteral("*") : QString();
        return {};
    }
    if (section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].heading;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[section].headingAlignment);
    return {};
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const GridColumn& spec = m_columns[index.column()];
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The row's key is never typed over: edits find their row by it.
    if (spec.field.isEmpty() || spec.readOnly || spec.field.compare(kIdField, Qt::CaseInsensitive) == 0)
        return f;
    if (spec.kind == GridColumnKind::Check)
        return f | Qt::ItemIsUserCheckable;
    if (spec.kind == GridColumnKind::Text)
        return f | Qt::ItemIsEditable;
    return f;
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& newValue, int role)
{
    if (!index.isValid())
        return false;
    const GridColumn& spec = m_columns[index.column()];
    QVariant stored;
    if (role == Qt::CheckStateRole && spec.kind == GridColumnKind::Check) {
        stored = newValue.toInt() == Qt::Checked;
    } else if (role == Qt::EditRole && spec.kind == GridColumnKind::Text) {
        const QString text = newValue.toString();
        if (text == cellText(index.row(), index.column()))
            return true; // nothing changed: nothing to write
        QString why;
        std::optional<QVariant> typed = typedValue(index.column(), text, &why);
        if (!typed) {
            // A program being ended asks nobody: the cell stays as stored and the note of the stop keeps what was
            // typed, for the next start to tell.
            if (platform::TerminateWatch::stopping())
                (void)noteUnsavedAtStop(keptRecord(id(index.row())), why,
                                        {{spec.heading.isEmpty() ? spec.field : spec.heading, text}});
            Q_EMIT entryRefused(why, index.row(), index.column());
            return false;
        }
        stored = std::move(*typed);
    } else {
        return false;
    }
    return writeCell(index.row(), index.column(), stored).ok();
}

std::optional<QVariant> RecordsetModel::typedValue(int column, const QString& text, QString* why)
{
    const GridColumn& spec = m_columns.at(column);
    const std::optional<EntryKind> kind = entryKindOf(spec);
    const auto refused = [&](const QString& message) -> std::optional<QVariant> {
        if (why)
            *why = message;
        return std::nullopt;
    };
    const QString dateFormat = data::appGlobals().ShortDateFormat;
    const auto notTaken = [&] {
        return refused(entryRefusal(kind.value_or(EntryKind::Number), spec.heading, text, dateFormat));
    };
    QVariant value;
    if (kind == EntryKind::Number && spec.parse) {
        // The column's own reading is its check: what it cannot store is refused, never stored as 0 or cut.
        value = spec.parse(text);
        if (value.isNull() && !text.trimmed().isEmpty())
            return notTaken();
    } else if (kind && !entryTaken(*kind, text, dateFormat)) {
        return notTaken();
    } else if (spec.parse) {
        value = spec.parse(text);
    } else if (kind != EntryKind::Number) {
        value = text;
    } else {
        // The number the cell shows, never the leading digits of its text; an emptied cell is Null.
        const std::optional<double> number = readNumberEntry(text);
        value = number ? QVariant(*number) : QVariant();
    }
    // A number its field would keep as another (12.5 in a whole-number field) is refused, never stored cut.
    if (kind == EntryKind::Number) {
        if (const std::optional<dao::DataType> type = fieldTypeOf(spec)) {
            if (const std::optional<QString> cut = numberKeptRefusal(text, *type, spec.heading))
                return refused(*cut);
        }
    }
    if (spec.refuse) {
        if (const std::optional<QString> own = spec.refuse(text))
            return refused(*own);
    }
    return value;
}

std::optional<EntryKind> RecordsetModel::entryKindOf(const GridColumn& column)
{
    // A column that reads its own texts (parse) refuses in its own way.
    if (column.entry || column.parse)
        return column.entry;
    // A date is shown in the grid's own form, which the column's format knows: only numbers go by the type.
    const std::optional<dao::DataType> type = fieldTypeOf(column);
    if (!type || !dao::isNumberType(*type))
        return std::nullopt;
    return EntryKind::Number;
}

std::optional<dao::DataType> RecordsetModel::fieldTypeOf(const GridColumn& column)
{
    if (column.field.isEmpty() || m_source.table.isEmpty())
        return std::nullopt;
    auto database = openSource(m_source);
    if (!database)
        return std::nullopt;
    const dao::Result<dao::TableDef> table = database->tableDef(m_source.table);
    const dao::Field* field = table ? table->findField(column.field) : nullptr;
    return field ? std::optional<dao::DataType>(field->type()) : std::nullopt;
}

int RecordsetModel::fieldIndex(const QString& field) const
{
    for (int f = 0; f < m_fields.size(); ++f) {
        if (m_fields[f].compare(field, Qt::CaseInsensitive) == 0)
            return f;
    }
    return -1;
}

QStringList RecordsetModel::wantedFields(const GridSource& source) const
{
    QStringList wanted{kIdField};
    const auto add = [&wanted](const QString& field) {
        if (!field.isEmpty() && !wanted.contains(field, Qt::CaseInsensitive))
            wanted << field;
    };
    for (const GridColumn& column : m_columns)
        add(column.field);
    for (const QString& field : source.alsoRead)
        add(field);
    return wanted;
}

QString RecordsetModel::readQuery(const GridSource& source, dao::Database& database, QStringList& wanted,
                                  const std::optional<dao::ChangeStamp>& stamp) const
{
    wanted.clear();
    // Without columns yet every field is read, so columns set later find their values.
    if (m_columns.isEmpty() || source.table.isEmpty())
        return source.query.sql;
    // The table's fields are asked of the file once for its make (its schema version), not at each read: each
    // asking is a read of its own.
    NarrowedQuery key{source.databasePath, source.table, source.query.sql, wantedFields(source), {}, {}, {}};
    if (stamp)
        key.stamp = dao::ChangeStamp{stamp->connection, stamp->image, 0, stamp->schemaVersion, 0};
    const auto same = [&key](const NarrowedQuery& kept) {
        return kept.stamp == key.stamp && kept.sql == key.sql && kept.table == key.table && kept.path == key.path &&
               kept.fields == key.fields;
    };
    if (key.stamp) {
        if (const auto kept = std::find_if(m_narrowed.cbegin(), m_narrowed.cend(), same); kept != m_narrowed.cend()) {
            wanted = kept->wanted;
            return kept->narrowed;
        }
    }
    const std::optional<QString> narrowed = narrowedQuery(source, key.fields, database, wanted);
    if (!narrowed)
        return source.query.sql;
    if (key.stamp) {
        std::erase_if(m_narrowed, [&key](const NarrowedQuery& kept) { return kept.sql == key.sql; });
        if (m_narrowed.size() >= kNarrowedKept)
            m_narrowed.erase(m_narrowed.begin());
        key.narrowed = *narrowed;
        key.wanted = wanted;
        m_narrowed.push_back(std::move(key));
    }
    return *narrowed;
}

std::optional<QString> RecordsetModel::narrowedQuery(const GridSource& source, const QStringList& fields,
                                                     dao::Database& database, QStringList& wanted)
{
    const QString& sql = source.query.sql;

    QString before;
    QString after;
    if (isTableQuery(source.query)) {
        QString named = sql.trimmed();
        if (named.startsWith(u'[') && named.endsWith(u']'))
            named = named.mid(1, named.size() - 2);
        if (named.compare(source.table, Qt::CaseInsensitive) != 0)
            return sql;
        // The order a table is read in.
        before = QStringLiteral("select ");
        after = QStringLiteral(" from ") + bracketed(source.table) + QStringLiteral(" order by rowid");
    } else {
        const QRegularExpressionMatch m = selectAllPattern().match(sql);
        const QString named = m.hasMatch() ? (m.captured(3).isEmpty() ? m.captured(4) : m.captured(3)) : QString();
        if (named.isEmpty() || named.compare(source.table, Qt::CaseInsensitive) != 0)
            return sql;
        before = m.captured(1);
        after = m.captured(2);
    }

    const dao::Result<QStringList> names = database.fieldNames(source.table);
    if (!names)
        return std::nullopt; // the read reports what is wrong
    QStringList list;
    for (const QString& field : fields) {
        // A field the table lacks shows nothing, as with every field read.
        const auto name = std::find_if(names->cbegin(), names->cend(), [&field](const QString& n) {
            return n.compare(field, Qt::CaseInsensitive) == 0;
        });
        if (name == names->cend())
            continue;
        if (name->contains(u']'))
            return sql;
        list << bracketed(*name);
    }
    if (list.isEmpty())
        return sql;
    wanted = fields;
    return before + list.join(u',') + after;
}

QString RecordsetModel::cellText(int row, int column) const
{
    if (isAddRow(row))
        return {};
    if (const QString* text = rowLook(row).textAt(column))
        return *text;
    const QVariant& v = storedValue(row, column);
    const GridColumn& spec = m_columns[column];
    return spec.format ? spec.format(v) : plainText(v);
}

dao::Result<QVariantList> RecordsetModel::readRow(qint64 rowId) const
{
    auto database = openSource(m_source);
    if (!database)
        return database.error();
    // A narrowed read's fields are all fields of the table; any other query may name what the table lacks.
    QStringList list;
    for (const QString& field : m_fields)
        list << bracketed(field);
    QString select = m_wanted.isEmpty() || list.isEmpty() ? QStringLiteral("*") : list.join(u',');
    if (m_source.byRowNumber)
        select = QStringLiteral("rowid AS [RowKey], *");
    auto rs = database->openRecordset(
        QStringLiteral("select %1 from %2 where %3").arg(select, bracketed(m_source.table), keyWhere()),
        dao::RecordsetType::Snapshot, {rowId});
    if (!rs)
        return rs.error();
    QVariantList values;
    values.reserve(m_fields.size());
    const bool found = rs->recordCount() > 0 && rs->moveFirst().ok();
    for (const QString& field : m_fields)
        values << (found ? rs->get(field) : QVariant());
    return values;
}

void RecordsetModel::rebuildColumnMap()
{
    m_columnField.assign(static_cast<std::size_t>(m_columns.size()), -1);
    for (int c = 0; c < m_columns.size(); ++c) {
        if (!m_columns[c].field.isEmpty())
            m_columnField[static_cast<std::size_t>(c)] = fieldIndex(m_columns[c].field);
    }
}

void RecordsetModel::setRowValues(int row, const QVariantList& values)
{
    m_shownRead.reset();
    m_rows[static_cast<std::size_t>(row)] = values;
    m_looks.forget(static_cast<std::size_t>(row));
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

} // namespace common
