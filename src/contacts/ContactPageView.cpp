/*
 * Gathers what the contacts window shows, has contactPageBytes turn it into a page, writes that to
 * CONTACT.HTML and opens it. The page builder reads the boxes through callbacks into the live
 * form, so unsaved edits appear. The wait cursor covers the gathering and the writing.
 */
#include "contacts/ContactPageView.h"

#include "common/ContactEvents.h"
#include "common/FieldBinder.h"
#include "common/RecordPage.h"
#include "contacts/ContactPage.h"
#include "contacts/ContactPictures.h"
#include "contacts/frmContacts.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QFileInfo>
#include <QPlainTextEdit>

namespace contacts {

namespace {

// A control name the form does not know arrives as null and reads as empty text, so its section is
// treated as blank.
QString boxText(const QWidget* w)
{
    // toPlainText parts lines with a bare LF; the page's lines end in CR LF.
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
    // Always 1 or 0, so the page is either private or business.
    in.privateValue = common::FieldBinder::controlValue(form.control(QStringLiteral("chkPrivate"))).toBool() ? 1 : 0;
    in.maximised = form.isMaximized();
    in.minimised = form.isMinimized();
    // The main picture as the window painted it; the set pictures as the set navigator walks them.
    ContactPictures& pictures = form.pictures();
    const QString main = common::FieldBinder::controlValue(form.control(QStringLiteral("lblPictureFile"))).toString();
    // The shared picker path changes even when the page gets no main picture.
    data::appGlobals().FilePickerPath = main;
    const QString name = QFileInfo(main).fileName();
    // A default picture is known by its file name in any folder, or by the window showing one in
    // place of the contact's own. mainPicture then stays empty.
    if (name != QLatin1String("DefaultL.jpg") && name != QLatin1String("DefaultS.jpg") && QFileInfo(main).isFile() &&
        !pictures.showsDefaultPicture()) {
        in.mainPicture = main;
        in.mainWidth = pictures.mainPictureSize().width();
        in.mainHeight = pictures.mainPictureSize().height();
    }
    for (const books::PageInputs::SetPicture& p : pictures.sets().pagePictures(1.0))
        in.setPictures.append({p.path, p.caption, p.width, p.height});
    const QString page = platform::appHomeFile(QStringLiteral("CONTACT.HTML"));
    const dao::Status written = books::writeRecordPage(page, contactPageBytes(in));
    // Restored before the message, so the box does not open under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!written.ok()) {
        dialogs::message(written.error().description, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return false;
    }
    (void)platform::launcher().open(page);
    // The launcher's result is dropped: true means the page was written, not that a browser opened
    // it.
    return true;
}

} // namespace contacts
