/*
 * Runs the contact card window: a search fills the list of names, and the selected row's id leads
 * to the contact whose text and picture make up the card. Typing in the window's own box and
 * ListContacts both end in FindContacts, which selects the first match and so reaches GetDetails.
 * The card can then be edited, saved to two files, loaded again or printed; the print window reads
 * the text box and picture straight from here. Closing the window stores its size and closes the
 * windows it opened.
 */
#include "stickynote/frmDetails.h"

#include "common/PictureLimit.h"
#include "platform/AppHomeFile.h"
#include "platform/HomeFiles.h"
#include "platform/PictureFile.h"
#include "platform/PrivateFile.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "stickynote/CardPrint.h"
#include "stickynote/ContactCards.h"
#include "stickynote/NoteFile.h"
#include "stickynote/NoteSettings.h"
#include "stickynote/frmPrintNote.h"
#include "stickynote/frmSticky.h"
#include "stickynote/frmStickyCal.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

namespace stickynote {

namespace {

// A twip is 1/1440 inch, so 900 twips come to 60 pixels on a 96 dpi screen; the enlarged view
// below may reach 4000 twips, about 267 pixels there.
constexpr int kCardPictureTwips = 900;
constexpr int kEnlargedTwips = 4000;
// One quoted path a line; far more than any path.
constexpr qint64 kMostCardPictureBytes = 64 * 1024;

QImage readPicture(const QString& path)
{
    return platform::readPicture(path.trimmed());
}

// The enlarged picture; a click closes it.
class frmPicture : public QDialog
{
public:
    frmPicture(const QString& caption, const QImage& image, QWidget* parent)
        : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    {
        setWindowTitle(caption);
        // Closing destroys the dialog, which turns the m_enlarged pointer in frmDetails back to
        // null.
        setAttribute(Qt::WA_DeleteOnClose);
        auto* picImage = new QLabel(this);
        picImage->setScaledContents(true);
        // The label lets mouse events through to the dialog, whose mouseReleaseEvent closes it.
        picImage->setAttribute(Qt::WA_TransparentForMouseEvents);
        // An image that could not be read leaves this small empty size.
        QSize shown(platform::twipsToPixels(100), platform::twipsToPixels(100));
        if (!image.isNull()) {
            shown = platform::twipsToPixels(
                common::limitedPictureSize(platform::pixelsToTwips(image.size(), screen()), kEnlargedTwips), screen());
            picImage->setPixmap(QPixmap::fromImage(image));
        }
        picImage->setGeometry(0, 0, shown.width(), shown.height());
        setFixedSize(shown);
    }

protected:
    void mouseReleaseEvent(QMouseEvent*) override { close(); }
};

} // namespace

frmDetails::frmDetails(NoteContext context, frmSticky& note, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_context(std::move(context)),
      m_note(note), m_database(m_context.contactsDatabase())
{
    setObjectName(QStringLiteral("frmDetails"));
    setFont(QFont(QStringLiteral("Arial"), 8));
    setWindowTitle(QStringLiteral(" Zeltonote - Search Results"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    lstSearch = new QListWidget(this);
    lstSearch->setObjectName(QStringLiteral("lstSearch"));
    rtbDetails = new QTextEdit(this);
    rtbDetails->setObjectName(QStringLiteral("rtbDetails"));
    rtbDetails->setToolTip(QStringLiteral(" 8 Lines Maximum for Card Printing "));
    rtbDetails->setContextMenuPolicy(Qt::CustomContextMenu);
    // The note's event filter remembers which text box had the focus last, so its stamps can go
    // into the card as well as into the note.
    rtbDetails->installEventFilter(&m_note);
    // As a child of the viewport the picture lies over the text and is placed in the viewport's
    // coordinates, see placePicture.
    picImage = new QLabel(rtbDetails->viewport());
    picImage->setObjectName(QStringLiteral("picImage"));
    picImage->setScaledContents(true);
    picImage->setCursor(Qt::PointingHandCursor);
    picImage->installEventFilter(this);
    picImage->hide();
    txtSearch = new QLineEdit(this);
    txtSearch->setToolTip(QStringLiteral(" Enter Search Name and Press Enter "));
    txtSearch->setStyleSheet(QStringLiteral("QLineEdit { background: #c0ffc0; font-family: Arial; font-size: 11pt; }"));
    const auto button = [this](const QString& glyph, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setText(glyph);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        return b;
    };
    cmdSave = button(QStringLiteral("\U0001F4BE"), QStringLiteral(" Save this Contact Card Layout "));
    cmdLoad = button(QStringLiteral("\U0001F4C2"), QStringLiteral(" Load a Saved Contact Card Layout "));
    cmdPrint = button(QStringLiteral("\u2399"), QStringLiteral(" Print direct to Printer "));
    cmdSave->setText(QStringLiteral("Save"));
    cmdLoad->setText(QStringLiteral("Load"));
    cmdPrint->setText(QStringLiteral("Print"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(txtSearch, 1);
    bottom->addWidget(cmdSave);
    bottom->addWidget(cmdLoad);
    bottom->addWidget(cmdPrint);
    grid->addWidget(lstSearch, 0, 0);
    grid->addLayout(bottom, 1, 0);
    grid->addWidget(rtbDetails, 0, 1, 2, 1);
    grid->setColumnStretch(0, 4);
    grid->setColumnStretch(1, 6);

    connect(lstSearch, &QListWidget::currentRowChanged, this, [this] { GetDetails(); });
    // textEdited comes from the user's typing but not from setText, so ListContacts can fill the
    // box without starting a second search. Blank text keeps the present list.
    connect(txtSearch, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.trimmed().isEmpty())
            FindContacts(text);
    });
    connect(cmdSave, &QToolButton::clicked, this, &frmDetails::cmdSave_Click);
    connect(cmdLoad, &QToolButton::clicked, this, &frmDetails::cmdLoad_Click);
    connect(cmdPrint, &QToolButton::clicked, this, &frmDetails::cmdPrint_Click);
    connect(rtbDetails, &QTextEdit::customContextMenuRequested, this, [this](QPoint at) {
        // The note builds the menu and marks this box as the one used last. The pointer keeps the
        // menu alive until exec returns.
        const std::unique_ptr<QMenu> menu = m_note.formatMenu(*rtbDetails);
        menu->exec(rtbDetails->viewport()->mapToGlobal(at));
    });
}

frmDetails::~frmDetails() = default;

// The window's palette passes on to the children that have none of their own, such as the card's
// text box. The search box keeps its green because a style sheet sets it.
void frmDetails::setNoteColour(const QColor& colour)
{
    QPalette palette = lstSearch->palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Window, colour);
    lstSearch->setPalette(palette);
    setPalette(palette);
    setAutoFillBackground(true);
}

void frmDetails::focusList()
{
    lstSearch->setFocus();
}

void frmDetails::ListContacts(const QString& text)
{
    txtSearch->setText(text);
    FindContacts(text);
}

void frmDetails::FindContacts(const QString& text)
{
    // GetDetails switches printing on again once it has composed a card, so the button stays off
    // when the search finds nothing.
    cmdPrint->setEnabled(false);
    const std::vector<ContactMatch> matches = searchContacts(m_database, text);
    {
        // Emptying and filling the list would otherwise fire currentRowChanged and run GetDetails
        // on a half-built list. The block ends before the first row is selected below, where the
        // signal is wanted.
        const QSignalBlocker blocker(lstSearch);
        lstSearch->clear();
        for (const ContactMatch& match : matches) {
            auto* item = new QListWidgetItem(match.sortName, lstSearch);
            // The id travels with the row because two contacts may share a sort name; GetDetails
            // looks the contact up by it.
            item->setData(Qt::UserRole, match.id);
        }
    }
    // Without a match the picture goes but the text of the last card stays.
    if (matches.empty()) {
        hidePicture();
        return;
    }
    lstSearch->setCurrentRow(0);
    // The direct call composes the card even if row 0 was current already and no signal came.
    // After a signal it just builds the same card once more.
    if (lstSearch->currentRow() == 0)
        GetDetails();
}

// Rebuilds the card from the database row, not from what the list shows. With no row selected, or
// a contact that is no longer found, it returns before touching the card.
void frmDetails::GetDetails()
{
    const QListWidgetItem* item = lstSearch->currentItem();
    if (!item)
        return;
    const std::optional<QVariantMap> contact = contactById(m_database, item->data(Qt::UserRole).toLongLong());
    if (!contact)
        return;
    // A NULL file name gives an empty path; any other is resolved against the program folder. The
    // name as stored is kept beside the resolved path, so that saving the card can write the same
    // name again.
    const QVariant file = contact->value(QStringLiteral("FILENAME"));
    m_contactPicture = file.isNull() ? QString() : platform::homeFilePath(file.toString(), m_context.programFolder);
    if (!m_contactPicture.isEmpty() && QFileInfo(m_contactPicture).isFile()) {
        ShowCardPicture(m_contactPicture);
        m_cardPictureStored = file.toString();
    } else {
        m_cardPicture.clear();
        m_cardPictureStored.clear();
        hidePicture();
    }

    rtbDetails->clear();
    QTextCursor cursor(rtbDetails->document());
    bool first = true;
    for (const CardLine& line : cardLines(*contact)) {
        // The emptied document already has one block, so a new one is inserted before every line
        // but the first: three lines take two insertions and leave no blank line at either end.
        if (!first)
            cursor.insertBlock();
        first = false;
        // Made afresh for each line, so the bold of the name or the blue of an address does not
        // carry over to the next one.
        QTextCharFormat format;
        format.setFontFamilies({QStringLiteral("Arial")});
        format.setFontPointSize(8.25);
        format.setFontWeight(QFont::Normal);
        format.setForeground(Qt::black);
        switch (line.kind) {
        case CardLine::Kind::Name:
            format.setFontWeight(QFont::Bold);
            format.setFontPointSize(9);
            cursor.insertText(line.text, format);
            break;
        case CardLine::Kind::Address:
            format.setForeground(QColor(0, 0, 255));
            cursor.insertText(line.text, format);
            break;
        case CardLine::Kind::Number: {
            // The label is a red copy of the format; the number after it stays black.
            QTextCharFormat label = format;
            label.setForeground(QColor(255, 0, 0));
            cursor.insertText(line.label, label);
            cursor.insertText(line.text, format);
            break;
        }
        }
    }
    cmdPrint->setEnabled(true);
}

// The path is noted before the file is read, so a picture that cannot be read is not shown, yet
// its path is still saved with the card.
void frmDetails::ShowCardPicture(const QString& path)
{
    m_cardPicture = path;
    const QImage image = readPicture(path);
    if (image.isNull()) {
        hidePicture();
        return;
    }
    m_fullPicture = image;
    // The size is held in twips because the print window takes it over through pictureBoxTwips,
    // together with the full image. On screen the label scales the full image to this size.
    m_pictureTwips = common::limitedPictureSize(platform::pixelsToTwips(image.size(), screen()), kCardPictureTwips);
    picImage->setPixmap(QPixmap::fromImage(image));
    picImage->resize(platform::twipsToPixels(m_pictureTwips, screen()));
    placePicture();
    picImage->show();
}

void frmDetails::hidePicture()
{
    picImage->clear();
    picImage->hide();
    // Dropping the image as well makes showsPicture false, so the print window leaves the picture
    // out.
    m_fullPicture = QImage();
}

bool frmDetails::showsPicture() const
{
    // isHidden() tells whether the label itself was hidden, so the answer is right even before the
    // window is shown.
    return !picImage->isHidden() && !m_fullPicture.isNull();
}

QSize frmDetails::pictureBoxTwips() const
{
    return m_pictureTwips;
}

void frmDetails::placePicture()
{
    // Top right corner: in a viewport 400 pixels wide a 60 pixel picture starts at x = 340. The
    // label must have its size before this is called.
    picImage->move(rtbDetails->viewport()->width() - picImage->width(), 0);
}

void frmDetails::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePicture();
}

bool frmDetails::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picImage && event->type() == QEvent::MouseButtonRelease) {
        picImage_Click();
        // The release is used up here, and the enlarged window is not open until now, so the same
        // click cannot close it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmDetails::picImage_Click()
{
    const QListWidgetItem* item = lstSearch->currentItem();
    // One enlarged picture at a time: the previous one closes first. The pointer is null if the
    // user has closed it already.
    if (m_enlarged)
        m_enlarged->close();
    auto* window = new frmPicture(item ? item->text() : QString(), readPicture(m_contactPicture), this);
    m_enlarged = window;
    window->show();
}

void frmDetails::cmdSave_Click()
{
    if (dialogs::message(QStringLiteral("Do you wish to Save this Business Card?"),
                         dialogs::Buttons::YesNo | dialogs::Icon::Question) != dialogs::Answer::Yes)
        return;
    // Both files are written even when the first one fails; one message then covers either
    // failure.
    const bool textSaved = saveRichFile(m_context.file(QStringLiteral("StickyCard.txt")), *rtbDetails->document());
    // The picture's path goes with every saved card, so a loaded card shows its own picture.
    const QString stored = platform::storedHomeFile(m_cardPicture, m_cardPictureStored, m_context.programFolder);
    // Quotes delimit the field, so any inside the name are dropped. The name a.jpg becomes "a.jpg"
    // followed by a line end, in UTF-8, which is how cmdLoad_Click reads it back.
    const QByteArray line = '"' + QString(stored).remove(u'"').toUtf8() + "\"\r\n";
    const bool pictureSaved = platform::writePrivateFile(m_context.file(QStringLiteral("StickyCardPic.txt")), line);
    if (!textSaved || !pictureSaved)
        dialogs::message(QStringLiteral("The card could not be saved."),
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

void frmDetails::cmdLoad_Click()
{
    loadRichFile(m_context.file(QStringLiteral("StickyCard.txt")), *rtbDetails->document());
    // Cleared before the picture file is read, so a missing or empty file does not leave the
    // previous card's picture with the loaded text.
    m_cardPicture.clear();
    m_cardPictureStored.clear();
    if (const platform::HomeFileRead picture =
            platform::readAppHomeFile(m_context.file(QStringLiteral("StickyCardPic.txt")), kMostCardPictureBytes);
        picture.ok()) {
        const QStringList items = vb::InputItems(QString::fromUtf8(picture.bytes));
        if (!items.isEmpty()) {
            m_cardPictureStored = items.first();
            m_cardPicture = platform::homeFilePath(m_cardPictureStored, m_context.programFolder);
        }
    }
    {
        // A loaded card belongs to no name in the list, so the list is emptied, with its signals
        // blocked to keep GetDetails out of it.
        const QSignalBlocker blocker(lstSearch);
        lstSearch->clear();
    }
    if (!m_cardPicture.isEmpty() && QFileInfo(m_cardPicture).isFile())
        ShowCardPicture(m_cardPicture);
    else
        hidePicture();
}

void frmDetails::cmdPrint_Click()
{
    const QStringList lines = cardTextLines(rtbDetails->toPlainText());
    if (const std::optional<QString> refusal = cardPrintRefusal(lines)) {
        dialogs::message(*refusal, dialogs::Buttons::OK);
        return;
    }
    // An open print window is used again. It deletes itself when closed, and the guarded pointer
    // then turns null, so the next print makes a new one.
    if (!m_print) {
        m_print = new frmPrintNote(m_context, *this, nullptr);
        m_print->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The width must be settled before the window is centred: over a card at x = 100 that is 400
    // wide, a 200 pixel window goes to 100 + 200 - 100 = 200.
    m_print->adjustSize();
    m_print->move(x() + width() / 2 - m_print->width() / 2, y());
    m_print->show();
    m_print->raise();
}

void frmDetails::closeEvent(QCloseEvent* event)
{
    if (width() > 0 && height() > 0) {
        // Stored in twips, so the size holds on a screen of another resolution. The note reads
        // both values when it next opens a card.
        const QSize twips = platform::pixelsToTwips(size(), screen());
        writeNoteText(m_context.stickyIni, QStringLiteral("DETAILSWIDTH"), QString::number(twips.width()));
        writeNoteText(m_context.stickyIni, QStringLiteral("DETAILSHEIGHT"), QString::number(twips.height()));
    }
    if (m_enlarged)
        m_enlarged->close();
    // The print window has no parent and refers to this card, so it must not stay open after it.
    if (m_print)
        m_print->close();
    QWidget::closeEvent(event);
}

} // namespace stickynote
