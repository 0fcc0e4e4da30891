#pragma once

#include "books/BackupRules.h"
#include "books/DefBackup.h"
#include "books/RecordBookForm.h"

#include <QDate>
#include <functional>

class QLineEdit;
class QComboBox;

namespace common {
struct RecordFormContext;
} // namespace common

// The file-backup register's window: the days since the last backup with the overdue figure in red, a plain copy
// to a chosen folder, the start of a backup program, stamping one row or every overdue row, and the date picker
// that also has the main window check its backup indicator again.
namespace books {

class FolderList;

class frmBackup final : public RecordBookForm
{
    Q_OBJECT

public:
    explicit frmBackup(QWidget* parent = nullptr);

    // Called after the backup date was picked, so the opener checks its backup indicator again.
    void setBackupChanged(std::function<void()> changed) { m_backupChanged = std::move(changed); }
    // How a backup program is started; a detached start without a shell by default.
    void setProgramStarter(ProgramStarter starter) { m_starter = std::move(starter); }
    // Today, for the day count; the clock's date by default.
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    void AllowInput() override;
    void GetFilePath();
    void GetSoftwarePath();
    // The days since the last backup and red for an overdue row.
    void GetVariation();
    // Whether the shown day count is red.
    [[nodiscard]] bool overdueShown() const { return m_overdue; }

    // The commands.
    void CopyFile();
    void RunSoftware();
    void StampAllOverdue();
    void PickBackupDate();

    [[nodiscard]] FolderList* folderList() const { return m_folders; }

protected:
    void beforeSave() override;
    void afterReposition() override;
    void newRecordShown() override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QLineEdit* line(const QString& name) const;
    [[nodiscard]] QComboBox* combo(const QString& name) const;
    [[nodiscard]] QString todayText() const;
    void stampToday();
    void chooseFolder();
    void rebuildCopyTarget();

    FolderList* m_folders = nullptr;
    std::function<void()> m_backupChanged;
    ProgramStarter m_starter;
    std::function<QDate()> m_today;
    bool m_overdue = false;
};

// Opens the register over the opener's window on the row with this ID (0: a new row); the date picker tells the
// opener through the context's backupChanged. Returns the ID of the row last shown.
qint64 openBackup(const common::RecordFormContext& context, qint64 id);

} // namespace books
