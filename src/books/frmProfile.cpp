/*
 * Runs the profile book's window on top of the shared record-book form, adding a grouped tree and
 * a panel of picture sets. The navigator ties them together: before it writes a row the shown set
 * is stored, and after it moves the panel is loaded for the new row. ShowInfo records whether the
 * Pictures page is open, and AddNewRecord and Save choose their work by that flag. A save stores
 * the pictures first, then asks for a tree refill, and leaves the profile's own row to the base
 * class. The Format menu's handlers live outside the window and are taken back when it is
 * destroyed.
 */
#include "books/frmProfile.h"

#include "books/AllBooks.h"
#include "books/ProfileTree.h"
#include "common/FormHelpers.h"
#include "common/PictureDisplay.h"
#include "common/PictureSetReader.h"
#include "common/PictureSets.h"
#include "common/RecordTreeView.h"
#include "common/RichTextMenu.h"
#include "common/SettingsFile.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/HomeFiles.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "platform/rtf/RtfText.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace books {

namespace {

// ShowInfo spells the same name out again when it shows or hides this control, so the two must
// change together.
const QString kSets = QStringLiteral("dtaPictures");
const QString kUncategorized = QStringLiteral("UNCATEGORIZED");
// The example person a new profile may start with, and the example picture shipped with the program.
const QString kExampleSurname = QStringLiteral("Harrow");
const QString kExampleNames = QStringLiteral("Tessa");
const QString kExamplePicture = QStringLiteral("ProfileExample.jpg");

// Builds the name of one control of a numbered group: slot("txtCaption", 2) gives "txtCaption(2)".
// The event filter recognises the caption boxes by this form.
QString slot(const char* base, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(i);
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
    // The panel comes first because the navigator handlers and the first display below use m_sets
    // without testing it.
    m_sets = new PictureSetPanel(pictureSetHost(), {profileBook().code, QStringLiteral("PROFILEDATA"),
                                                    QStringLiteral("Profile Other Picture "), kSets, true});
    m_sets->recordName = [this] { return personName(); };
    m_sets->showName = [this] { return namesAndSurname(); };
    // The panel calls these functions when it needs a text, so they read the controls at that
    // moment and not the values of the time of construction.
    m_sets->mainPicture = [this] {
        const auto* main = control<QLabel>(QStringLiteral("lblPictureFile"));
        return main ? main->text() : QString();
    };
    for (int i = 0; i < 6; ++i) {
        // A caption box is in the edit colour while it has the focus.
        if (QWidget* caption = control(slot("txtCaption", i)))
            caption->installEventFilter(this);
        // A QWidget subclass does not draw a style sheet's background by itself unless this
        // attribute is set.
        if (auto* picture = control<common::PictureBox>(slot("imgOther", i)))
            picture->setAttribute(Qt::WA_StyledBackground, true);
    }
    // The shown set is written before the profile's row is left.
    connect(&navigator(), &common::DataControl::aboutToWrite, this, [this] { (void)m_sets->saveShownSet(); });
    connect(&navigator(), &common::DataControl::repositioned, this, [this] { showSetsOfProfile(); });
    if (auto* category = control<QComboBox>(QStringLiteral("cboCategory"))) {
        // The limit is put on the combo box's inner line edit, which exists only while the box is
        // editable.
        category->lineEdit()->setMaxLength(50);
        common::keepWholeCharacters(*category->lineEdit());
    }
    // The first display is made by hand, after the handlers are connected: the sets of the current
    // row, the tree in grouping 1 (surname), then page 1.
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
    // The handler captures this window, so it must not stay registered after the window is gone.
    common::setRichTextBookActions({});
}

qint64 frmProfile::profileId()
{
    // 0 stands for "no profile"; the picture panel is given that value when the book is empty.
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
    // With both boxes empty the result is a single space, not an empty string, so a test for a
    // name has to trim it first, as addPictureSet does.
    return (names ? names->text() : QString()) + u' ' + (surname ? surname->text() : QString());
}

// ---- The profile ----

void frmProfile::AddNewRecord()
{
    // The New button reads "Pics" on the Pictures page, and there the same call adds a picture set
    // instead of a profile.
    if (m_picturesShown) {
        addPictureSet();
        return;
    }
    (void)m_sets->saveShownSet();
    // The question comes before the row is added because the answer decides which values the row
    // starts with.
    const bool example = dialogs::message(QStringLiteral("Do you wish to place the Example data?"),
                                          dialogs::Buttons::YesNo | dialogs::Icon::Question) == dialogs::Answer::Yes;
    // The order matters: the example's surname and names are put in by position, into entries 0
    // and 1.
    QList<std::pair<QString, QVariant>> values{{QStringLiteral("Surname"), QString()},
                                               {QStringLiteral("OtherNames"), QString()},
                                               {QStringLiteral("UsersName"), data::appGlobals().UserName},
                                               {QStringLiteral("NOTES"), profileNotesTemplate()}};
    if (example) {
        values[0].second = kExampleSurname;
        values[1].second = kExampleNames;
        const QString picture = platform::appHomeFile(kExamplePicture);
        // Without the picture file on disk the field is left out, and the example profile starts
        // with no picture stored.
        if (QFileInfo(picture).isFile())
            values.append({QStringLiteral("FILENAME"), platform::storedHomeFile(picture)});
    }
    const dao::Status added = navigator().addNew(values);
    if (!added.ok())
        dialogs::message(QStringLiteral("The record could not be saved:\n") + added.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    // The example notes replace the template in the box only after the row is added; the Save
    // below is what stores them.
    const QString exampleNotes = platform::appHomeFile(QStringLiteral("PROFILE.RTF"));
    if (auto* notes = control<QTextEdit>(QStringLiteral("txtNotes"));
        example && notes && QFileInfo(exampleNotes).isFile())
        (void)rtf::readRtfFile(exampleNotes, *notes->document());
    // An example profile is saved at once. A blank one is only remembered as new, so that it can
    // be dropped if it is left untouched.
    AllowInput();
    if (example)
        Save();
    else if (added.ok())
        rememberNewRecord();
    if (QWidget* surname = control(QStringLiteral("txtSurname")))
        surname->setFocus();
}

// Fills the box and not the row, so the value goes out with the write that follows. It also runs
// on closing, through SaveProfileRecord.
void frmProfile::beforeSave()
{
    if (auto* category = control<QComboBox>(QStringLiteral("cboCategory"));
        category && category->currentText().isEmpty())
        category->setEditText(kUncategorized);
}

bool frmProfile::Save()
{
    // On the Pictures page after a sort number was typed: the sets are put in the order of their numbers.
    if (m_sets->saveResorted(m_picturesShown))
        return true;
    // A set that cannot be stored stops the save before the profile's row is written.
    if (!m_sets->saveShownSet().ok())
        return false;
    // A Save shows the tree by surname, whichever grouping it showed: filled once, by the Save itself.
    refillTreeOnSaveIn(1, QString());
    // The base class writes the row last, when the set is stored and the refill of the tree has
    // been asked for.
    return RecordBookForm::Save();
}

// Used on closing. Unlike in Save, a set that cannot be stored does not hold things up: its result
// is dropped.
void frmProfile::SaveProfileRecord()
{
    beforeSave();
    (void)m_sets->saveShownSet();
}

void frmProfile::done(int result)
{
    // A blank new profile gets no category: it is dropped as it stands.
    if (navigator().hasRow() && !blankNewRecord())
        SaveProfileRecord();
    RecordBookForm::done(result);
}

void frmProfile::ShowInfo(int tab)
{
    // The base class switches the page first; the flag and the buttons then follow it. Page 3 is
    // the Pictures page.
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
    // The pictures are loaded again on each visit to the page.
    if (m_picturesShown)
        m_sets->LoadOtherPics();
}

// Only the grouping number counts for this book; the field name the base class passes is ignored.
void frmProfile::fillTree(int grouping, const QString&)
{
    FillProfileTree(grouping);
}

void frmProfile::FillProfileTree(int grouping)
{
    QTreeWidget* t = tree();
    if (!t)
        return;
    // The rows are read before the tree is touched. If the read fails the tree is still cleared
    // and ends up empty, with no message.
    const auto rows = readProfileTreeRows(navigator().databaseName());
    t->hide();
    t->clear();
    if (rows.ok()) {
        // Headers and profiles are all top-level items in the order of the nodes; only the bold
        // font, the colour and the tag tell them apart.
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
    // The panel must be on the new profile before EnablePictures asks whether it has sets.
    m_sets->showRecord(profileId());
    EnablePictures();
}

void frmProfile::EnablePictures()
{
    m_sets->setSlotsEnabled(m_sets->hasSets());
    m_sets->LoadOtherPics();
}

void frmProfile::addPictureSet()
{
    // A set needs a row to belong to and a name; without them the click does nothing.
    if (namesAndSurname().trimmed().isEmpty() || !navigator().hasRow())
        return;
    if (dialogs::message(QStringLiteral("Add Picture Set?"), dialogs::Buttons::YesNo | dialogs::Icon::Question) !=
        dialogs::Answer::Yes)
        return;
    (void)m_sets->saveShownSet();
    // The first set of a profile turns its slots from disabled to enabled, so they are set again
    // here.
    if (m_sets->addSet())
        EnablePictures();
}

void frmProfile::addPageInputs(PageInputs& in)
{
    // Set ahead of the early returns, so the page gets its scale even when the sets cannot be
    // read.
    in.pictureScale = isMaximized() ? 0.08 : 0.1;
    (void)m_sets->saveShownSet();
    const auto table = common::pictureSetTable(profileBook().code);
    if (!table)
        return;
    // The slots are read from the database, not from the screen, which is why the shown set is
    // stored just before.
    const auto slots =
        common::readPictureSlots(*table, navigator().databaseName(), static_cast<std::int32_t>(profileId()),
                                 common::PictureRowOrder::BySortNumbers);
    if (!slots)
        return;
    // Each picture at the size it is drawn in its frame.
    const QSizeF frame = rects().get(QStringLiteral("imgOther(0)")).rounded().size();
    // A slot without a file is left out, and its caption with it.
    for (const common::PictureSlot& s : *slots) {
        if (s.file.trimmed().isEmpty())
            continue;
        // A tenth of the size the picture is drawn in its frame; a missing file keeps its line without a source.
        PageInputs::SetPicture picture{{}, 0, 0, s.caption};
        if (QFileInfo(s.file).isFile()) {
            const QSizeF drawn = common::fittedPictureSize(common::pictureSizeTwips(s.file, *this), frame);
            picture.path = s.file;
            // Rounded first, then divided: a picture drawn 2999.6 wide becomes 3000 and goes out
            // as 300.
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
    // The event is passed on in each case, so the colour change does not take the focus handling
    // away from the box.
    return RecordBookForm::eventFilter(watched, event);
}

} // namespace books
