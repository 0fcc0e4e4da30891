/*
 * Shows one backup row at a time, works out from its boxes how old the backup is, and lets the
 * user copy the file, start a backup program or stamp today's date. The hooks split the work:
 * afterReposition recomputes the day count, newRecordShown puts in the default interval and
 * beforeSave brings the file's date up to date. GetVariation leaves its verdict in m_overdue,
 * which StampAllOverdue reads row by row, so the count has to be current before the flag is used.
 * Stamping changes only the text of the date box; writing the row is a separate step.
 */
#include "books/frmBackup.h"

#include "books/BookForms.h"
#include "books/CaptionFit.h"
#include "books/ColourRamp.h"
#include "books/FolderList.h"
#include "common/BackupDue.h"
#include "common/DisplayDate.h"
#include "common/RecordForms.h"
#include "common/frmCalendarDrop.h"
#include "data/Globals.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <thread>

namespace books {

namespace {

// These must match the control names in the book's definition; the methods below test the
// looked-up control for null before they use it.
const QString kFilename = QStringLiteral("txtFilename");
const QString kFileDate = QStringLiteral("txtFileDate");
const QString kBackupDate = QStringLiteral("txtBackupDate");
const QString kFileCopy = QStringLiteral("txtFileCopy");
const QString kDays = QStringLiteral("cboDays");
const QString kSoftware = QStringLiteral("cboSoftware");
const QString kVariation = QStringLiteral("lblVariation");

std::optional<QDate> dateIn(const QString& text)
{
    return common::readDisplayDate(text.trimmed(), data::appGlobals().DateDisplay);
}

} // namespace

frmBackup::frmBackup(QWidget* parent)
    : RecordBookForm(backupBook(), parent), m_starter(detachedStarter()), m_today([] { return QDate::currentDate(); })
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Both dates are shown and stamped in the display format and read back in it.
    binder().setDateFormat(data::appGlobals().DateDisplay);
    // The first item added to an empty combo box becomes current and replaces the edit text. The
    // row's own number is therefore kept and put back, with the combo's signals blocked so the
    // refill does not pass for an edit.
    if (QComboBox* days = combo(kDays)) {
        const QSignalBlocker quiet(days);
        const QString shown = days->currentText();
        for (int i = 1; i <= 365; ++i)
            days->addItem(QString::number(i));
        days->setEditText(shown);
    }
    if (auto* copy = control<QLabel>(QStringLiteral("panCopy"))) {
        copy->setFrameShape(QFrame::Panel);
        copy->setFrameShadow(QFrame::Raised);
    }
    if (QWidget* holder = control(QStringLiteral("Dir1"))) {
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        m_folders = new FolderList(holder);
        m_folders->setObjectName(QStringLiteral("lstFolders"));
        layout->addWidget(m_folders);
        // A stored copy path of D:/Saves/books.zip opens the list in D:/Saves. An empty box, or a
        // folder that is gone, opens it in the home folder.
        const QString stored = QFileInfo(line(kFileCopy) ? line(kFileCopy)->text() : QString()).absolutePath();
        const QSignalBlocker quiet(m_folders);
        m_folders->setFolder(QFileInfo(stored).isDir() && !line(kFileCopy)->text().isEmpty() ? stored
                                                                                             : QDir::homePath());
        // Connected only after the first folder is set, so opening the window does not overwrite
        // the stored copy path.
        connect(m_folders, &FolderList::folderChanged, this, [this] { rebuildCopyTarget(); });
        connect(m_folders, &QListWidget::itemClicked, this, [this] { rebuildCopyTarget(); });
    }
    const auto onClick = [this](const char* name, auto slot) {
        if (auto* b = control<QPushButton>(QLatin1String(name)))
            connect(b, &QPushButton::clicked, this, slot);
    };
    onClick("panPath(0)", [this] { GetFilePath(); });
    onClick("panPath(1)", [this] { GetSoftwarePath(); });
    onClick("Drive1", [this] { chooseFolder(); });
    onClick("cmdFileCopy", [this] { CopyFile(); });
    onClick("cmdRun", [this] { RunSoftware(); });
    onClick("cmdBackupDate", [this] { PickBackupDate(); });
    if (QLineEdit* copy = line(kFileCopy)) {
        // The button follows the box on each change. It is also set once by hand, because text
        // that is already there raises no signal.
        const auto follow = [this](const QString& text) {
            if (QWidget* b = control(QStringLiteral("cmdFileCopy")))
                b->setEnabled(!text.isEmpty());
        };
        connect(copy, &QLineEdit::textChanged, this, follow);
        follow(copy->text());
    }
    if (QComboBox* software = combo(kSoftware))
        connect(software, &QComboBox::editTextChanged, this, [this] { AllowInput(); });
    // A double click on an editable combo box lands on its inner line edit, so the filter is put
    // on that and eventFilter compares with the same pointer.
    for (QWidget* w : {static_cast<QWidget*>(line(kFilename)), static_cast<QWidget*>(line(kBackupDate)),
                       combo(kSoftware) ? static_cast<QWidget*>(combo(kSoftware)->lineEdit()) : nullptr}) {
        if (w)
            w->installEventFilter(this);
    }
    // The engine showed the first row before this window's date format and steps were in place.
    binder().show();
    // A virtual call made while the base class is being constructed does not reach this class's
    // override, so the first row's day count is worked out here.
    afterReposition();
    AllowInput();
}

QLineEdit* frmBackup::line(const QString& name) const
{
    return control<QLineEdit>(name);
}

QComboBox* frmBackup::combo(const QString& name) const
{
    return control<QComboBox>(name);
}

QString frmBackup::todayText() const
{
    return common::displayDate(m_today(), data::appGlobals().DateDisplay);
}

// Also runs on each change of the program box, which keeps the run button in step with typing. The
// base sets its controls first; the row's boxes then depend on whether the book has rows at all.
void frmBackup::AllowInput()
{
    RecordBookForm::AllowInput();
    const bool rows = navigator().recordCount() > 0;
    for (const char* name : {"txtFilename", "txtBackupDate", "txtFileDate", "cboDays", "cmdBackupDate", "panPath(0)",
                             "panPath(1)", "cboSoftware"}) {
        if (QWidget* w = control(QLatin1String(name)))
            w->setEnabled(rows);
    }
    if (QWidget* run = control(QStringLiteral("cmdRun"))) {
        const QString program = combo(kSoftware) ? combo(kSoftware)->currentText().trimmed() : QString();
        run->setEnabled(!program.isEmpty() && QFileInfo(program).isFile());
    }
}

// The label keeps the date as it stood when the row was reached, while the box beside it can be
// edited.
void frmBackup::afterReposition()
{
    auto* last = control<QLabel>(QStringLiteral("lblLastBackupDate"));
    if (last && line(kBackupDate))
        last->setText(line(kBackupDate)->text());
    GetVariation();
}

// Set as edit text, so the program-wide interval need not be one of the listed numbers 1 to 365.
void frmBackup::newRecordShown()
{
    if (QComboBox* days = combo(kDays))
        days->setEditText(QString::number(data::appGlobals().BackupAfterDays));
    AllowInput();
}

// Works from the boxes and not from the stored row, so edits that are not yet written count too.
// Without a readable backup date no age is worked out and the row is not overdue.
void frmBackup::GetVariation()
{
    auto* figure = control<QLabel>(kVariation);
    if (!figure || !line(kBackupDate))
        return;
    const std::optional<QDate> last = dateIn(line(kBackupDate)->text());
    std::optional<common::BackupAge> age;
    if (last) {
        const std::optional<QDate> file = dateIn(line(kFileDate) ? line(kFileDate)->text() : QString());
        age = common::backupAge({file ? QVariant(*file) : QVariant(), QVariant(*last),
                                 combo(kDays) ? combo(kDays)->currentText() : QString()},
                                m_today());
    }
    if (age && !age->never)
        figure->setText(QString::number(age->days));
    m_overdue = age && age->overdue;
    QPalette p = figure->palette();
    // Both colours are set outright, since the label is shared by all rows and red would otherwise
    // carry over to the next one.
    p.setColor(QPalette::WindowText, m_overdue ? QColor(255, 0, 0) : QColor(0, 0, 0));
    figure->setPalette(p);
}

// Works on the boxes before the row is written, so the dates go out with it. A file that cannot be
// found leaves the old file date standing. For example, a file last changed on 3 May with an empty
// backup date is saved with 3 May in both boxes.
void frmBackup::beforeSave()
{
    const QString path = line(kFilename) ? line(kFilename)->text().trimmed() : QString();
    const QFileInfo file(path);
    if (!path.isEmpty() && file.isFile() && line(kFileDate))
        line(kFileDate)->setText(common::displayDate(file.lastModified().date(), data::appGlobals().DateDisplay));
    // A new row starts as backed up on the file's own day.
    if (line(kFileDate) && line(kBackupDate) && dateIn(line(kFileDate)->text()) && !dateIn(line(kBackupDate)->text()))
        line(kBackupDate)->setText(line(kFileDate)->text());
    AllowInput();
}

void frmBackup::GetFilePath()
{
    QLineEdit* box = line(kFilename);
    if (!box)
        return;
    dialogs::FileRequest request;
    request.fileName = box->text();
    const QString chosen = dialogs::openFile(request);
    if (!chosen.isEmpty())
        box->setText(chosen);
}

void frmBackup::GetSoftwarePath()
{
    QComboBox* box = combo(kSoftware);
    if (!box)
        return;
    dialogs::FileRequest request;
    request.fileName = box->currentText();
    const QString chosen = dialogs::openFile(request);
    if (!chosen.isEmpty())
        box->setEditText(chosen);
}

void frmBackup::chooseFolder()
{
    if (!m_folders)
        return;
    dialogs::FolderRequest request;
    request.folder = m_folders->shownFolder();
    const QString chosen = dialogs::chooseFolder(request);
    if (!chosen.isEmpty())
        m_folders->setFolder(chosen);
}

// Replaces whatever was typed as the copy path; the text change also switches the copy button.
void frmBackup::rebuildCopyTarget()
{
    if (!m_folders || !line(kFileCopy) || !line(kFilename))
        return;
    line(kFileCopy)->setText(backupCopyTarget(m_folders->folder(), line(kFilename)->text()));
}

void frmBackup::stampToday()
{
    if (QLineEdit* box = line(kBackupDate))
        box->setText(todayText());
}

// The order of the checks matters: a folder is first turned into a full file path, because the
// tests for the same file and for the live database need the final target. The date is stamped
// only when the copy reported no failure.
void frmBackup::CopyFile()
{
    const QString source = line(kFilename) ? line(kFilename)->text() : QString();
    QString target = line(kFileCopy) ? line(kFileCopy)->text() : QString();
    // A folder typed as the copy takes the file's name, as a folder chosen from the list does.
    if (!target.isEmpty() && QFileInfo(target).isDir()) {
        target = backupCopyTarget(QDir::cleanPath(target), source);
        line(kFileCopy)->setText(target);
    }
    // Equal text is tested first, so two empty boxes end here as well; only a non-empty target is
    // compared as a file.
    if (source == target || (!target.isEmpty() && isSameFile(source, target))) {
        dialogs::message(copiedToItselfMessage(), dialogs::Buttons::OK | dialogs::Icon::Information);
        return;
    }
    if (target.isEmpty())
        return;
    if (const std::optional<QString> refused = liveDatabaseRefusal(target)) {
        dialogs::message(*refused, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return;
    }
    const QString question = QStringLiteral("You have selected to Backup \n") + source + QStringLiteral("\nTo\n") +
                             target + QStringLiteral("?");
    if (dialogs::message(question, dialogs::Buttons::YesNo | dialogs::Icon::Critical,
                         QStringLiteral("Zelto Reminder Backup")) != dialogs::Answer::Yes)
        return;
    // A large file is copied beside the event loop, so the window keeps painting; input waits until it is done.
    std::optional<QString> failed;
    // The disabled window and the wait cursor are undone after the join, so no return may be
    // placed in between.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop wait;
    // The thread uses this method's locals by reference, which holds only because it is joined
    // before they go out of scope. The quit is queued and so runs in the loop's own thread; if the
    // copy ends before exec starts, the event waits in the queue and is not lost.
    std::thread worker([&] {
        failed = copyForBackup(source, target);
        QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
    });
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    // The join also guarantees that the worker's write to failed is complete before it is read
    // below.
    worker.join();
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    if (failed) {
        dialogs::message(*failed, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return;
    }
    stampToday();
}

// The file is tested again because it can disappear after the button was enabled.
void frmBackup::RunSoftware()
{
    const QString program = combo(kSoftware) ? combo(kSoftware)->currentText().trimmed() : QString();
    if (!QFileInfo(program).isFile()) {
        dialogs::message(QStringLiteral("The backup program was not found:\n") + program,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return;
    }
    if (dialogs::message(runConfirmation(program), dialogs::Buttons::YesNo | dialogs::Icon::Question) !=
        dialogs::Answer::Yes)
        return;
    // The starter reports only whether the program started, not whether it made a backup, so the
    // user is asked before the date is stamped.
    if (!m_starter(program)) {
        dialogs::message(QStringLiteral("The backup program could not be started:\n") + program,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return;
    }
    QApplication::processEvents();
    if (dialogs::message(QStringLiteral("Apply todays date, because you have backed up?"), dialogs::Buttons::YesNo) ==
        dialogs::Answer::Yes) {
        stampToday();
        GetVariation();
    }
}

// Relies on each move having run afterReposition, so that m_overdue belongs to the row just
// reached and not to the one before.
void frmBackup::StampAllOverdue()
{
    if (dialogs::message(QStringLiteral("Do you wish apply todays date to all overdue entries?"),
                         dialogs::Buttons::YesNo | dialogs::Icon::Question) != dialogs::Answer::Yes)
        return;
    common::DataControl& rows = navigator();
    if (rows.recordCount() == 0)
        return;
    rows.moveFirst();
    for (;;) {
        if (m_overdue)
            stampToday();
        // Positions count from 0: with 3 rows the round ends at position 2, because 2 + 1 >= 3,
        // and does not step past the last row.
        if (rows.absolutePosition() + 1 >= rows.recordCount())
            break;
        // Leaving the row writes the stamp; a refused write was reported and stops the round.
        if (!rows.moveNext())
            break;
    }
    // Going back also leaves the last row, which is how a stamp made there gets written when there
    // are several rows.
    rows.moveFirst();
}

// The steps after the picker read the box, so they rely on ShowDatePicker returning only once it
// is closed. They run whether or not a date was picked.
void frmBackup::PickBackupDate()
{
    QLineEdit* box = line(kBackupDate);
    if (!box)
        return;
    common::ShowDatePicker({QStringLiteral("U"), box->text(), [box](const QString& text) { box->setText(text); }},
                           this);
    GetVariation();
    // Written before m_backupChanged is called, so an opener that reads the table finds the new
    // date there.
    if (navigator().hasRow())
        (void)navigator().updateRecord();
    if (m_backupChanged)
        m_backupChanged();
}

// The ramp goes down first so that what the base paints lies over it. The step is used as the red
// part and has to stay within 0 to 255.
void frmBackup::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paintColourRamp(painter, rect(), [](int i) { return QColor(i, 255, 200); });
    RecordBookForm::paintEvent(event);
}

void frmBackup::resizeEvent(QResizeEvent* event)
{
    RecordBookForm::resizeEvent(event);
    fitCaptions(*this, [](const ControlDef& c) { return c.name.startsWith(QLatin1String("Label1")); });
}

// childAt gives null only where no child widget lies under the pointer, so the round over all rows
// starts from bare background alone.
void frmBackup::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (childAt(event->position().toPoint()) == nullptr) {
        StampAllOverdue();
        return;
    }
    RecordBookForm::mouseDoubleClickEvent(event);
}

// Returning true keeps the double click from the box, which would otherwise select a word in it.
bool frmBackup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == line(kFilename)) {
            GetFilePath();
            return true;
        }
        if (watched == line(kBackupDate)) {
            PickBackupDate();
            return true;
        }
        if (combo(kSoftware) && watched == combo(kSoftware)->lineEdit()) {
            GetSoftwarePath();
            return true;
        }
    }
    return RecordBookForm::eventFilter(watched, event);
}

// The form lives on the stack, so showBookForm has to run it until it is closed. The callback is
// set beforehand because a date can be picked as soon as the window is open.
qint64 openBackup(const common::RecordFormContext& context, qint64 id)
{
    frmBackup form(context.parent);
    form.setBackupChanged(context.backupChanged);
    return showBookForm(form, context, id);
}

} // namespace books
