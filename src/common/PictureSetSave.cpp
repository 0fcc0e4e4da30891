#include "common/PictureSetSave.h"

#include "common/PictureSets.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace common {

void PictureSetSave::watch(QLineEdit& sortNumberBox)
{
    connect(&sortNumberBox, &QLineEdit::textEdited, this, [this] { m_marked = true; });
}

bool PictureSetSave::save(bool viewAllPicsVisible, const QString& sectionCode, std::int32_t recordId,
                          const Steps& steps, dao::Status* failure)
{
    if (!viewAllPicsVisible || !m_marked)
        return false;
    // The number just typed is in the shown row: it is stored before the re-sort reads the rows.
    dao::Status status = steps.saveShownRow ? steps.saveShownRow() : dao::Status();
    if (status.ok())
        status = ResortPictureSet(sectionCode, recordId);
    m_marked = false;
    if (steps.reread)
        steps.reread();
    QCoreApplication::processEvents();
    if (failure)
        *failure = status;
    return true;
}

} // namespace common
