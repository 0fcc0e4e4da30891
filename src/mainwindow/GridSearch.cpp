#include "mainwindow/GridSearch.h"

#include "common/DataGridModel.h"
#include "platform/NameOrder.h"
#include "platform/VbRuntime.h"

#include <QStringMatcher>
#include <algorithm>

namespace mainwindow {

namespace {

// The typed text prepared once per search. Texts are compared as the lists are ordered, by their order keys: "sk"
// finds Škoda, "weiss" finds WEIß, so a search never misses a row for its marks or its case.
class SearchText
{
public:
    explicit SearchText(const QString& typed)
        : m_trimmed(typed.trimmed()), m_firstKey(platform::nameOrderKey(m_trimmed)),
          m_pattern(QString(u'*' + platform::nameOrderKey(typed).toUpper() + u'*')),
          m_plain(std::none_of(typed.cbegin(), typed.cend(),
                               [](QChar c) { return c == u'*' || c == u'?' || c == u'#' || c == u'[' || c == u']'; })),
          m_typed(platform::nameOrderKey(typed), Qt::CaseInsensitive)
    {
    }

    [[nodiscard]] bool empty() const { return m_trimmed.isEmpty(); }

    [[nodiscard]] std::optional<bool> matches(const QString& rowText) const
    {
        if (m_trimmed.isEmpty())
            return false;
        if (m_trimmed.size() == 1)
            return !rowText.isEmpty() && platform::nameOrderKey(rowText.left(1)) == m_firstKey;
        // A row in ASCII, most of them, is its own key but for the case, which the match ignores.
        const bool ownKey = QtPrivate::isAscii(QStringView(rowText));
        // Without wildcards the pattern is a plain contains test, which needs no pattern matching per row.
        if (m_plain)
            return (ownKey ? m_typed.indexIn(rowText) : m_typed.indexIn(platform::nameOrderKey(rowText))) >= 0;
        return vb::Like((ownKey ? rowText : platform::nameOrderKey(rowText)).toUpper(), m_pattern);
    }

private:
    QString m_trimmed;
    QString m_firstKey; // the key of the one character typed, as a row's first is compared with it
    QString m_pattern;
    bool m_plain;
    QStringMatcher m_typed; // prepared once: searching 20,000 rows' texts for it is most of a keystroke
};

} // namespace

std::optional<bool> gridSearchMatches(const QString& rowText, const QString& typed)
{
    return SearchText(typed).matches(rowText);
}

GridSearchResult searchGridRows(int rowCount, int start, const QString& typed, const GridRowText& rowText)
{
    GridSearchResult result;
    result.nextStart = start;
    const SearchText search(typed);
    if (search.empty())
        return result;
    QString text;
    for (int row = start; row < rowCount; ++row) {
        rowText(row, text);
        const std::optional<bool> match = search.matches(text);
        if (!match) {
            result.failed = true;
            return result;
        }
        if (*match) {
            result.found = row;
            result.nextStart = row + 1 > rowCount ? 0 : row + 1;
            return result;
        }
    }
    result.nextStart = 0;
    return result;
}

int gridSearchNeeded(const QString& typed)
{
    return typed.trimmed().size() == 1 ? 1 : -1;
}

GridRowText gridSearchRowTexts(const common::RecordsetModel& model, const QString& code, int needed)
{
    // The columns are told once: comparing the view's code for each of 20,000 rows is a twentieth of a search.
    int first = 1;
    int last = 1;
    if (code == u"A" || code == u"E")
        first = last = 4;
    else if (code == u"P")
        last = 6;
    else if (code == u"R")
        first = last = 3;
    return [&model, first, last, needed](int row, QString& text) {
        text.resize(0); // keeps its room
        // A name, five numbers and an address: the first row's room does for most rows.
        if (text.capacity() < 128)
            text.reserve(128);
        model.appendDisplayTexts(row, first, first, text);
        if (needed < 0 || text.size() < needed)
            model.appendDisplayTexts(row, first + 1, last, text);
    };
}

void ReadingGridSearch::start(const common::RecordsetModel& model, int start, const QString& typed, RowText rowText,
                              Done done)
{
    cancel();
    m_model = &model;
    m_typed = typed;
    m_rowText = std::move(rowText);
    m_done = std::move(done);
    m_start = start;
    m_searched = start;
    using Model = common::RecordsetModel;
    m_connections = {
        connect(&model, &Model::rowsRead, this, &ReadingGridSearch::goOn),
        connect(&model, &Model::dataChanged, this, [this](const QModelIndex& topLeft) { rowsChanged(topLeft.row()); }),
        connect(&model, &Model::modelReset, this, &ReadingGridSearch::cancel),
        connect(&model, &Model::layoutChanged, this, &ReadingGridSearch::cancel),
        connect(&model, &Model::rowsRemoved, this, &ReadingGridSearch::cancel),
        connect(&model, &QObject::destroyed, this, &ReadingGridSearch::cancel),
    };
    goOn();
}

void ReadingGridSearch::cancel()
{
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_awaiting.reset();
    m_model = nullptr;
    m_rowText = {};
    m_done = {};
}

void ReadingGridSearch::rowsChanged(int firstRow)
{
    // Rows searched may show other texts now (the last share can read the list again whole): search them again.
    m_searched = std::max(m_start, std::min(m_searched, firstRow));
}

void ReadingGridSearch::goOn()
{
    if (!m_model)
        return;
    // Only the rows read are looked at: none of the rest is read here.
    const int read = m_model->readRowCount();
    GridSearchResult result = searchGridRows(read, m_searched, m_typed, m_rowText);
    const bool allRead = m_model->allRowsRead() && read == m_model->recordCount();
    if (!result.failed && !result.found && !allRead) {
        m_searched = std::max(m_searched, read);
        // The user waits for the match: the rest comes at full pace until it is found.
        if (!m_awaiting)
            m_awaiting = m_model->awaitRows();
        return;
    }
    if (result.failed)
        result.nextStart = m_start;
    const Done done = std::move(m_done);
    cancel();
    done(result);
}

} // namespace mainwindow
