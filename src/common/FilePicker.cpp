/*
 * Holds the state of a file and picture picker apart from its window: which file is chosen, which
 * picture is shown, and whether Apply and Copy are offered. m_path is the picture on view,
 * m_current the file that searches start from, and m_selected the file that copy() and apply()
 * work on. The constructor fills them from the record; searched(), autoSearchFound() and remove()
 * change them, and apply() gives the path to hand back.
 */
#include "common/FilePicker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace common {

namespace {

bool existingFile(const QString& file)
{
    return !file.isEmpty() && QFileInfo(file).isFile();
}

} // namespace

FilePicker::FilePicker(QString programFolder, QString kind, const QString& recordFile)
    : m_home(std::move(programFolder)), m_kindCaption(std::move(kind)), m_kind(fileKind(m_kindCaption)),
      m_path(recordFile)
{
    // A record with a real picture may apply it again and copy it; an empty path or a default picture not.
    if (!m_path.isEmpty() && !isDefaultPicture(m_path, Qt::CaseSensitive)) {
        m_selected = m_path;
        m_applyEnabled = true;
        m_copyShown = true;
    }
    // A default picture still becomes the current and selected file here, although the test above
    // did not enable Apply or Copy for it.
    if (!recordFile.trimmed().isEmpty()) {
        m_current = recordFile;
        m_selected = recordFile;
    } else {
        m_current.clear();
        m_selected.clear();
    }
}

bool FilePicker::isDefaultPicture(const QString& file, Qt::CaseSensitivity cs) const
{
    const QDir home(m_home);
    return file.compare(home.filePath(QStringLiteral("DefaultL.jpg")), cs) == 0 ||
           file.compare(home.filePath(QStringLiteral("DefaultS.jpg")), cs) == 0;
}

void FilePicker::pictureDisplayed(bool fileFound)
{
    if (!fileFound)
        m_path.clear();
}

void FilePicker::GetTipInfo()
{
    // With no picture on view the tip and the clickable state stay as they were.
    if (m_path.isEmpty())
        return;
    if (isDefaultPicture(m_path, Qt::CaseInsensitive)) {
        m_pictureTip.clear();
        m_pictureClickable = false;
        return;
    }
    m_pictureTip = QStringLiteral(" CLICK TO EDIT ") + m_path + u' ';
    m_pictureClickable = true;
}

void FilePicker::searched(QString chosen)
{
    // A '*' means a search pattern and not a file, so it counts as nothing chosen. The ending is
    // then empty, the picture is hidden, and Apply is enabled with an empty selection.
    if (chosen.contains(u'*'))
        chosen.clear();
    m_selected = chosen;
    // The endings of the picture filter: photos saved as PNG or JPEG show as the bitmaps, JPG and GIF files do.
    const QString ending = QFileInfo(m_selected).suffix().toLower();
    if (ending == u"gif" || ending == u"bmp" || ending == u"jpg" || ending == u"jpeg" || ending == u"png") {
        m_path = m_selected;
        showPicture();
    } else {
        m_pictureShown = false;
        m_copyShown = false;
    }
    m_applyEnabled = true;
}

void FilePicker::showPicture()
{
    GetTipInfo();
    m_pictureShown = true;
    m_copyShown = true;
}

QString FilePicker::searchFolder() const
{
    // An empty result means that the current file exists and its own folder is the place to start;
    // listFolder() turns it into that folder's path.
    if (!m_current.trimmed().isEmpty() && existingFile(m_current))
        return {};
    const QString folder = m_kind ? m_kind->searchFolder : QString();
    return folder.isEmpty() ? QDir(m_home).path() : QDir(m_home).filePath(folder);
}

QString FilePicker::listFolder() const
{
    const QString folder = searchFolder();
    return folder.isEmpty() ? QFileInfo(m_current).absolutePath() : folder;
}

QStringList FilePicker::folderPictures() const
{
    const QDir folder(listFolder());
    const QFileInfoList found =
        folder.entryInfoList({QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                              QStringLiteral("*.png"), QStringLiteral("*.gif")},
                             QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    QStringList files;
    files.reserve(found.size());
    for (const QFileInfo& file : found)
        files.append(file.absoluteFilePath());
    return files;
}

QString FilePicker::autoSearchName() const
{
    // Cuts at the later of the two separators, so a path of either style works: in "C:\Pics\a.jpg"
    // the cut is at 7 and the name is "a.jpg". Without a separator the cut is -1 and the whole
    // text is the name.
    const qsizetype cut = std::max(m_current.lastIndexOf(u'\\'), m_current.lastIndexOf(u'/'));
    const QString name = cut < 0 ? m_current : m_current.mid(cut + 1);
    return name.trimmed().isEmpty() ? QString() : name;
}

void FilePicker::autoSearchFound(const QString& fullPath)
{
    m_path = fullPath;
    m_current = fullPath;
    m_selected = fullPath;
    m_applyEnabled = true;
}

bool FilePicker::copy()
{
    if (!m_kind || m_kind->copyFolder.isEmpty())
        return false;
    const QString name = QFileInfo(m_selected).fileName();
    if (name.isEmpty() || !existingFile(m_selected))
        return false;
    const QString target = QDir(m_home).filePath(m_kind->copyFolder + u'/' + name);
    // exists() follows links and is false for a link whose target is gone, so links are tested
    // separately. A name already taken makes the copy fail; nothing is overwritten.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return false;
    QDir(m_home).mkpath(m_kind->copyFolder);
    // The paths follow the copy only once the file is really there.
    if (!QFile::copy(m_selected, target))
        return false;
    // m_path keeps naming the source picture until apply() sets it.
    m_selected = target;
    m_current = target;
    return true;
}

void FilePicker::remove()
{
    m_selected.clear();
    m_current.clear();
    m_applyEnabled = false;
    m_path.clear();
    GetTipInfo();
}

QString FilePicker::apply()
{
    // A selected file that is gone gives way to the small default picture, while an empty
    // selection stays empty, so a removed picture is handed back as no path.
    if (!m_selected.isEmpty() && !existingFile(m_selected))
        m_selected = QDir(m_home).filePath(QStringLiteral("DefaultS.jpg"));
    m_path = m_selected;
    return m_selected;
}

} // namespace common
