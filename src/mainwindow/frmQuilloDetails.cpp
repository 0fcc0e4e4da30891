#include "common/DataGrid.h"
#include "common/DbValues.h"
#include "mainwindow/BookCards.h"
#include "mainwindow/DetailsPanel.h"
#include "mainwindow/DiaryCards.h"
#include "mainwindow/frmQuillo.h"
#include "platform/Twips.h"

#include <QTableView>

namespace {

// The model row under a vertical position (twips from the grid's top); -1 on the headings or below the rows.
int rowAtTwips(common::DataGrid& grid, int yTwips)
{
    const int pixels = platform::twipsToPixels(QPoint(0, yTwips), grid.screen()).y();
    const QPoint inView = grid.view().viewport()->mapFrom(&grid, QPoint(0, pixels));
    if (inView.y() < 0)
        return -1;
    return grid.view().rowAt(inView.y());
}

} // namespace

void frmQuillo::SetToolTip(common::DataGrid& grid, int /*xTwips*/, int yTwips, int row)
{
    DetailsPanel& panel = *m_details;
    panel.ShowDefaultDetails();
    panel.Cls();
    QString tip;
    const int modelRow = row > 0 ? row - 1 : rowAtTwips(grid, yTwips);
    const QString code = mainwindow::detailsBookCode(m_globals.SectionCode, grid.objectName());
    const common::RecordsetModel& model = grid.model();
    const bool onRow = modelRow >= 0 && modelRow < model.rowCount();
    const qint64 id = onRow ? static_cast<qint64>(common::db::number(model.value(modelRow, 0))) : 0;

    const mainwindow::NoRecordView noRecord = mainwindow::diaryNoRecordView(code);
    if (!noRecord.heading.isEmpty()) {
        if (code == u"E" && onRow)
            tip = mainwindow::eventRowTip(model.index(modelRow, 1).data().toString(),
                                          model.index(modelRow, 3).data().toString(), now().date());
        if (id == 0) {
            panel.showNoRecordView(noRecord.heading, noRecord.hint);
        } else {
            const auto card = mainwindow::readDiaryCard(m_globals.DataPath, code, id, m_globals.DateDisplay);
            if (!card) {
                // A missing or locked file: the book's own view, never a message per pointer move.
                panel.showNoRecordView(noRecord.heading, noRecord.hint);
            } else {
                if (card->found && code == u"E")
                    panel.LoadDetailsPicture(card->picture);
                panel.showCard(*card, isMaximized(), false);
                if (code == u"E") {
                    if (!card->found)
                        panel.CurrentX = 50;
                    panel.printEventsFooter();
                }
            }
        }
    } else if (const mainwindow::BookCard* book = mainwindow::bookCard(code)) {
        // A file that cannot be read leaves the panel cleared: no message per pointer move.
        const QString& path = m_globals.*(book->path);
        const auto record = mainwindow::readRecordById(path, book->table, book->fields, id, model.heldConnection(path));
        if (record && *record) {
            if (book->picture)
                panel.LoadDetailsPicture(mainwindow::fieldText(**record, QStringLiteral("FILENAME")));
            panel.showBookCard(*book, **record, isMaximized(), m_globals.ShortDateFormat);
        }
    } else if (code == u"P") {
        const auto contact = mainwindow::readRecordById(m_globals.ContactsDBPath, QStringLiteral("CONTACTS"), {}, id,
                                                        model.heldConnection(m_globals.ContactsDBPath));
        if (contact && *contact) {
            panel.LoadDetailsPicture(mainwindow::fieldText(**contact, QStringLiteral("FILENAME")));
            panel.showContactCard(**contact, isMaximized());
        }
    }
    DetailsRow = onRow ? modelRow + 1 : 0;
    grid.setGridToolTip(tip);
}
