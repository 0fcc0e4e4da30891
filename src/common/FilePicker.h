#pragma once

#include "common/FileKinds.h"

#include <QString>
#include <QStringList>
#include <optional>

// The picker mode of the file and picture picker without its window: which paths it holds, which buttons it
// offers, and what it hands back however it is closed. frmDataPath draws this state.
namespace common {

class FilePicker
{
public:
    // Opening: the record's current file (FilePickerPath) and the kind (caption). The current and the selected
    // path both show the record's file when it has one.
    FilePicker(QString programFolder, QString kind, const QString& recordFile);

    // FilePickerPath: what the opener reads back.
    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] const QString& currentPath() const { return m_current; }
    [[nodiscard]] const QString& selectedPath() const { return m_selected; }
    [[nodiscard]] bool applyEnabled() const { return m_applyEnabled; }
    [[nodiscard]] bool copyShown() const { return m_copyShown; }
    [[nodiscard]] bool pictureShown() const { return m_pictureShown; }
    // The picture can be clicked (paint program) and its tool tip.
    [[nodiscard]] bool pictureClickable() const { return m_pictureClickable; }
    [[nodiscard]] const QString& pictureTip() const { return m_pictureTip; }
    [[nodiscard]] const std::optional<FileKind>& kind() const { return m_kind; }

    // The window showed the picture of path(): a file that is missing empties path().
    void pictureDisplayed(bool fileFound);
    // Tool tip and clickability of the picture.
    void GetTipInfo();

    // Search: the file chosen in the open-file dialog (not called on Cancel).
    void searched(QString chosen);
    // The folder the open-file dialog starts in; empty: at the current file.
    [[nodiscard]] QString searchFolder() const;
    // The folder whose pictures the window lists from the start: the current file's folder, else Search's.
    [[nodiscard]] QString listFolder() const;
    // The picture files of listFolder() by name, as the picture filter takes them.
    [[nodiscard]] QStringList folderPictures() const;
    // The file name Auto Search looks for: the current path after its last "\" or "/"; blank: no search.
    [[nodiscard]] QString autoSearchName() const;
    // Auto Search ended: the full path found, or "" when the name was blank.
    void autoSearchFound(const QString& fullPath);

    // Copy into the kind's picture folder; false when nothing was copied (no folder for the kind, a file of that
    // name already there, or the copy failed).
    bool copy();
    // Remove: the record loses its picture; the window then closes.
    void remove();
    // Apply: what the opener's control receives; path() becomes the same. The window then closes.
    QString apply();

private:
    [[nodiscard]] bool isDefaultPicture(const QString& file, Qt::CaseSensitivity cs) const;
    void showPicture();

    QString m_home;
    QString m_kindCaption;
    std::optional<FileKind> m_kind;
    QString m_path;
    QString m_current;
    QString m_selected;
    bool m_applyEnabled = false;
    bool m_copyShown = false;
    bool m_pictureShown = true;
    bool m_pictureClickable = true;
    QString m_pictureTip = QStringLiteral(" Double Click to Edit ");
};

} // namespace common
