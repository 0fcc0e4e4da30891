#pragma once

#include <QListWidget>

// A folder list: the shown folder on the first line, its sub-folders under it. A click chooses a sub-folder, a
// double click opens it (on the first line: goes up one folder).
namespace books {

class FolderList final : public QListWidget
{
    Q_OBJECT

public:
    explicit FolderList(QWidget* parent = nullptr);

    void setFolder(const QString& path);
    [[nodiscard]] const QString& shownFolder() const { return m_folder; }
    // The chosen sub-folder, else the shown folder.
    [[nodiscard]] QString folder() const;

Q_SIGNALS:
    void folderChanged(const QString& folder);

private:
    void open(QListWidgetItem* item);

    QString m_folder;
};

} // namespace books
