#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>

// The search box of the main window over the grid on show: which row's text is searched and where the next
// match lies.
namespace common {
class RecordsetModel;
}

namespace mainwindow {

// Gives the text of a row index to search, in place of what `text` held (a search reuses one text for every row).
using GridRowText = std::function<void(int row, QString& text)>;

// The texts rows are searched by in the view of `code`, read as shown: column 4 for appointments and events, columns
// 1 to 6 joined for contacts, column 3 for recipes, else column 1. With `needed`, only that many characters from a
// text's start are asked for (a one-character search tests the first): a text may then stop after them.
[[nodiscard]] GridRowText gridSearchRowTexts(const common::RecordsetModel& model, const QString& code, int needed = -1);

// How many characters from a row text's start the search for `typed` needs; -1 for the whole text.
[[nodiscard]] int gridSearchNeeded(const QString& typed);

// Whether a row's text matches what was typed: a one-character text (blanks trimmed) is a prefix test, a longer
// one a contains test with the wildcards "?", "#", "*" and "[...]", case ignored both ways. No value for a text
// that is no valid pattern (an unclosed "[").
[[nodiscard]] std::optional<bool> gridSearchMatches(const QString& rowText, const QString& typed);

struct GridSearchResult
{
    std::optional<int> found; // the index of the match
    int nextStart = 0;        // where the next find-next starts
    bool failed = false;      // the text is no pattern: nothing marked, the start kept
};

// The first row from `start` on whose text matches.
[[nodiscard]] GridSearchResult searchGridRows(int rowCount, int start, const QString& typed,
                                              const GridRowText& rowText);

// A search over a list whose rest is still being read. It looks in the rows read so far; while none of them matches,
// it waits, the rest read at full pace, and goes on with each share read (the window answers meanwhile) until a match
// or the list's end, so a key is answered at once and finds the row a search over the whole list finds. A new search
// replaces a waiting one; a list read again or re-ordered drops it.
class ReadingGridSearch : public QObject
{
    Q_OBJECT

public:
    using RowText = GridRowText;
    using Done = std::function<void(const GridSearchResult&)>;

    explicit ReadingGridSearch(QObject* parent = nullptr) : QObject(parent) {}

    // Searches from `start`; `done` gets the result, at once when the rows read decide it, else when a later share
    // does.
    void start(const common::RecordsetModel& model, int start, const QString& typed, RowText rowText, Done done);
    void cancel();
    [[nodiscard]] bool waiting() const { return m_model != nullptr; }

private:
    void goOn();
    void rowsChanged(int firstRow);

    const common::RecordsetModel* m_model = nullptr;
    QString m_typed;
    RowText m_rowText;
    Done m_done;
    int m_start = 0;
    int m_searched = 0; // the rows before this one were searched
    std::vector<QMetaObject::Connection> m_connections;
    std::shared_ptr<const void> m_awaiting; // the model reads at full pace while this is held
};

} // namespace mainwindow
