/*
 * Ties the slot controls of a window to the picture-set rows of one record. showRecord runs the
 * query, and each repositioning of the data control first fills the bound boxes and then draws the
 * pictures from the path labels, so the labels must be filled before the drawing. A caption,
 * number or picture entered while the record has no set can make one. Two flags keep the program's
 * own filling of boxes from passing as typing, and the picture values shared by the whole process
 * are put back after a slot has used them.
 */
#include "common/PictureSetPanel.h"

#include "common/FormHelpers.h"
#include "common/NavigatorBar.h"
#include "common/PictureDisplay.h"
#include "common/PictureSets.h"
#include "common/frmDataPath.h"
#include "common/frmEdit.h"
#include "common/frmPictureSort.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <algorithm>

namespace books {

namespace {

// The name a picture set is filed under: every picture table's USERNAME holds 100 characters, and a record's name
// (a full name kept whole from a card) may be longer.
constexpr qsizetype kSetNameLength = 100;

// Puts back, when it goes, what the record's main picture left in the process-wide picture values.
class MainPictureKept
{
public:
    // The values are read at construction, so the object must stand before the first call that
    // changes them; its end then restores them on every way out of the block.
    MainPictureKept()
        : m_path(data::appGlobals().FilePickerPath), m_width(data::appGlobals().FittedPictureWidth),
          m_height(data::appGlobals().FittedPictureHeight)
    {
    }
    ~MainPictureKept()
    {
        data::AppGlobals& g = data::appGlobals();
        g.FilePickerPath = m_path;
        g.FittedPictureWidth = m_width;
        g.FittedPictureHeight = m_height;
    }
    // A copy would write the same old values back a second time, at its own end.
    MainPictureKept(const MainPictureKept&) = delete;
    MainPictureKept& operator=(const MainPictureKept&) = delete;

private:
    QString m_path;
    float m_width;
    float m_height;
};

// For two slots the order is VAL([PIC1SORTNUM]),VAL([PIC2SORTNUM]). VAL compares as numbers, so 9
// comes before 10, which text order would reverse. The question mark takes the record's ID in
// showRecord.
QString setsSource(const QString& table, const QString& keyField, int slots)
{
    QString order;
    for (int i = 1; i <= slots; ++i)
        order += QStringLiteral("%1VAL([PIC%2SORTNUM])").arg(i == 1 ? QString() : QStringLiteral(",")).arg(i);
    return QStringLiteral("SELECT * FROM [%1] where [%2]=? ORDER BY %3").arg(table, keyField, order);
}

} // namespace

// The base class is initialised first, so host.window is read before host is moved into m_host.
PictureSetPanel::PictureSetPanel(Host host, Config config)
    : QObject(host.window), m_host(std::move(host)), m_config(std::move(config))
{
    // A section code without a picture table leaves the database name empty and keeps the
    // defaults: key field ID and six slots.
    const auto table = common::pictureSetTable(m_config.sectionCode);
    m_sets.setDatabaseName(table ? data::appGlobals().databasePath(table->file) : QString());
    if (table) {
        m_keyField = QLatin1String(table->keyField);
        // The control arrays have kMostSlots places, so a larger count from the table must not get
        // through to the loops.
        m_slots = std::min(table->slots, int(kMostSlots));
    }
    for (int i = 0; i < m_slots; ++i) {
        // control() gives nullptr for a name the window lacks or a control of another type, so
        // each later use tests its pointer. Slots count from 0 here but the table's fields from 1:
        // slot 0 is bound to the fields numbered 1.
        m_pictures[std::size_t(i)] = control<common::PictureBox>(slotName("imgOther", i));
        m_paths[std::size_t(i)] = control<QLabel>(slotName("lblOtherPicture", i));
        m_captions[std::size_t(i)] = control<QPlainTextEdit>(slotName("txtCaption", i));
        m_numbers[std::size_t(i)] = control<QLineEdit>(slotName("txtPicNum", i));
        if (m_paths[std::size_t(i)])
            m_binder.bind(m_paths[std::size_t(i)], common::pictureFileField(i + 1));
        if (QPlainTextEdit* caption = m_captions[std::size_t(i)]) {
            m_binder.bind(caption, common::pictureCaptionField(i + 1));
            // A double-click edits the caption in the enlarged editor; it comes back into the box.
            common::enableCaptionEditor(caption);
            // textChanged also fires when the program fills the box, unlike the textEdited used
            // for the numbers; typedWithoutSet sorts those calls out by its flags.
            connect(caption, &QPlainTextEdit::textChanged, this, [this, caption] { typedWithoutSet(caption); });
        }
        if (QLineEdit* number = m_numbers[std::size_t(i)]) {
            m_binder.bind(number, common::pictureSortField(i + 1));
            // Only the user's typing marks the sets for a re-sort, never the navigator's fill.
            m_resort.watch(*number);
            connect(number, &QLineEdit::textEdited, this, [this, number] { typedWithoutSet(number); });
        }
        if (common::PictureBox* picture = m_pictures[std::size_t(i)])
            connect(picture, &common::PictureBox::clicked, this, [this, i] { pickSlot(i); });
    }
    connect(&m_sets, &common::DataControl::aboutToWrite, this, [this] { m_binder.collect(); });
    connect(&m_sets, &common::DataControl::written, this, [this] { m_binder.markShown(); });
    // showSet comes first because LoadOtherPics takes the file names from the path labels it
    // fills.
    connect(&m_sets, &common::DataControl::repositioned, this, [this] {
        showSet();
        LoadOtherPics();
    });
    connect(&m_sets, &common::DataControl::writeRefused, this,
            [this](const dao::Error& error) { m_host.reportRefused(error); });
    if (auto* bar = control<common::NavigatorBar>(m_config.navigator))
        bar->drive(m_sets);
    if (auto* b = control<QPushButton>(QStringLiteral("cmdSlideShow")))
        connect(b, &QPushButton::clicked, this, [this] { slideShow(); });
    if (auto* b = control<QPushButton>(QStringLiteral("cmdSortPic")))
        connect(b, &QPushButton::clicked, this, [this] { gallery(); });
}

void PictureSetPanel::showRecord(qint64 id)
{
    (void)m_sets.close();
    // The id changes only after the old sets are closed, since closing can still write the set
    // that was shown for the former record.
    m_recordId = id;
    m_resort.setMarked(false);
    m_sets.setRecordSource({setsSource(m_config.table, m_keyField, m_slots), {std::int32_t(id)}});
    if (const dao::Status opened = m_sets.refresh(); !opened.ok())
        qWarning("%s picture sets: %s", qPrintable(m_config.table), qPrintable(opened.error().description));
    // With no row to move to, the boxes and slots are refreshed here directly, so that the former
    // record's pictures do not stay on the page.
    if (!m_sets.hasRow()) {
        showSet();
        LoadOtherPics();
    }
    // Without a record a caption or number would belong to nothing: the boxes take no typing.
    for (int i = 0; i < m_slots; ++i) {
        if (m_captions[std::size_t(i)])
            m_captions[std::size_t(i)]->setReadOnly(id <= 0);
        if (m_numbers[std::size_t(i)])
            m_numbers[std::size_t(i)]->setReadOnly(id <= 0);
    }
}

void PictureSetPanel::showSet()
{
    // Filling a caption fires textChanged, which would reach typedWithoutSet as if the user had
    // typed; the flag is up for just that time.
    m_showing = true;
    m_binder.show();
    m_showing = false;
}

// Goes on only for a real change in a box while a record is there and has no set. m_making stops a
// second entry, because adding the set and putting the typed values back change the boxes again.
void PictureSetPanel::typedWithoutSet(QWidget* box)
{
    // Made at the first key, while the record is there: no later write or leaving can miss it.
    if (m_showing || m_making || m_sets.hasRow() || m_recordId <= 0 || !m_binder.changed(box))
        return;
    m_making = true;
    makeSetForTyped();
    m_making = false;
}

// Works in three steps: remember the changed boxes, add the set, which refills the boxes with the
// new row's values, then write the remembered values over them.
void PictureSetPanel::makeSetForTyped()
{
    if (m_sets.hasRow() || m_recordId <= 0)
        return;
    // What the boxes hold, with where the user is typing, to put back over the new set's own values.
    struct Typed
    {
        QWidget* box;
        QVariant value;
        int cursor;
    };
    QList<Typed> typed;
    // Boxes the user has not changed are left out, so they take the new set's own values.
    const auto collect = [&](QWidget* box) {
        if (!box || !m_binder.changed(box))
            return;
        int cursor = 0;
        if (auto* line = qobject_cast<QLineEdit*>(box))
            cursor = line->cursorPosition();
        else if (auto* text = qobject_cast<QPlainTextEdit*>(box))
            cursor = text->textCursor().position();
        typed.append({box, common::FieldBinder::controlValue(box), cursor});
    };
    for (int i = 0; i < m_slots; ++i) {
        collect(m_captions[std::size_t(i)]);
        collect(m_numbers[std::size_t(i)]);
    }
    if (typed.isEmpty())
        return;
    // The window's own addFirstSet goes before the plain addSet, as it does for a clicked slot in
    // pickSlot.
    if (addFirstSet)
        addFirstSet();
    else
        (void)addSet(recordName ? recordName() : QString());
    // A set refused was told; the boxes keep what was typed either way.
    for (const Typed& t : typed) {
        // Setting the value moves the text cursor, so the cursor is placed after it; otherwise the
        // user's next key could land in the wrong place.
        common::FieldBinder::setControlValue(t.box, t.value);
        if (auto* line = qobject_cast<QLineEdit*>(t.box)) {
            line->setCursorPosition(t.cursor);
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(t.box)) {
            QTextCursor cursor = text->textCursor();
            // QTextCursor does not accept a position past the end of the text, so a kept 12 in a
            // text of 10 characters becomes 10.
            cursor.setPosition(std::min(t.cursor, int(text->toPlainText().size())));
            text->setTextCursor(cursor);
        }
    }
}

// The key field ties the new row to the record. A refusal is told to the user here, so callers
// only need the result to decide how to go on.
bool PictureSetPanel::addSet(const QString& userName, const QList<std::pair<QString, QVariant>>& more)
{
    if (m_recordId <= 0)
        return false;
    QList<std::pair<QString, QVariant>> values{{m_keyField, std::int32_t(m_recordId)}};
    // An empty name leaves USERNAME out of the new row altogether; a longer one is cut to what the
    // field holds.
    if (!userName.isEmpty())
        values.append({QStringLiteral("USERNAME"), userName.left(kSetNameLength)});
    values.append(more);
    const dao::Status added = m_sets.addNew(values);
    if (!added.ok()) {
        m_host.reportRefused(added.error());
        return false;
    }
    return true;
}

void PictureSetPanel::addMorePictures(const QString& userName)
{
    if (dialogs::message(QStringLiteral("Add More Pictures?"), dialogs::Buttons::YesNo | dialogs::Icon::Question) !=
        dialogs::Answer::Yes)
        return;
    (void)saveShownSet();
    // Only a set that was really added moves the navigator; after a refusal it is not moved.
    if (addSet(userName))
        m_sets.moveLast();
}

QSizeF PictureSetPanel::slotBox() const
{
    const TwipRect panel = m_host.place(QStringLiteral("picPictures"));
    // Two rows: three slots a row for six, five for ten.
    return {double(panel.width) / (m_slots / 2) - 50, double(panel.height) / 2 - 550};
}

void PictureSetPanel::LoadOtherPics()
{
    for (int i = 0; i < m_slots; ++i) {
        common::PictureBox* picture = m_pictures[std::size_t(i)];
        if (!picture)
            continue;
        // This is a copy of the label's text: when ShowOtherPicture empties it for a missing file,
        // the stored path stays in the label. The frame goes by that path, so a slot naming a
        // missing file gets none.
        QString file = m_paths[std::size_t(i)] ? m_paths[std::size_t(i)]->text() : QString();
        if (!file.isEmpty()) {
            ShowOtherPicture(i, file);
            picture->setStyleSheet(QString());
        } else {
            ShowOtherPicture(i, file);
            // An empty slot is framed so the user sees where to click.
            picture->setStyleSheet(QStringLiteral("border: 1px solid black;"));
        }
        picture->show();
    }
}

void PictureSetPanel::ShowOtherPicture(int i, QString& file)
{
    common::PictureBox* picture = m_pictures[std::size_t(i)];
    if (!picture)
        return;
    const QString name = slotName("imgOther", i);
    const QRect px = platform::twipsToPixels(m_host.place(name).rounded(), m_host.window->screen());
    // FitPictureToBox shrinks the box to the fitted picture and takes the box's present size as
    // the limit. Without going back to the full slot first, each new picture would be fitted into
    // the last one's size.
    picture->setGeometry(px);
    // A folder does not count as a file either. Clearing the caller's string is how it learns that
    // nothing could be shown.
    if (!QFileInfo(file).isFile())
        file.clear();
    QSizeF drawn;
    if (file.isEmpty()) {
        picture->clear();
    } else {
        // The fitted size kept for the record's page is the main picture's, not a slot's.
        const MainPictureKept kept;
        drawn = common::FitPictureToBox(file, *picture);
    }
    // A picture that cannot be read leaves the slot empty at its full size.
    if (drawn.isEmpty()) {
        picture->setGeometry(px);
        picture->clear();
    }
    // Kept in whole twips for pagePictures, which scales this size for the record page.
    m_drawn[std::size_t(i)] = QSizeF(std::nearbyint(drawn.width()), std::nearbyint(drawn.height()));
}

// A set is sought or made before the path is stored, since the path label belongs to the row
// shown.
void PictureSetPanel::pickSlot(int i)
{
    if (!m_sets.hasRow() && addFirstSet)
        addFirstSet();
    if (m_config.slotNeedsSet && !m_sets.hasRow())
        return;
    QLabel* path = m_paths[std::size_t(i)];
    if (!path)
        return;
    data::AppGlobals& g = data::appGlobals();
    // The picker works on FilePickerPath and the fitted size; afterwards they are the record's main picture's again.
    const MainPictureKept kept;
    // The old path is already held by kept, so it comes back at each return below.
    g.FilePickerPath = path->text();
    common::FilePickerRequest request;
    // The slot number counts from 0: with the kind "Garden Other Picture " the first slot asks for
    // "Garden Other Picture 0".
    request.kind = m_config.slotKind + QString::number(i);
    request.path = path->text().trimmed();
    request.autoSearch = !request.path.isEmpty();
    request.info = recordName ? recordName() : QString();
    const common::FilePickerResult result = common::ShowFilePicker(request, m_host.window);
    // An unchanged path makes no set, so looking into the picker and leaving it adds no empty row.
    // The set is added before the label is written, because showing the new row refills the label.
    if (!m_sets.hasRow() && m_config.pickMakesSet && result.path != path->text())
        (void)addSet(recordName ? recordName() : QString());
    // Without a set the chosen picture would belong to none.
    if (!m_sets.hasRow())
        return;
    path->setText(result.path);
    QString shown = result.path;
    // Works on a copy, so the label keeps the chosen path even if the file is missing. The inner
    // MainPictureKept restores the values as the picker left them, the outer one those from before
    // the click.
    ShowOtherPicture(i, shown);
    m_pictures[std::size_t(i)]->setStyleSheet(result.path.isEmpty() ? QStringLiteral("border: 1px solid black;")
                                                                    : QString());
    // Without this setting the path waits in its label until the set is next written, for instance
    // on a move to another set.
    if (m_config.pickWritesSet)
        (void)saveShownSet();
}

// Without a row there is nothing to write, and the default status returned is the one
// PictureSetSave::save also uses when it has no such step.
dao::Status PictureSetPanel::saveShownSet()
{
    return m_sets.hasRow() ? m_sets.updateRecord() : dao::Status{};
}

bool PictureSetPanel::saveResorted(bool pageShown)
{
    common::PictureSetSave::Steps steps;
    steps.saveShownRow = [this] { return saveShownSet(); };
    // Reading the record again brings the rows in their new order. User input is held back while
    // waiting events run, so no click or key reaches the slots in the middle of this step.
    steps.reread = [this] {
        const qint64 id = m_recordId;
        showRecord(id);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    dao::Status failure;
    const bool ran = m_resort.save(pageShown, m_config.sectionCode, std::int32_t(m_recordId), steps, &failure);
    if (ran && !failure.ok())
        dialogs::message(QStringLiteral("The pictures could not be sorted:\n") + failure.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    // True also after a failed re-sort: it says that the save was handled here, not that it
    // succeeded.
    return ran;
}

// A given showName is used even if it returns an empty text; recordName is asked only when
// showName is not set.
QString PictureSetPanel::captionName() const
{
    if (showName)
        return showName();
    return recordName ? recordName() : QString();
}

void PictureSetPanel::slideShow()
{
    if (m_recordId <= 0 || !hasSets())
        return;
    data::appGlobals().FilePickerPath.clear();
    common::frmDataPath window(m_host.window);
    window.setWindowTitle(QStringLiteral("Slide Show - ") + captionName());
    common::paintControl(window, m_host.background());
    // The files are handed over before exec, which returns only when the window is closed.
    window.GetSlideShowFiles(m_config.sectionCode, std::int32_t(m_recordId), mainPicture ? mainPicture() : QString());
    window.exec();
}

void PictureSetPanel::gallery()
{
    (void)saveShownSet();
    // The gallery gets only the book and the record's ID, not the boxes, so the shown set is
    // written before this call.
    common::ShowPictureGallery(m_config.sectionCode, std::int32_t(m_recordId), captionName(), m_host.window);
}

// Moves the real navigator through the sets: each move fires repositioned, which refills the boxes
// and redraws the slots, so labels, captions and m_drawn belong to the set in turn.
QList<PageInputs::SetPicture> PictureSetPanel::pagePictures(double scale)
{
    QList<PageInputs::SetPicture> out;
    if (!hasSets())
        return out;
    for (bool more = m_sets.moveFirst(); more; more = m_sets.moveNext()) {
        for (int i = 0; i < m_slots; ++i) {
            const QString path = m_paths[std::size_t(i)] ? m_paths[std::size_t(i)]->text() : QString();
            if (path.trimmed().isEmpty())
                continue;
            const QSizeF drawn = m_drawn[std::size_t(i)];
            QString caption = m_captions[std::size_t(i)] ? m_captions[std::size_t(i)]->toPlainText() : QString();
            // QPlainTextEdit separates lines with a bare line feed; the page's captions carry
            // carriage return and line feed.
            caption.replace(u'\n', QStringLiteral("\r\n"));
            // A path whose file is gone still gives an entry, with an empty file name, so its
            // caption is not lost. At scale 0.5 a picture drawn 3000 by 2000 twips is listed as
            // 1500 by 1000.
            out.append(
                {QFileInfo(path).isFile() ? path : QString(), scale * drawn.width(), scale * drawn.height(), caption});
        }
    }
    // Ends on the first set whichever one was shown before the call.
    m_sets.moveFirst();
    return out;
}

void PictureSetPanel::setSlotsEnabled(bool enabled)
{
    // The path labels are left as they are; only the boxes the user works in change.
    for (int i = 0; i < m_slots; ++i) {
        if (m_pictures[std::size_t(i)])
            m_pictures[std::size_t(i)]->setEnabled(enabled);
        if (m_captions[std::size_t(i)])
            m_captions[std::size_t(i)]->setEnabled(enabled);
        // A slot's sort number goes with its picture and caption.
        if (m_numbers[std::size_t(i)])
            m_numbers[std::size_t(i)]->setEnabled(enabled);
    }
}

void PictureSetPanel::setBackground(const QColor& colour)
{
    // Number boxes and path labels are not painted here.
    for (int i = 0; i < m_slots; ++i) {
        if (m_pictures[std::size_t(i)])
            common::paintControl(*m_pictures[std::size_t(i)], colour);
        if (m_captions[std::size_t(i)])
            common::paintControl(*m_captions[std::size_t(i)], colour);
    }
}

} // namespace books
