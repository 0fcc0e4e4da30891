/*
 * Fills a checkable list from the categories stored in the contacts database and writes the ticks
 * back when the dialog ends. The rows themselves hold the choices in between: the constructor
 * loads them, the user or the check-all box changes them, and done() reads them back. Nothing
 * reaches the database before that.
 */
#include "contacts/frmCategories.h"

#include "common/FormHelpers.h"
#include "contacts/ContactCategories.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace contacts {

frmCategories::frmCategories(const QString& databasePath, QWidget* parent) : QDialog(parent), m_path(databasePath)
{
    setObjectName(QStringLiteral("frmCategories"));
    setWindowTitle(QStringLiteral(" Visible Contact Categories"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvCat"));
    m_list->setHeaderLabels({QStringLiteral("CATEGORY")});
    m_list->setRootIsDecorated(false);
    m_list->setToolTip(QStringLiteral(" Tick to Display This Category "));
    common::GiveRowsRoomForMarks(*m_list);
    layout->addWidget(m_list);
    m_checkAll = new QCheckBox(QStringLiteral("Check All Records"), this);
    m_checkAll->setObjectName(QStringLiteral("chkRecords"));
    m_checkAll->setToolTip(QStringLiteral("Check or Uncheck all records"));
    layout->addWidget(m_checkAll);
    // clicked comes from the user's click, not from setChecked(), so setting the box in code
    // leaves the rows alone.
    connect(m_checkAll, &QCheckBox::clicked, this, [this](bool checked) { CheckAllCategories(checked); });

    // A book that cannot be read gives an empty list; the window still opens and closes.
    const auto loaded = LoadCategories(m_path);
    if (!loaded.ok()) {
        qWarning("categories: %s", qPrintable(loaded.error().description));
    } else {
        for (const CategoryChoice& c : *loaded) {
            auto* item = new QTreeWidgetItem(m_list, QStringList(c.category));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // A row shows a tick box only once it has a check state, so hidden categories are set
            // to Unchecked explicitly.
            item->setCheckState(0, c.visible ? Qt::Checked : Qt::Unchecked);
        }
    }
    resize(320, 360);
}

void frmCategories::CheckAllCategories(bool state)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setCheckState(0, state ? Qt::Checked : Qt::Unchecked);
}

// QDialog sends accept, reject, Escape and the title bar's close through here, so cancelling
// stores the ticks too.
void frmCategories::done(int result)
{
    if (!m_saved) {
        // Set before the write, so a second call neither repeats it nor retries one that failed.
        m_saved = true;
        QList<CategoryChoice> choices;
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = m_list->topLevelItem(i);
            choices.append({item->text(0), item->checkState(0) == Qt::Checked});
        }
        if (const dao::Status saved = SaveCategoryVisibility(m_path, choices); !saved.ok())
            qWarning("categories: %s", qPrintable(saved.error().description));
    }
    QDialog::done(result);
}

} // namespace contacts
