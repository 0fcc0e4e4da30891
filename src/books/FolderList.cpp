/*
 * Shows a folder and its sub-folders as rows: a row change is passed on as folderChanged, and
 * activating a row goes through open to setFolder, which refills the list.
 */
#include "books/FolderList.h"

#include <QDir>
#include <QFileInfo>

namespace books {

FolderList::FolderList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this] { Q_EMIT folderChanged(folder()); });
    connect(this, &QListWidget::itemActivated, this, &FolderList::open);
}

void FolderList::setFolder(const QString& path)
{
    const QFileInfo info(path);
    m_folder = QDir::cleanPath(info.absoluteFilePath());
    {
        // Clearing and filling move the current row, so signals are held back here and
        // folderChanged goes out once, after the block.
        const QSignalBlocker quiet(this);
        clear();
        auto* top = new QListWidgetItem(m_folder, this);
        QFont bold = top->font();
        bold.setBold(true);
        top->setFont(bold);
        top->setToolTip(QStringLiteral("Double click to go up one folder"));
        const QDir dir(m_folder);
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
            auto* sub = new QListWidgetItem(QStringLiteral("    ") + name, this);
            sub->setData(Qt::UserRole, dir.filePath(name));
        }
        setCurrentRow(0);
    }
    Q_EMIT folderChanged(folder());
}

QString FolderList::folder() const
{
    const int row = currentRow();
    // Row 0 is the shown folder itself and -1 means that no row is current; both give m_folder, as
    // neither holds a path of its own.
    if (row <= 0)
        return m_folder;
    return item(row)->data(Qt::UserRole).toString();
}

void FolderList::open(QListWidgetItem* item)
{
    if (!item)
        return;
    if (row(item) == 0) {
        QDir up(m_folder);
        if (up.cdUp())
            setFolder(up.absolutePath());
        return;
    }
    setFolder(folder());
}

} // namespace books
