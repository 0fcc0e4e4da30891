#include "common/DataGrid.h"
#include "common/DbValues.h"
#include "mainwindow/BookCards.h"
#include "mainwindow/DetailsPanel.h"
#include "mainwindow/DiaryCards.h"
#include "mainwindow/ShownCard.h"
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

std::optional<mainwindow::ShownCard> frmQuillo::recordCard(const QString& code, qint64 id,
                                                           const common::RecordsetModel& model) const
{
    const mainwindow::BookCard* book = mainwindow::bookCard(code);
    if (id == 0 || (!book && code != u"P"))
        return std::nullopt;
    const QString& path = book ? m_globals.*(book->path) : m_globals.ContactsDBPath;
    dao::Database* held = model.heldConnection(path);
    const std::optional<dao::ChangeStamp> stamp = held ? held->changeStamp() : std::nullopt;
    if (!stamp)
        return std::nullopt;
    return mainwindow::ShownCard{code, id, path, *stamp, isMaximized(), m_details->size(), m_globals.ShortDateFormat};
}

void frmQuillo::SetToolTip(common::DataGrid& grid, int /*xTwips*/, int yTwips, int row)
{
    DetailsPanel& panel = *m_details;
    const int modelRow = row > 0 ? row - 1 : rowAtTwips(grid, yTwips);
    const QString code = mainwindow::detailsBookCode(m_globals.SectionCode, grid.objectName());
    const common::RecordsetModel& model = grid.model();
    const bool onRow = modelRow >= 0 && modelRow < model.rowCount();
    const qint64 id = onRow ? static_cast<qint64>(common::db::number(model.value(modelRow, 0))) : 0;
    // The card on show drawn again from the same record, file, size and picture would be the same card: a period
    // chosen or a pointer moved within the row leaves it as it is.
    const std::optional<mainwindow::ShownCard> shown = recordCard(code, id, model);
    if (shown && m_shownCard && m_shownCard->card == *shown && m_shownCard->drawings == panel.drawings() &&
        m_shownCard->picture == mainwindow::ShownPicture::of(m_shownCard->picture.path)) {
        // Drawing it set the picker's folder to its picture's: so does the card left on show.
        if (m_shownCard->pickerPath)
            m_globals.FilePickerPath = *m_shownCard->pickerPath;
        DetailsRow = modelRow + 1;
        m_detailsGrid = &grid;
        grid.setGridToolTip({});
        return;
    }
    m_shownCard.reset();
    panel.clearDetails();
    QString tip;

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
            if (shown)
                m_shownCard = ShownRecordCard{
                    *shown,
                    book->picture ? mainwindow::ShownPicture::of(panel.loadedPicture()) : mainwindow::ShownPicture{},
                    book->picture ? std::optional<QString>(m_globals.FilePickerPath) : std::nullopt, panel.drawings()};
        }
    } else if (code == u"P") {
        dao::Database* const held = model.heldConnection(m_globals.ContactsDBPath);
        const QString& contacts = m_globals.ContactsDBPath;
        auto contact = mainwindow::readRecordById(contacts, QStringLiteral("CONTACTS"),
                                                  DetailsPanel::contactCardFields(), id, held);
        if (!contact) // a book without one of the card's fields: what it has
            contact = mainwindow::readRecordById(contacts, QStringLiteral("CONTACTS"), {}, id, held);
        if (contact && *contact) {
            panel.LoadDetailsPicture(mainwindow::fieldText(**contact, QStringLiteral("FILENAME")));
            panel.showContactCard(**contact, isMaximized());
            if (shown)
                m_shownCard = ShownRecordCard{*shown, mainwindow::ShownPicture::of(panel.loadedPicture()),
                                              m_globals.FilePickerPath, panel.drawings()};
        }
    }
    DetailsRow = onRow ? modelRow + 1 : 0;
    m_detailsGrid = onRow ? &grid : nullptr;
    grid.setGridToolTip(tip);
}

void frmQuillo::redrawWrittenCard(common::DataGrid& grid, int row)
{
    if (&grid == m_detailsGrid && DetailsRow == row + 1)
        SetToolTip(grid, 0, 0, row + 1);
}
