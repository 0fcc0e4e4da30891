#include "books/frmProfile.h"

#include "books/ProfileTree.h"
#include "common/FormHelpers.h"
#include "common/NavigatorBar.h"
#include "common/PictureDisplay.h"
#include "common/PictureSets.h"
#include "common/RecordTreeView.h"
#include "common/RichTextMenu.h"
#include "common/SettingsFile.h"
#include "common/frmDataPath.h"
#include "common/frmEdit.h"
#include "common/frmPictureSort.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "platform/rtf/RtfText.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace books {

namespace {

const QString kSets = QStringLiteral("dtaPictures");
const QString kUncategorized = QStringLiteral("UNCATEGORIZED");
// The example person a new profile may start with, and the example picture shipped with the program.
const QString kExampleSurname = QStringLiteral("Harrow");
const QString kExampleNames = QStringLiteral("Tessa");
const QString kExamplePicture = QStringLiteral("ProfileExample.jpg");

QString slot(const char* base, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(i);
}

QString orderBySortNumbers()
{
    QStringList fields;
    for (int i = 1; i <= 6; ++i)
        fields << QStringLiteral("[PIC%1SORTNUM]").arg(i);
    return QStringLiteral(" ORDER BY ") + fields.join(u',');
}

} // namespace

QString profileNotesTemplate()
{
    QString notes;
    for (const char* label : {"Born:", "Spouse:", "Education:", "Employment:", "Interests:", "Achievements:", "Social:",
                              "Dislikes:", "General:"})
        notes += QLatin1String(label) + QStringLiteral("\r\n\r\n");
    return notes;
}

frmProfile::frmProfile(QWidget* parent) : RecordBookForm(profileBook(), parent)
{
    m_sets.setDatabaseName(navigator().databaseName());
    if (auto* bar = control<common::NavigatorBar>(kSets))
        bar->drive(m_sets);
    for (int i = 0; i < 6; ++i) {
        m_setBinder.bind(control(slot("lblOtherPicture", i)), common::pictureFileField(i + 1));
        QWidget* caption = control(slot("txtCaption", i));
        m_setBinder.bind(caption, common::pictureCaptionField(i + 1));
        caption->installEventFilter(this);
        common::enableCaptionEditor(caption);
        auto* number = control<QLineEdit>(slot("txtPicNum", i));
        m_setBinder.bind(number, common::pictureSortField(i + 1));
        m_sortNumbers.watch(*number);
        if (auto* picture = control<common::PictureBox>(slot("imgOther", i))) {
            // The frame of an empty slot is drawn from its style: where to click for a picture.
            picture->setAttribute(Qt::WA_StyledBackground, true);
            connect(picture, &common::PictureBox::clicked, this, [this, i] { chooseOtherPicture(i); });
        }
    }
    connect(&m_sets, &common::DataControl::aboutToWrite, this, [this] { m_setBinder.collect(); });
    connect(&m_sets, &common::DataControl::written, this, [this] { m_setBinder.markShown(); });
    connect(&m_sets, &common::DataControl::repositioned, this, [this] {
        m_setBinder.show();
        LoadOtherPics();
    });
    // The shown set is written before the profile's row is left.
    connect(&navigator(), &common::DataControl::aboutToWrite, this, [this] {
        if (m_sets.hasRow())
            (void)m_sets.updateRecord();
    });
    connect(&navigator(), &common::DataControl::repositioned, this, [this] { showSetsOfProfile(); });
    if (auto* show = control<QPushButton>(QStringLiteral("cmdSlideShow")))
        connect(show, &QPushButton::clicked, this, [this] { SlideShow(); });
    if (auto* all = control<QPushButton>(QStringLiteral("cmdSortPic")))
        connect(all, &QPushButton::clicked, this, [this] { ViewAllPictures(); });
    if (auto* category = control<QComboBox>(QStringLiteral("cboCategory")))
        category->lineEdit()->setMaxLength(50);
    showSetsOfProfile();
    fillTree(1, QString());
    ShowInfo(1);
    // The Format menu's "Import Example Text": the example notes and picture into the shown profile.
    common::setRichTextBookActions({[this](const QString& path) {
        if (auto* notes = control<QTextEdit>(QStringLiteral("txtNotes")))
            (void)rtf::readRtfFile(path, *notes->document());
        if (auto* picture = control<QLabel>(QStringLiteral("lblPictureFile")))
            picture->setText(platform::appHomeFile(kExamplePicture));
        ShowPic();
    }});
}

frmProfile::~frmProfile()
{
    common::setRichTextBookActions({});
}

qint64 frmProfile::profileId()
{
    return navigator().hasRow() ? navigator().currentKey() : 0;
}

QString frmProfile::personName() const
{
    const auto* surname = control<QLineEdit>(QStringLiteral("txtSurname"));
    const auto* names = control<QLineEdit>(QStringLiteral("txtNames"));
    return profileEntryText(surname ? surname->text() : QString(), names ? names->text() : QString());
}

QString frmProfile::namesAndSurname() const
{
    const auto* surname = control<QLineEdit>(QStringLiteral("txtSurname"));
    const auto* names = control<QLineEdit>(QStringLiteral("txtNames"));
    return (names ? names->text() : QString()) + u' ' + (surname ? surname->text() : QString());
}

// ---- The profile ----

void frmProfile::AddNewRecord()
{
    if (m_picturesShown) {
        addPictureSet();
        return;
    }
    if (m_sets.hasRow())
        (void)m_sets.updateRecord();
    const bool example = dialogs::message(QStringLiteral("Do you wish to place the Example data?"),
                                          dialogs::Buttons::YesNo | dialogs::Icon::Question) == dialogs::Answer::Yes;
    QList<std::pair<QString, QVariant>> values{{QStringLiteral("Surname"), QString()},
                                               {QStringLiteral("OtherNames"), QString()},
                                               {QStringLiteral("UsersName"), data::appGlobals().UserName},
                                               {QStringLiteral("NOTES"), profileNotesTemplate()}};
    if (example) {
        values[0].second = kExampleSurname;
        values[1].second = kExampleNames;
        const QString picture = platform::appHomeFile(kExamplePicture);
        if (QFileInfo(picture).isFile())
            values.append({QStringLiteral("FILENAME"), picture});
    }
    if (const dao::Status added = navigator().addNew(values); !added.ok())
        dialogs::message(QStringLiteral("The record could not be saved:\n") + added.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    const QString exampleNotes = platform::appHomeFile(QStringLiteral("PROFILE.RTF"));
    if (auto* notes = control<QTextEdit>(QStringLiteral("txtNotes"));
        example && notes && QFileInfo(exampleNotes).isFile())
        (void)rtf::readRtfFile(exampleNotes, *notes->document());
    AllowInput();
    if (example)
        Save();
    if (QWidget* surname = control(QStringLiteral("txtSurname")))
        surname->setFocus();
}

void frmProfile::beforeSave()
{
    if (auto* category = control<QComboBox>(QStringLiteral("cboCategory"));
        category && category->currentText().isEmpty())
        category->setEditText(kUncategorized);
}

bool frmProfile::Save()
{
    if (m_picturesShown && m_sortNumbers.marked()) {
        const std::int32_t id = static_cast<std::int32_t>(profileId());
        dao::Status failure;
        m_sortNumbers.save(true, profileBook().code, id,
                           {[this] { return m_sets.hasRow() ? m_sets.updateRecord() : dao::Status(); },
                            [this, id] { findRecord(id); }},
                           &failure);
        if (!failure.ok()) {
            dialogs::message(QStringLiteral("The pictures could not be put in the order of their numbers:\n") +
                                 failure.error().description,
                             dialogs::Buttons::OK | dialogs::Icon::Exclamation);
            return false;
        }
        return true;
    }
    if (m_sets.hasRow() && !m_sets.updateRecord().ok())
        return false;
    const bool saved = RecordBookForm::Save();
    fillTree(1, QString());
    selectCurrentNode();
    return saved;
}

void frmProfile::done(int result)
{
    if (navigator().hasRow()) {
        beforeSave();
        if (m_sets.hasRow())
            (void)m_sets.updateRecord();
    }
    RecordBookForm::done(result);
}

void frmProfile::ShowInfo(int tab)
{
    RecordBookForm::ShowInfo(tab);
    m_picturesShown = tab == 3;
    if (auto* add = control<QPushButton>(QStringLiteral("cmdNew"))) {
        add->setText(m_picturesShown ? QStringLiteral("Pics") : QStringLiteral("New"));
        add->setToolTip(m_picturesShown ? QStringLiteral(" Add more pictures ") : QStringLiteral(" New Record "));
    }
    for (const char* name : {"dtaPictures", "cmdSortPic"}) {
        if (QWidget* w = control(QLatin1String(name)))
            w->setVisible(m_picturesShown);
    }
    if (m_picturesShown)
        LoadOtherPics();
}

void frmProfile::fillTree(int grouping, const QString&)
{
    QTreeWidget* t = tree();
    if (!t)
        return;
    const auto rows = readProfileTreeRows(navigator().databaseName());
    t->hide();
    t->clear();
    if (rows.ok()) {
        for (const common::RecordTreeNode& node : profileTreeNodes(*rows, grouping == 2)) {
            auto* item = new QTreeWidgetItem(t, {node.text});
            QFont font = item->font(0);
            font.setBold(node.header);
            item->setFont(0, font);
            item->setForeground(0, node.colour);
            item->setData(0, common::kRecordTagRole, node.tag);
        }
    }
    t->show();
}

// ---- The picture sets ----

void frmProfile::showSetsOfProfile()
{
    m_sets.setRecordSource(
        {QStringLiteral("SELECT * FROM [PROFILEDATA] WHERE [ID]=?") + orderBySortNumbers(), {profileId()}},
        QStringLiteral("PROFILEDATA"));
    (void)m_sets.refresh();
    EnablePictures();
}

void frmProfile::EnablePictures()
{
    const bool enabled = m_sets.recordCount() > 0;
    for (int i = 0; i < 6; ++i) {
        for (const char* base : {"imgOther", "txtCaption"}) {
            if (QWidget* w = control(slot(base, i)))
                w->setEnabled(enabled);
        }
    }
    if (!enabled)
        m_setBinder.show();
    LoadOtherPics();
}

void frmProfile::LoadOtherPics()
{
    for (int i = 0; i < 6; ++i)
        showOtherPicture(i);
}

void frmProfile::showOtherPicture(int i)
{
    auto* box = control<common::PictureBox>(slot("imgOther", i));
    const auto* path = control<QLabel>(slot("lblOtherPicture", i));
    if (!box || !path)
        return;
    const QRect frame = platform::twipsToPixels(rects().get(slot("imgOther", i)).rounded(), screen());
    box->setGeometry(frame);
    const QString file = path->text();
    m_drawn[std::size_t(i)] = {};
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        box->clear();
        // An empty slot shows its frame; a missing file leaves the box empty and without one.
        box->setStyleSheet(file.isEmpty() ? QStringLiteral("border: 1px solid gray") : QString());
        return;
    }
    box->setStyleSheet(QString());
    m_drawn[std::size_t(i)] = common::FitPictureToBox(file, *box);
}

void frmProfile::chooseOtherPicture(int index)
{
    if (!m_sets.hasRow())
        return;
    auto* path = control<QLabel>(slot("lblOtherPicture", index));
    if (!path)
        return;
    data::AppGlobals& g = data::appGlobals();
    g.FilePickerPath = path->text();
    common::FilePickerRequest request;
    request.kind = QStringLiteral("Profile Other Picture %1").arg(index);
    request.path = path->text().trimmed();
    request.autoSearch = !request.path.isEmpty();
    request.info = personName();
    const common::FilePickerResult result = common::ShowFilePicker(request, this);
    path->setText(result.path);
    showOtherPicture(index);
}

void frmProfile::addPictureSet()
{
    if (namesAndSurname().trimmed().isEmpty() || !navigator().hasRow())
        return;
    if (dialogs::message(QStringLiteral("Add Picture Set?"), dialogs::Buttons::YesNo | dialogs::Icon::Question) !=
        dialogs::Answer::Yes)
        return;
    if (m_sets.hasRow())
        (void)m_sets.updateRecord();
    if (const dao::Status added = m_sets.addNew({{QStringLiteral("ID"), profileId()}}); !added.ok()) {
        dialogs::message(QStringLiteral("The picture set could not be added:\n") + added.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return;
    }
    m_sets.moveLast();
    EnablePictures();
}

void frmProfile::SlideShow()
{
    if (profileId() <= 0 || !m_sets.hasRow())
        return;
    (void)m_sets.updateRecord();
    data::appGlobals().FilePickerPath.clear();
    common::frmDataPath show(this);
    show.setWindowTitle(QStringLiteral("Slide Show - ") + namesAndSurname());
    common::paintControl(show, palette().color(QPalette::Window));
    const auto* main = control<QLabel>(QStringLiteral("lblPictureFile"));
    show.GetSlideShowFiles(profileBook().code, static_cast<std::int32_t>(profileId()), main ? main->text() : QString());
    show.exec();
}

void frmProfile::ViewAllPictures()
{
    if (m_sets.hasRow())
        (void)m_sets.updateRecord();
    common::frmPictureSort gallery(profileBook().code, static_cast<std::int32_t>(profileId()), this);
    gallery.setWindowTitle(QStringLiteral("View All Pictures - ") + namesAndSurname());
    gallery.exec();
    if (QTreeWidget* t = tree())
        t->setFocus();
}

void frmProfile::addPageInputs(PageInputs& in)
{
    in.pictureScale = isMaximized() ? 0.08 : 0.1;
    if (m_sets.hasRow())
        (void)m_sets.updateRecord();
    const auto table = common::pictureSetTable(profileBook().code);
    if (!table)
        return;
    const auto slots =
        common::readPictureSlots(*table, navigator().databaseName(), static_cast<std::int32_t>(profileId()),
                                 common::PictureRowOrder::BySortNumbers);
    if (!slots)
        return;
    // Each picture at the size it is drawn in its frame.
    const QSizeF frame = rects().get(QStringLiteral("imgOther(0)")).rounded().size();
    for (const common::PictureSlot& s : *slots) {
        if (s.file.trimmed().isEmpty())
            continue;
        // A tenth of the size the picture is drawn in its frame; a missing file keeps its line without a source.
        PageInputs::SetPicture picture{{}, 0, 0, s.caption};
        if (QFileInfo(s.file).isFile()) {
            const QSizeF drawn = common::fittedPictureSize(common::pictureSizeTwips(s.file, *this), frame);
            picture.path = s.file;
            picture.width = std::round(drawn.width()) * 0.1;
            picture.height = std::round(drawn.height()) * 0.1;
        }
        in.setPictures << picture;
    }
}

bool frmProfile::eventFilter(QObject* watched, QEvent* event)
{
    // A caption box in the edit colour while it has the focus, in the window's colour after.
    if (watched->objectName().startsWith(QLatin1String("txtCaption(")) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        auto* box = static_cast<QWidget*>(watched);
        const data::AppGlobals& g = data::appGlobals();
        if (event->type() == QEvent::FocusIn)
            common::setControlColour(*box, g.EditFieldColour);
        else
            common::paintControl(*box, palette().color(QPalette::Window));
    }
    return RecordBookForm::eventFilter(watched, event);
}

} // namespace books
