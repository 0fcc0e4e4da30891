/*
 * Builds a modal box that names the program, hands a web or mail target to the desktop when one of
 * four panels is clicked, and shows a fixed notice above a product list read from disk. The
 * constructor works in a set order, help binding, controls, size, texts, then the list, because
 * the later steps write through pointers that buildControls fills. Places are kept in twips and
 * turned into pixels in resizeEvent, so buildControls gives the controls no geometry. The help
 * object is borrowed: bound when the box is built and closed when it is destroyed.
 */
#include "mainwindow/frmAbout.h"

#include "common/ClickablePanel.h"
#include "common/FormHelpers.h"
#include "common/ProgramVersion.h"
#include "mainwindow/ContextIDs.h"
#include "platform/Launcher.h"
#include "platform/Twips.h"
#include "platform/rtf/RtfText.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBrowser>

namespace {

// Design places in twips; the resize rules set the widths and the product list's height.
constexpr int kLeft = 50;
// The rows are stacked by hand: the icon ends at 50 + 900 = 950 and the title starts at 1000; the
// info text ends at 1850 + 900 = 2750 and Label2 starts at 2800. Making one row taller means
// moving the tops below it too.
constexpr int kIconTop = 50;
constexpr int kIconHeight = 900;
constexpr int kTitleTop = 1000;
constexpr int kVersionTop = 1400;
constexpr int kLine0Top = 1750;
constexpr int kInfoTop = 1850;
constexpr int kInfoHeight = 900;
constexpr int kLabel2Top = 2800;
constexpr int kLabel3Top = 3150;
constexpr int kLine1Top = 3550;
constexpr int kDisclaimerTop = 3650;
constexpr int kDisclaimerHeight = 900;
constexpr int kLineHeight = 300;

void openLink(const QString& target)
{
    // A missing browser or mail program goes unnoticed.
    (void)platform::launcher().open(target);
}

} // namespace

void frmAbout::showAbout(QWidget* mainWindow, mainwindow::ContextIDs* help, const QString& programFolder)
{
    // Lives on the stack, so the destructor, and CloseHelp with it, has run by the time the caller
    // gets control back.
    frmAbout about(mainWindow, help, programFolder);
    about.exec();
}

frmAbout::frmAbout(QWidget* mainWindow, mainwindow::ContextIDs* help, const QString& programFolder)
    : QDialog(mainWindow), m_mainWindow(mainWindow), m_help(help)
{
    setObjectName(QStringLiteral("frmAbout"));
    // A null help object is allowed and skips the binding; one that is given has to outlive the
    // box, since the destructor uses it again.
    if (m_help)
        m_help->InitHelp(this, programFolder);
    // Has to come before the box is sized, because resizeEvent places the controls through the
    // pointers set here.
    buildControls();
    if (m_mainWindow)
        common::PlaceChildForm(*this, *m_mainWindow);
    else
        resize(px(9000), px(7000));

    const QString major = QString::number(common::kProgramMajorVersion);
    // The title carries major number and build, the window caption further down the major number
    // alone.
    m_lblTitle->setText(productName() + u' ' + major + QStringLiteral(" Build #") +
                        QString::number(common::kProgramRevision));
    m_lblVersion->setText(
        QStringLiteral("A household organiser for appointments, bills, events and the record books of a home."));
    setWindowTitle(QStringLiteral("About - ") + productName() + u' ' + major);
    m_lblInfo->setText(QStringLiteral("Email: ") + salesMailAddress() + u'\n' +
                       QStringLiteral("UPDATES ARE AVAILABLE via EMAIL REQUEST SEE DETAILS ON SITE ") + webSite() +
                       u'\n' +
                       QStringLiteral("REMEMBER: You can also download pre entered Information from this site. "
                                      "Check for availability"));
    // Last, since it fills m_rtbProducts, either with the file's contents or with a line of
    // fallback text.
    loadProducts(programFolder);
}

frmAbout::~frmAbout()
{
    if (m_help)
        m_help->CloseHelp();
}

QString frmAbout::productName()
{
    return QStringLiteral("Zelto Reminder");
}

QString frmAbout::webSite()
{
    return QStringLiteral("https://www.zeltoplan.example");
}

QString frmAbout::salesMailAddress()
{
    // Kept without a scheme because the info text shows it as it is; the click on Label3 puts
    // "mailto:" in front.
    return QStringLiteral("sales@zeltoplan.example");
}

void frmAbout::buildControls()
{
    m_picIcon = new common::ClickablePanel(QStringLiteral("picIcon"), this);
    m_picIcon->setText(productName());
    m_picIcon->setStyleSheet(QStringLiteral("background-color: #1f4e79; color: white; font-size: 20pt;"
                                            " font-weight: bold;"));
    m_picIcon->setToolTip(webSite());
    m_picIcon->setCursor(Qt::PointingHandCursor);
    // The lambda needs no capture because webSite is static; `this` as the context object ends the
    // connection together with the box.
    connect(m_picIcon, &common::ClickablePanel::clicked, this, [] { openLink(webSite()); });

    m_lblTitle = new QLabel(this);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = m_lblTitle->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    m_lblTitle->setFont(titleFont);
    m_lblVersion = new QLabel(this);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));

    m_lblInfo = new common::ClickablePanel(QStringLiteral("lblInfo"), this);
    m_lblInfo->setFrameShape(QFrame::NoFrame);
    m_lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblInfo->setWordWrap(true);
    m_lblInfo->setCursor(Qt::PointingHandCursor);
    connect(m_lblInfo, &common::ClickablePanel::clicked, this, [] { openLink(webSite()); });

    m_Label2 = new common::ClickablePanel(QStringLiteral("Label2"), this);
    m_Label2->setFrameShape(QFrame::NoFrame);
    m_Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_Label2->setText(QStringLiteral("Know someone, or a business, who would find this program useful? "
                                     "Click here to tell them about it."));
    m_Label2->setCursor(Qt::PointingHandCursor);
    // With no address after the scheme, the recipient is left for the user to fill in.
    connect(m_Label2, &common::ClickablePanel::clicked, this, [] { openLink(QStringLiteral("mailto:")); });

    m_Label3 = new common::ClickablePanel(QStringLiteral("Label3"), this);
    m_Label3->setFrameShape(QFrame::NoFrame);
    m_Label3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_Label3->setText(QStringLiteral("Your ideas for future versions are welcome. Email us"));
    m_Label3->setCursor(Qt::PointingHandCursor);
    connect(m_Label3, &common::ClickablePanel::clicked, this,
            [] { openLink(QStringLiteral("mailto:") + salesMailAddress()); });

    for (std::size_t i = 0; i < m_Line1.size(); ++i) {
        m_Line1[i] = new QFrame(this);
        m_Line1[i]->setObjectName(QStringLiteral("Line1_%1").arg(i));
        m_Line1[i]->setFrameShape(QFrame::HLine);
        m_Line1[i]->setFrameShadow(QFrame::Sunken);
    }

    m_txtDisclaimer = new QPlainTextEdit(this);
    m_txtDisclaimer->setObjectName(QStringLiteral("txtDisclaimer"));
    m_txtDisclaimer->setReadOnly(true);
    m_txtDisclaimer->setPlainText(
        QStringLiteral("This program is provided as it is, without any warranty. Keep copies of your data files "
                       "in a safe place, and check anything important before you rely on it."));

    m_rtbProducts = new QTextBrowser(this);
    m_rtbProducts->setObjectName(QStringLiteral("rtbProducts"));
    // A click on a link inside the list would otherwise make the browser load the target in place
    // of the product list.
    m_rtbProducts->setOpenLinks(false);
}

void frmAbout::loadProducts(const QString& programFolder)
{
    const QString path = QDir(programFolder).filePath(QStringLiteral("INFOPRODUCTS.RTF"));
    // The reader writes straight into the browser's document; setPlainText replaces the whole
    // document, so nothing of a failed read stays beside the fallback line.
    if (!rtf::wasRead(rtf::readRtfFile(path, *m_rtbProducts->document())))
        m_rtbProducts->setPlainText(QStringLiteral("The list of products is not available."));
}

void frmAbout::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // No width or height below nothing, however small the box is made.
    const int w = tw(width());
    const int h = tw(height());
    // Takes twips and converts each of the four values separately; a negative width or height
    // becomes 0 before the conversion.
    auto place = [&](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(px(left), px(top), px(std::max(0, width)), px(std::max(0, height)));
    };
    place(m_picIcon, kLeft, kIconTop, w - 100, kIconHeight);
    place(m_lblTitle, kLeft, kTitleTop, w - 100, 400);
    place(m_lblVersion, kLeft, kVersionTop, w - 100, kLineHeight);
    // The dividing lines lose the left margin from their width as well: in a box 9000 twips wide
    // the line is 8850 long and ends at 8900, while the texts end at 8950.
    place(m_Line1[0], kLeft, kLine0Top, w - 100 - kLeft, 30);
    place(m_lblInfo, kLeft, kInfoTop, w - 100, kInfoHeight);
    place(m_Label2, kLeft, kLabel2Top, w - 200 - kLeft, kLineHeight);
    place(m_Label3, kLeft, kLabel3Top, w - 200 - kLeft, kLineHeight);
    place(m_Line1[1], kLeft, kLine1Top, w - 100 - kLeft, 30);
    place(m_txtDisclaimer, kLeft, kDisclaimerTop, w - 100, kDisclaimerHeight);
    // Comes to 3650 + 900 + 200 = 4750. The list takes the rest less 450 at the bottom, so a box
    // 7000 twips high gives it 1800, and one below 5200 gives it no height.
    const int productsTop = kDisclaimerTop + kDisclaimerHeight + 200;
    place(m_rtbProducts, kLeft, productsTop, w - 100, h - productsTop - 450);
}

int frmAbout::px(int twips) const
{
    // The screen is asked for on each call, so a resize after a move to another screen uses that
    // screen's resolution.
    return platform::twipsToPixels(twips, screen());
}

int frmAbout::tw(int pixels) const
{
    return platform::pixelsToTwips(pixels, screen());
}
