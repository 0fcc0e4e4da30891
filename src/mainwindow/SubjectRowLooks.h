#pragma once

#include "common/BackupDue.h"
#include "common/DataGridModel.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QVariantList>
#include <functional>

// The decoration of one row of the subject grid, per view: cell styles, a red or blue column and the texts shown
// in place of a cell's value (phone blocks, group headings, backup days, the contact person). The texts are for
// display only; nothing here is stored. A pure function of the row, the row above and today.
namespace mainwindow {

// Pseudo style names of a column's text colour; the grid draws them in the view's own style with red or blue text.
inline const QString kRedTextStyle = QStringLiteral("@RED");
inline const QString kBlueTextStyle = QStringLiteral("@BLUE");

// The values of one row by grid column: a list, or a row of the grid's model read in place (no copies).
class SubjectRowValues
{
public:
    SubjectRowValues(const QVariantList& values) : m_list(&values) {} // implicit: a list is a row
    SubjectRowValues(const common::RecordsetModel& model, int row) : m_model(&model), m_row(row) {}

    [[nodiscard]] const QVariant& value(int column) const;
    // No row: the row above the first.
    [[nodiscard]] bool isEmpty() const;

private:
    const QVariantList* m_list = nullptr;
    const common::RecordsetModel* m_model = nullptr;
    int m_row = -1;
};

// `row` and `above` hold the row's values by grid column (`above` empty for the first row). `today` is asked only by
// a view whose look depends on the date: reading the clock for each of 20,000 rows cost more than the rest.
void subjectRowLook(const QString& code, const SubjectRowValues& row, const SubjectRowValues& above,
                    const std::function<QDate()>& today, common::RowLook& look);

// The phone block of the business ("D") and private ("T") numbers: labelled lines, CR LF between them.
[[nodiscard]] QString phoneBlock(const QString& code, const SubjectRowValues& row);

// The days since the last backup and whether the row is overdue, by the shared rule.
using BackupAge = common::BackupAge;
[[nodiscard]] std::optional<BackupAge> backupAge(const QVariant& fileDate, const QVariant& lastBackup,
                                                 const QVariant& afterDays, QDate today);

// The mark of a row with a picture: a green square in a bevelled frame, 19 x 18 pixels.
[[nodiscard]] QImage pictureMark();

} // namespace mainwindow
