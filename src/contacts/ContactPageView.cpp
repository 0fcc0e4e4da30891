#include "contacts/ContactPageView.h"

#include "books/RecordPage.h"
#include "common/FieldBinder.h"
#include "common/PictureDisplay.h"
#include "common/PictureSetReader.h"
#include "contacts/ContactEvents.h"
#include "contacts/ContactPage.h"
#include "contacts/frmContacts.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPlainTextEdit>

namespace contacts {

namespace {

// The size a picture is shown at in a box of the window, twips: fitted, never enlarged.
QSizeF shownSize(const QString& path, QSizeF box)
{
    const QSize pixels = QImageReader(path).size();
    if (!pixels.isValid())
        return {};
    return common::fittedPictureSize(QSizeF(pixels) * 15.0, box);
}

QString boxText(const QWidget* w)
{
    if (const auto* notes = qobject_cast<const QPlainTextEdit*>(w))
        return notes->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    return w ? common::FieldBinder::controlValue(w).toString() : QString();
}

} // namespace

bool ViewContactPage(frmContacts& form)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const data::AppGlobals& g = data::appGlobals();
    ContactPageInputs in;
    in.text = [&form](const QString& name) { return boxText(form.control(name)); };
    in.isDate = [&g](const QString& text) { return readContactDate(text, g.DateDisplay).has_value(); };
    in.privateValue = common::FieldBinder::controlValue(form.control(QStringLiteral("chkPrivate"))).toBool() ? 1 : 0;
    in.maximised = form.isMaximized();
    in.minimised = form.isMinimized();
    const QString main =
        form.navigator().hasRow() ? form.navigator().value(QStringLiteral("FILENAME")).toString() : QString();
    const QString name = QFileInfo(main).fileName();
    if (name != QLatin1String("DefaultL.jpg") && name != QLatin1String("DefaultS.jpg") && QFileInfo(main).isFile()) {
        const QSizeF size = shownSize(main, QSizeF(3000, 3000));
        in.mainPicture = main;
        in.mainWidth = size.width();
        in.mainHeight = size.height();
    }
    if (const auto table = common::pictureSetTable(QStringLiteral("P")); table && form.navigator().hasRow()) {
        const auto slots = common::readPictureSlots(*table, form.navigator().databaseName(),
                                                    static_cast<std::int32_t>(form.navigator().currentKey()),
                                                    common::PictureRowOrder::BySortNumbers);
        for (const common::PictureSlot& slot : slots.valueOr({})) {
            if (slot.file.trimmed().isEmpty())
                continue;
            const QSizeF size = shownSize(slot.file, QSizeF(1800, 1350));
            in.setPictures.append({slot.file, slot.caption, size.width(), size.height()});
        }
    }
    const QString page = platform::appHomeFile(QStringLiteral("CONTACT.HTML"));
    const dao::Status written = books::writeRecordPage(page, contactPageBytes(in));
    QApplication::restoreOverrideCursor();
    if (!written.ok()) {
        dialogs::message(written.error().description, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return false;
    }
    (void)platform::launcher().open(page);
    return true;
}

} // namespace contacts
