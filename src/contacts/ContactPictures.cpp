#include "contacts/ContactPictures.h"

#include "common/BookHost.h"
#include "common/FieldBinder.h"
#include "common/FormHelpers.h"
#include "common/NavigatorBar.h"
#include "common/PictureDisplay.h"
#include "common/frmDataPath.h"
#include "contacts/ContactsLayout.h"
#include "contacts/frmContacts.h"
#include "data/Globals.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace contacts {

namespace {

constexpr int kCaptionTyping = 200;
const QString kPictureTip = QStringLiteral(" Click to Locate a Picture ");

// A caption box that takes at most 200 typed or pasted characters; text set from outside (the stored caption,
// the enlarged editor) stays whole.
class CaptionBox : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString typed = event->text();
        const bool inserts = !typed.isEmpty() && (typed.front().isPrint() || typed.front() == u'\r');
        if (inserts && room() < typed.size()) {
            QApplication::beep();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        const qsizetype space = room();
        if (!source || !source->hasText() || space <= 0) {
            QApplication::beep();
            return;
        }
        insertPlainText(source->text().left(space));
    }

private:
    [[nodiscard]] qsizetype room() const
    {
        return kCaptionTyping - (toPlainText().size() - textCursor().selectedText().size());
    }
};

} // namespace

void buildPictureSlots(QWidget& panel, const std::function<void(QWidget*)>& add)
{
    for (int i = 0; i < 6; ++i) {
        auto* picture = new common::PictureBox(&panel);
        picture->setObjectName(arrayName("imgOther", i));
        picture->setToolTip(kPictureTip);
        picture->setCursor(Qt::PointingHandCursor);
        auto* path = new QLabel(&panel);
        path->setObjectName(arrayName("lblOtherPicture", i));
        path->hide();
        auto* caption = new CaptionBox(&panel);
        caption->setObjectName(arrayName("txtCaption", i));
        caption->setTabChangesFocus(true);
        caption->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        caption->setToolTip(QStringLiteral(" Double click to edit the caption "));
        auto* number = new QLineEdit(QStringLiteral("0"), &panel);
        number->setObjectName(arrayName("txtPicNum", i));
        number->setToolTip(QStringLiteral(" Sort number of the picture "));
        number->setAlignment(Qt::AlignRight);
        for (QWidget* w : {static_cast<QWidget*>(picture), static_cast<QWidget*>(path), static_cast<QWidget*>(caption),
                           static_cast<QWidget*>(number)})
            add(w);
    }
}

namespace {

// The window's own picture controls, made before the panel looks for them by name.
void addWindowControls(frmContacts& form)
{
    const auto add = [&form](QWidget* w, const QString& name) {
        w->setObjectName(name);
        form.registerControl(w);
        return w;
    };
    auto* slides = new QPushButton(QStringLiteral("Slides"), &form);
    add(slides, QStringLiteral("cmdSlideShow"))->setToolTip(QStringLiteral(" Click to View Slide Show "));
    auto* bar = new common::NavigatorBar(QStringLiteral("dtaGeneral"), QStringLiteral("<Pictures>"), &form);
    add(bar, QStringLiteral("dtaGeneral"))->setToolTip(QStringLiteral(" Scroll picture pages "));
    bar->hide();
    auto* gallery = new QPushButton(QStringLiteral("View All Pics"), &form);
    add(gallery, QStringLiteral("cmdSortPic"))->hide();
}

} // namespace

ContactPictures::ContactPictures(frmContacts& form, common::FieldBinder& binder) : QObject(&form), m_form(form)
{
    m_picture = form.control<common::PictureBox>(QStringLiteral("picImage"));
    m_picture->setToolTip(kPictureTip);
    m_path = new QLabel(&form);
    m_path->setObjectName(QStringLiteral("lblPictureFile"));
    m_path->setToolTip(QStringLiteral(" The location of the picture file "));
    m_path->hide();
    form.registerControl(m_path);
    binder.bind(m_path, QStringLiteral("FILENAME"));
    m_info1 = new QLabel(books::bookHost().productLine, m_picture);
    m_info1->setObjectName(QStringLiteral("lblPicInfo1"));
    m_info2 =
        new QLabel(QStringLiteral("Please refer this software to your friends and business acquaintances"), m_picture);
    m_info2->setObjectName(QStringLiteral("lblPicInfo2"));
    for (QLabel* info : {m_info1, m_info2}) {
        info->move(4, 4);
        info->hide();
        form.registerControl(info);
    }
    m_note = new QLabel(QStringLiteral("PLEASE NOTE:"), &form);
    m_note->setObjectName(QStringLiteral("lblPleaseNote"));
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_note->hide();
    addWindowControls(form);
    connect(m_picture, &common::PictureBox::clicked, this, [this] {
        if (m_form.navigator().hasRow())
            GetFilePath();
    });

    books::PictureSetPanel::Host host;
    host.window = &form;
    host.control = [&form](const QString& name) { return form.control(name); };
    host.place = [&form](const QString& name) { return form.rects().get(name); };
    host.reportRefused = [](const dao::Error& error) {
        dialogs::message(QStringLiteral("The pictures could not be saved:\n") + error.description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    };
    host.background = [&form] { return form.backColour(); };
    // Picture services take the contacts' tables whatever book the main window shows.
    m_sets = new books::PictureSetPanel(std::move(host), {QStringLiteral("P"), QStringLiteral("ContactData"),
                                                          QStringLiteral("Contact Other Picture "),
                                                          QStringLiteral("dtaGeneral"), false});
    m_sets->recordName = [this] { return fullName(); };
    m_sets->mainPicture = [this] { return m_path->text(); };
    // A slot clicked before the contact has a set first gets one, so the picture has somewhere to go.
    m_sets->addFirstSet = [this] { addSet(); };
    // The slide show reads the stored sets, so the set shown is saved first.
    auto* slides = form.control<QPushButton>(QStringLiteral("cmdSlideShow"));
    disconnect(slides, &QPushButton::clicked, m_sets, nullptr);
    connect(slides, &QPushButton::clicked, this, [this] {
        (void)readSets().saveShownSet();
        m_sets->slideShow();
    });
    connect(form.control<QPushButton>(QStringLiteral("cmdSortPic")), &QPushButton::clicked, this, [this] {
        if (QWidget* search = m_form.control(QStringLiteral("txtSearch")))
            search->setFocus();
    });
}

QString ContactPictures::fullName() const
{
    return common::FieldBinder::controlValue(m_form.control(QStringLiteral("txtFullName"))).toString();
}

void ContactPictures::showContact(qint64 id)
{
    // Until a set is first needed (the Pictures page shown, a set added or saved, the slide show, the contact page)
    // the panel has read nothing and only notes the contact: its read would hold up the window's first paint for a
    // page that is not shown. Once read, it follows every move at once, so that what it holds is written in turn.
    m_setsContact = id;
    if (m_setsRead)
        m_sets->showRecord(id);
    ShowPic();
}

books::PictureSetPanel& ContactPictures::readSets()
{
    if (!m_setsRead) {
        m_setsRead = true;
        m_sets->showRecord(m_setsContact);
    }
    return *m_sets;
}

void ContactPictures::ShowPic()
{
    // A window never shown yet lays the picture out at its show (the resize that show sends): the picture, a
    // default one drawn at random, is read once at the size it is shown at, not at every step of the opening.
    if (!m_form.testAttribute(Qt::WA_WState_ExplicitShowHide))
        return;
    const books::LayoutRects& rects = m_form.rects();
    const books::TwipRect tree = rects.get(QStringLiteral("TreeView"));
    const double buttonsTop = rects.get(QStringLiteral("cmdAll")).top;
    if (!m_form.navigator().hasRow()) {
        m_picture->clear();
        m_picture->setGeometry(platform::twipsToPixels(
            QRect(0, 0, books::roundTwips(tree.width - 20), books::roundTwips(buttonsTop)), m_form.screen()));
        m_picture->show();
        for (QLabel* info : {m_info1, m_info2})
            info->hide();
        m_note->setGeometry(m_picture->geometry().adjusted(4, 4, 0, 0));
        m_note->show();
        m_note->raise();
        m_mainSize = {};
        m_defaultShown = false;
        return;
    }
    m_note->hide();
    const common::ShownPicture shown =
        common::ShowFormPicture({QStringLiteral("frmContacts"), m_picture, m_info1, m_info2}, m_path->text(),
                                QRect(0, 0, books::roundTwips(tree.width - 20), books::roundTwips(buttonsTop)));
    m_defaultShown = shown.isDefault;
    // Centred over the tree, in the band above the view buttons.
    const int areaWidth = platform::twipsToPixels(books::roundTwips(tree.width), m_form.screen());
    const int areaHeight = platform::twipsToPixels(books::roundTwips(buttonsTop), m_form.screen());
    m_picture->move(areaWidth / 2 - m_picture->width() / 2, areaHeight / 2 - m_picture->height() / 2);
    const data::AppGlobals& g = data::appGlobals();
    m_mainSize = QSizeF(std::nearbyint(g.FittedPictureWidth), std::nearbyint(g.FittedPictureHeight));
}

void ContactPictures::GetFilePath()
{
    data::AppGlobals& g = data::appGlobals();
    g.FilePickerPath = m_path->text();
    common::FilePickerRequest request;
    request.kind = QStringLiteral("Contact Picture");
    request.path = m_path->text().trimmed();
    request.autoSearch = !request.path.isEmpty();
    request.info = fullName();
    const common::FilePickerResult result = common::ShowFilePicker(request, &m_form);
    m_path->setText(result.path);
    g.FilePickerPath = result.path;
    ShowPic();
}

bool ContactPictures::addSet()
{
    if (readSets().recordId() <= 0)
        return false;
    return m_sets->addSet(common::FieldBinder::controlValue(m_form.control(QStringLiteral("lblSortName"))).toString());
}

void ContactPictures::setPageShown(bool shown)
{
    if (shown)
        (void)readSets();
    for (const char* name : {"dtaGeneral", "cmdSortPic"}) {
        if (QWidget* w = m_form.control(QLatin1String(name)))
            w->setVisible(shown);
    }
}

void ContactPictures::layOut()
{
    const books::LayoutRects& rects = m_form.rects();
    for (int i = 0; i < 6; ++i) {
        for (const char* stem : {"txtCaption", "txtPicNum"}) {
            const QString name = arrayName(stem, i);
            if (QWidget* w = m_form.control(name))
                w->setGeometry(platform::twipsToPixels(rects.get(name).rounded(), m_form.screen()));
        }
    }
    ShowPic();
    LoadOtherPics();
}

void ContactPictures::allowInput(bool on)
{
    m_sets->setSlotsEnabled(on);
    m_picture->setEnabled(on);
    ShowPic();
}

} // namespace contacts
