#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;

namespace wallpaper {

// The organiser's wallpaper rotation as zeltoreminder.ini keeps it.
struct RotationSettings
{
    bool on = false;
    QString period; // the period list's text, two blanks for none
};

[[nodiscard]] RotationSettings readRotationSettings(const QString& iniPath);
// Wallpaper "TRUE"/"FALSE" and WallpaperPeriod, in one write.
bool writeRotationSettings(const QString& iniPath, const RotationSettings& settings);

// The period names of the list, a blank entry first.
[[nodiscard]] const QStringList& periodNames();

// The rotation switch and period; saved when the window closes (there is no Cancel).
class frmWallpaperSetup : public QDialog
{
    Q_OBJECT

public:
    explicit frmWallpaperSetup(QString iniPath, QWidget* parent = nullptr);

    QCheckBox* chkWallpaper = nullptr;
    QComboBox* cboWallpaper = nullptr;

    void done(int result) override;

private:
    QString m_iniPath;
};

} // namespace wallpaper
