#pragma once

#include "wallpaper/WallpaperList.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace common {
class PictureBox;
}

namespace wallpaper {

class frmLargerPicture;

// Zeltoscene's window: browse folders for pictures, keep the list the organiser's rotation draws from, preview a
// picture and set it as the wallpaper at once.
class frmWallpaper : public QMainWindow
{
    Q_OBJECT

public:
    // The list file, the settings file and the program folder (where WallChang.bmp goes).
    frmWallpaper(QString listFile, QString iniPath, QString programFolder, QWidget* parent = nullptr);
    ~frmWallpaper() override;

    // Saves the list; false when it could not be written.
    bool SaveWallpaperList();

    // The picture last picked, which the preview, the larger preview and Set As WallPaper use.
    [[nodiscard]] const QString& selectedFile() const { return m_selectedFile; }
    [[nodiscard]] const WallpaperList& list() const { return m_list; }
    // Shows the files of a folder in the file list.
    void showFolder(const QString& folder);
    // Tests replace the random draw.
    void setDraw(std::function<qsizetype(qsizetype)> draw) { m_draw = std::move(draw); }

    // The handlers of the buttons, callable by tests.
    void cmdAdd_Click();
    void cmdAll_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();
    void cmdRandom_Click();
    void cmdCurrent_Click();
    void cmdSetWallpaper_Click();
    void lstAuto_Click(int row);
    void File1_Click();
    void picImage_Click();
    void mnuSetup_Click();

    QComboBox* Drive1 = nullptr;
    QTreeView* Dir1 = nullptr;
    QListWidget* File1 = nullptr;
    QPushButton* cmdAll = nullptr;
    QPushButton* cmdAdd = nullptr;
    common::PictureBox* picImage = nullptr;
    QLabel* lblInfo = nullptr;
    QPushButton* cmdCurrent = nullptr;
    QListWidget* lstAuto = nullptr;
    QLabel* lblFiles = nullptr;
    QPushButton* cmdRemoveAll = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdRandom = nullptr;
    QPushButton* cmdSetWallpaper = nullptr;
    QPushButton* Image1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void LoadWallpaperList();
    void refreshList();
    void ShowPreview(const QString& file);
    void SizePic();
    void pick(const QString& file);
    void showPickersFor(const QString& entry);
    [[nodiscard]] QString currentFolder() const;

    QString m_listFile;
    QString m_iniPath;
    QString m_programFolder;
    QString m_selectedFile;
    QString m_folder;
    WallpaperList m_list;
    QFileSystemModel* m_folders = nullptr;
    QPointer<frmLargerPicture> m_larger;
    std::function<qsizetype(qsizetype)> m_draw;
};

} // namespace wallpaper
