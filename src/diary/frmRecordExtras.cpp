// The extras of an event: card and e-mail options, the contact, the picture, the full text and its print-out.
#include "common/ClickableLabel.h"
#include "common/PictureDisplay.h"
#include "common/RecordForms.h"
#include "common/frmDataPath.h"
#include "data/Globals.h"
#include "diary/frmRecord.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "platform/dao/Dao.h"
#include "print/DocumentPrint.h"
#include "print/PrinterDevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace diary {

void frmRecord::connectEventExtras()
{
    // QCheckBox sends clicked only for the user's clicks, not when code sets the box, so whatever
    // loads a row has to call ShowCardOptions and ShowEmailOptions itself, as showBirthdayRows
    // does.
    connect(chkCard, &QCheckBox::clicked, this, &frmRecord::ShowCardOptions);
    connect(chkEmail, &QCheckBox::clicked, this, &frmRecord::ShowEmailOptions);
    // activated reports only a choice the user makes in the list, so text set by code does not
    // clear Date To; editTextChanged below reacts to both.
    connect(cboSubject, qOverload<int>(&QComboBox::activated), this, &frmRecord::cboSubject_Click);
    // A new event, or one whose subject is changed to Birthday, gets its Auto Email and Card rows at once.
    connect(cboSubject, &QComboBox::editTextChanged, this, [this] {
        if (m_mode == u"E")
            showBirthdayRows();
    });
    // QLineEdit has no double-click signal, so the double click that fetches the contact's address
    // has to be caught in eventFilter.
    txtEmail->installEventFilter(this);
    connect(cmdContact, &QPushButton::clicked, this, &frmRecord::cmdContact_Click);
    connect(picImage, &common::PictureBox::clicked, this, &frmRecord::GetFilePath);
    connect(cmdFullDetails, &QPushButton::clicked, this, &frmRecord::cmdFullDetails_Click);
    connect(picExit, &common::ClickableLabel::clicked, this, &frmRecord::cmdFullDetails_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmRecord::cmdPrint_Click);
}

// Only visibility changes here; the hidden boxes keep their ticks.
void frmRecord::ShowCardOptions()
{
    const bool card = chkCard->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblCardBuy, chkCardBuy, lblCardSent, chkCardSent})
        w->setVisible(card);
}

void frmRecord::ShowEmailOptions()
{
    const bool email = chkEmail->isChecked();
    lblEmail2->setVisible(email);
    txtEmail->setVisible(email);
    // Ticking the box leaves lblEmail1 as it was; only the unticked state forces it to show.
    if (!email)
        lblEmail1->show();
}

void frmRecord::showBirthdayRows()
{
    // The comparison ignores case but needs the whole text: "birthday" matches, "Birthday party"
    // does not.
    if (cboSubject->currentText().toUpper() != u"BIRTHDAY") {
        for (QWidget* w : std::initializer_list<QWidget*>{lblEmail1, lblEmail2, chkEmail, txtEmail, lblCard, chkCard,
                                                          lblCardBuy, chkCardBuy, lblCardSent, chkCardSent})
            w->hide();
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{lblEmail1, chkEmail, lblCard, chkCard})
        w->show();
    // These calls come last because they decide the dependent controls from the ticks: with
    // chkEmail off and chkCard on, the address stays hidden while the bought and sent boxes
    // appear.
    ShowEmailOptions();
    ShowCardOptions();
}

void frmRecord::cboSubject_Click()
{
    if (cboSubject->currentText().toUpper() == u"BIRTHDAY") {
        // The date is dropped, not kept aside: choosing another subject afterwards enables the box
        // again but leaves it empty.
        txtDateTo->clear();
        txtDateTo->setEnabled(false);
    } else {
        txtDateTo->setEnabled(true);
    }
}

// The address stays empty when the database does not open, no contact has the ID or the field is
// null, and the text box is then emptied too.
void frmRecord::GetContactEmail()
{
    QString address;
    auto db = dao::Engine::instance().openDatabase(data::appGlobals().ContactsDBPath);
    if (db) {
        auto rs = db->openRecordset(QStringLiteral("SELECT [EMAIL1ADDRESS] FROM [CONTACTS] WHERE [ID] = ?"),
                                    dao::RecordsetType::Snapshot, {static_cast<qint64>(vb::Val(lblEmailID->text()))});
        if (rs && !rs->eof())
            address = rs->value(0).valueOr(QVariant()).toString();
    }
    txtEmail->setText(address);
}

void frmRecord::cmdContact_Click()
{
    // Val turns an empty label into 0, which means no contact; the method then returns before it
    // touches the program's values.
    const auto id = static_cast<qint64>(vb::Val(lblContactID->text()));
    if (id == 0)
        return;
    // The contacts window opens through the browser's registry; while none is registered nothing opens.
    const common::RecordFormOpener* open = common::RecordForms::instance().opener(QStringLiteral("P"));
    if (!open)
        return;
    // The contacts window leaves its own mode and record in the program's values; the editor's come back.
    data::AppGlobals& g = data::appGlobals();
    const QString editMode = g.EditMode;
    const qint64 currentRecord = g.CurrentRecordID;
    g.EditMode = QStringLiteral("P");
    const DiaryHost& host = diaryHost();
    common::RecordFormContext context = host.recordFormContext ? host.recordFormContext() : common::RecordFormContext{};
    // Set after the host has filled the context, so the editor is the parent whatever the host put
    // there.
    context.parent = this;
    (void)(*open)(context, id);
    g.EditMode = editMode;
    g.CurrentRecordID = currentRecord;
}

void frmRecord::ShowPic()
{
    // Hidden while it is resized and moved, so the picture does not flash up at its old place.
    picImage->hide();
    const QRect at = twips(picImage);
    // The picture is drawn at the size it fits into; the box then moves to the top right corner.
    common::ShowFormPicture({.formName = QStringLiteral("frmRecord"), .picImage = picImage}, lblFilename->text(),
                            QRect(at.left(), at.top(), MaxPictureWidth(), MaxPictureHeight() - 20),
                            data::appGlobals().SectionCode, m_pictureDraw);
    // The fitted size is read back in pixels, while setTwips works in twips.
    const QSize fitted = platform::pixelsToTwips(picImage->size(), screen());
    // The right edge stays 50 twips inside the window: with an inner width of 12000 and a fitted
    // width of 3000, left is 12000 - 50 - 3000 = 8950.
    setTwips(picImage, QRect(clientTwips().width() - 50 - fitted.width(), 50, fitted.width(), fitted.height()));
    // Puts the picture beneath its sibling controls, so it cannot cover them where they overlap.
    picImage->lower();
    picImage->show();
}

void frmRecord::GetFilePath()
{
    const QString current = lblFilename->text();
    data::appGlobals().FilePickerPath = current;
    // A path of blanks counts as none: the picker then gets an empty path and no automatic search.
    const bool has = !vb::Trim(current).isEmpty();
    const common::FilePickerResult chosen = common::ShowFilePicker(
        {.kind = QStringLiteral("Event Picture"), .path = has ? current : QString(), .autoSearch = has}, this);
    lblFilename->setText(chosen.path);
    ShowPic();
}

void frmRecord::cmdFullDetails_Click()
{
    panFullDetails->setVisible(!panFullDetails->isVisible());
    // Brings the panel above the controls it overlaps; the same toggle serves the Full button and
    // the close box.
    panFullDetails->raise();
}

// The caller owns the returned document, which is separate from the box, so printing cannot alter
// the text on screen.
std::unique_ptr<QTextDocument> documentToPrint(const QTextEdit& box)
{
    auto document = std::make_unique<QTextDocument>();
    const QTextCursor cursor = box.textCursor();
    if (cursor.hasSelection()) {
        // A fragment carries only formatting set on the text itself; without the box's default
        // font, unformatted text would print in another one.
        document->setDefaultFont(box.document()->defaultFont());
        QTextCursor(document.get()).insertFragment(cursor.selection());
    } else {
        // The clone has no parent, so the unique_ptr is its only owner.
        document.reset(box.document()->clone());
    }
    return document;
}

void frmRecord::cmdPrint_Click()
{
    if (dialogs::message(QStringLiteral("Do you wish to Print this Entry direct to the Printer?"),
                         dialogs::Buttons::YesNo | dialogs::Icon::Question) != dialogs::Answer::Yes)
        return;
    const std::unique_ptr<QTextDocument> document = documentToPrint(*rtbFullDetails);
    // A host with its own print function replaces everything below, including the choice of
    // printer and the error message.
    if (const DiaryHost& host = diaryHost(); host.printDocument) {
        host.printDocument(*document);
        return;
    }
    // Without a printer the entry goes to a PDF file the user names; none named, nothing is printed.
    const auto printer = printing::printerOrPdfFile(QStringLiteral("Event"), QStringLiteral("Event.pdf"));
    if (!printer)
        return;
    bool failed = false;
    const bool printed = printer->printDirectly([&](QPrinter& device) {
        printing::printDocument(*document, device);
        // The state is read inside the callback, where the device is at hand, and carried out
        // through the captured flag.
        failed = device.printerState() == QPrinter::Error;
    });
    // The message needs both a job that ran and a device in the error state; when printDirectly
    // returns false, the method ends without one.
    if (printed && failed)
        dialogs::message(QStringLiteral("The entry could not be printed."), dialogs::Icon::Exclamation);
}

} // namespace diary
