#include "mainwindow/EventSubjects.h"

#include "common/DbValues.h"
#include "common/EventSubjects.h"
#include "common/KeptConnection.h"

#include <algorithm>

namespace mainwindow {

QStringList fixedEventSubjects()
{
    return common::fixedEventSubjects();
}

dao::Result<QStringList> GetSubjectList(const QString& dataPath)
{
    // Through the connection the window keeps for its lists, which the start has open already. Comparisons follow
    // the column's collation, so "Birthday" is left out with "BIRTHDAY".
    auto rs = common::db::KeptConnection::instance().snapshot(
        dataPath, QStringLiteral("select distinct [SUBJECT] from [EVENTS] where [SUBJECT] <> '' "
                                 "and [SUBJECT] <> 'ANNIVERSARY' and [SUBJECT] <> 'BIRTHDAY' "
                                 "and [SUBJECT] <> 'FOOTBALL' and [SUBJECT] <> 'ON THIS DAY' "
                                 "ORDER BY [SUBJECT]"));
    if (!rs)
        return rs.error();
    QStringList subjects;
    if (rs->recordCount() > 0 && rs->moveFirst().ok()) {
        while (!rs->eof()) {
            subjects << common::db::text(rs->value(0).valueOr(QVariant()));
            if (!rs->moveNext().ok())
                break;
        }
    }
    subjects << fixedEventSubjects();
    std::stable_sort(subjects.begin(), subjects.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return subjects;
}

} // namespace mainwindow
