#include "mainwindow/GridSearch.h"

#include "platform/VbRuntime.h"

namespace mainwindow {

std::optional<bool> gridSearchMatches(const QString& rowText, const QString& typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return false;
    if (trimmed.size() == 1)
        return !rowText.isEmpty() && rowText.left(1).toUpper() == trimmed.toUpper();
    return vb::Like(rowText.toUpper(), QString(u'*' + typed.toUpper() + u'*'));
}

GridSearchResult searchGridRows(int rowCount, int start, const QString& typed,
                                const std::function<QString(int row)>& rowText)
{
    GridSearchResult result;
    result.nextStart = start;
    if (typed.trimmed().isEmpty())
        return result;
    for (int row = start; row < rowCount; ++row) {
        const std::optional<bool> match = gridSearchMatches(rowText(row), typed);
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

} // namespace mainwindow
