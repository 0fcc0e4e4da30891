// The editor's record life-cycle (open, new, copy, display, save, delete, close) and its entry aids.
#include "diary/frmRecord.h"

#include "common/BirthdayGreetings.h"
#include "common/DeleteQuestion.h"
#include "common/DisplayDate.h"
#include "common/EntryRules.h"
#include "common/KeptAtStop.h"
#include "common/SectionHelp.h"
#include "common/frmCalendarDrop.h"
#include "data/FieldMerge.h"
#include "data/Globals.h"
#include "data/SeriesKeys.h"
#include "platform/AppHome.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/TerminateWatch.h"
#include "platform/VbRuntime.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextEdit>
#include <algorithm>
#include <utility>

namespace diary {

namespace {

// Builds a 12-hour time by hand, independent of the locale. Hours 0 and 12 both become 12: 00:05
// gives "12:05 am", 12:00 gives "12:00 pm" and 13:07 gives "01:07 pm".
QString nowTimeText(const QDateTime& now)
{
    const QTime t = now.time();
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour12, 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

// The abbreviated weekday, such as "Mon". The day label and copied records both take it from here,
// so they agree in form.
QString weekdayText(QDate date)
{
    return vb::Format(date, u"ddd");
}

} // namespace

// One instance for the whole program, created at the first call. The editor reads it at each use,
// so a hook set later still takes effect, and it tests the optional hooks before calling them.
DiaryHost& diaryHost()
{
    static DiaryHost host;
    return host;
}

// Returns the address to open, or an empty string when the text is blank or names a scheme other
// than http and https. Text without a scheme gets https put in front.
QString websiteLink(const QString& text)
{
    const QString address = text.trimmed();
    if (address.isEmpty())
        return {};
    // The lookahead refuses a digit after the colon, so "host:8080" is read as a host with a port
    // and not as a scheme called "host".
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d)"));
    const QRegularExpressionMatch m = scheme.match(address);
    if (!m.hasMatch())
        return QStringLiteral("https://") + address;
    const QString name = m.captured(1).toLower();
    // The scheme is compared in lower case, but the address is returned as typed.
    return name == u"http" || name == u"https" ? address : QString();
}

frmRecord::frmRecord(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    buildControls();
    connect(&dtaData, &common::DataControl::repositioned, this, &frmRecord::dtaData_Reposition);
    connect(&dtaData, &common::DataControl::aboutToWrite, this, [this] {
        // The start-up time pass leaves a time alone once TimeUpdate is set, so a time chosen here survives it.
        if (m_mode == u"A" && dtaData.hasRow() &&
            dtaData.value(QStringLiteral("APPTIME")) != dtaData.storedValue(QStringLiteral("APPTIME")))
            dtaData.setValue(QStringLiteral("TimeUpdate"), true);
    });
    connect(&dtaData, &common::DataControl::writeRefused, this, &frmRecord::writeRefused);
    // Once the new entry has been written it is no longer "never saved", so answering No at a
    // later close does not delete it.
    connect(&dtaData, &common::DataControl::written, this, [this] {
        if (dtaData.hasRow() && dtaData.currentKey() == m_unsavedNewId)
            m_unsavedNewId = 0;
    });
    connect(cmdNew, &QPushButton::clicked, this, &frmRecord::cmdNew_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmRecord::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmRecord::cmdDelete_Click);
    connect(cmdReplicate, &QPushButton::clicked, this, &frmRecord::cmdReplicate_Click);
    connect(cmdSchedule, &QPushButton::clicked, this, &frmRecord::cmdSchedule_Click);
    connect(cmdCalc, &QPushButton::clicked, this, &frmRecord::cmdCalc_Click);
    connect(cmdWebsite, &QPushButton::clicked, this, &frmRecord::cmdWebsite_Click);
    connect(cmdEmail, &QPushButton::clicked, this, [this] { common::SendMailTo(txtEmail->text()); });
    connect(cmdInfo, &QPushButton::clicked, this, &frmRecord::cmdInfo_Click);
    connect(txtSearch, &QLineEdit::textChanged, this, &frmRecord::txtSearch_Change);
    connectSchedulePanel();
    connectEventExtras();
    // The event filter sets the flag when the mouse is released over the box, before the box
    // itself handles the release and signals the click. A tick made with the keyboard therefore
    // does not bring up the question.
    connect(chkDelete, &QCheckBox::clicked, this, [this] {
        if (m_deleteReleased)
            chkDelete_MouseUp();
        m_deleteReleased = false;
    });
    // Loading comes after the connections, so that repositions raised by it already reach the
    // display code.
    Form_Load();
    Form_Resize();
}

frmRecord::~frmRecord() = default;

// The mode letter selects the table. An unknown mode gives an empty name, which AddNewRecord tests
// before it adds or copies anything.
QString frmRecord::tableName() const
{
    if (m_mode == u"A")
        return QStringLiteral("APPOINTMENTS");
    if (m_mode == u"B")
        return QStringLiteral("BILLS");
    if (m_mode == u"E")
        return QStringLiteral("EVENTS");
    return {};
}

// The host can supply its own clock; without one the system clock is used.
QDateTime frmRecord::now() const
{
    const DiaryHost& host = diaryHost();
    return host.now ? host.now() : QDateTime::currentDateTime();
}

QString frmRecord::todayText() const
{
    return common::displayDate(today(), data::appGlobals().DateDisplay);
}

// Reads the box by the configured display format and returns nothing when the text is not a date.
// The checks on typed dates in this editor rest on this.
std::optional<QDate> frmRecord::dateIn(const QLineEdit* box) const
{
    return common::readDisplayDate(box->text(), data::appGlobals().DateDisplay);
}

// An unreadable date leaves the day label as it was.
void frmRecord::setDayFromDate()
{
    if (const auto date = dateIn(txtDate))
        lblDay->setText(weekdayText(*date));
}

// ---- Public operations ----

void frmRecord::AddNewRecord(const QString& sourceId)
{
    const QString table = tableName();
    // A blank id asks for a fresh record, anything else names the row to copy. The fresh record is
    // stored at once with its defaults, so the editor works on a real row from the start.
    if (vb::Trim(sourceId).isEmpty()) {
        (void)dtaData.refresh();
        QList<std::pair<QString, QVariant>> values{{QStringLiteral("DATE"), vb::makeDate(today())}};
        if (m_mode == u"A") {
            values.append({QStringLiteral("APPTIME"), nowTimeText(now())});
            values.append({QStringLiteral("TimeUpdate"), true});
        }
        // Without a table nothing is added and the status is a default one, which is why the table
        // name is tested again before the new key is remembered.
        const dao::Status added = table.isEmpty() ? dao::Status() : dtaData.addNew(values);
        if (!added)
            writeRefused(added.error());
        AllowInput();
        if (added && !table.isEmpty()) {
            m_blankNew.remember();
            // Noted after the add, so a written signal raised by the add itself cannot clear it.
            // Form_Unload uses it to remove an entry whose first edits the user declines to save.
            m_unsavedNewId = dtaData.currentKey();
        }
        return;
    }

    if (dialogs::message(QStringLiteral("Create a Duplicate Record?"),
                         dialogs::Buttons::YesNo | dialogs::Icon::Question) == dialogs::Answer::Yes &&
        !table.isEmpty()) {
        auto db = dao::Engine::instance().openDatabase(data::appGlobals().DataPath);
        // The keys are prepared before the source row is read, so the copy is taken from the table
        // in its prepared state.
        if (db && hasSeries())
            (void)series::prepareKeys(*db, seriesKind());
        if (db) {
            // The id is passed as a parameter; the table name comes from tableName and not from
            // user input. If the row is gone, nothing is copied.
            auto source = db->openRecordset(QStringLiteral("SELECT * FROM [%1] WHERE [ID] = ?").arg(table),
                                            dao::RecordsetType::Snapshot, {static_cast<qint64>(vb::Val(sourceId))});
            if (source && source->recordCount() > 0) {
                QList<std::pair<QString, QVariant>> values;
                // Copies by the names found in the row, so a column added to the table later is
                // carried along without a change here.
                for (int i = 0; i < source->fieldCount(); ++i) {
                    const QString field = source->fieldName(i);
                    // A copy is a record of its own: with a rule it starts a series of its own, which its first
                    // save may join to the original's.
                    if (field.compare(u"ID", Qt::CaseInsensitive) == 0 ||
                        field.compare(QLatin1String(data::kSeriesKeyField), Qt::CaseInsensitive) == 0)
                        continue;
                    // Dated today, with today's day: the source's day beside it would be a wrong weekday.
                    values.append({field, field.compare(u"DATE", Qt::CaseInsensitive) == 0
                                              ? QVariant(vb::makeDate(today()))
                                          : field.compare(u"DAY", Qt::CaseInsensitive) == 0
                                              ? QVariant(weekdayText(today()))
                                              : source->value(i).valueOr(QVariant())});
                }
                if (m_mode == u"A")
                    values.append({QStringLiteral("TimeUpdate"), true});
                // Looks in the values collected for the copy, ignoring case. A missing field gives
                // a null value, which counts as 0 or empty text in the test below.
                const auto sourceValue = [&](const char* field) {
                    const auto found = std::find_if(values.cbegin(), values.cend(), [field](const auto& v) {
                        return v.first.compare(QLatin1String(field), Qt::CaseInsensitive) == 0;
                    });
                    return found == values.cend() ? QVariant() : found->second;
                };
                // One filled rule field is enough: a copy with PeriodMonth 1 and the other three
                // empty gets a new series key, while a copy without a rule gets none.
                if (hasSeries() && (sourceValue("PeriodMonth").toInt() != 0 || sourceValue("PeriodDays").toInt() != 0 ||
                                    !vb::Trim(sourceValue("WeekNum").toString()).isEmpty() ||
                                    !vb::Trim(sourceValue("WeekDay").toString()).isEmpty()))
                    values.append({QLatin1String(data::kSeriesKeyField), data::newSeriesKey()});
                (void)dtaData.refresh();
                if (const dao::Status added = dtaData.addNew(values); !added)
                    writeRefused(added.error());
            }
        }
    }
    AllowInput();
}

// Shows or hides the period controls as one group. Displaying a row calls it with whether the row
// has a rule, and the schedule button calls it to toggle.
void frmRecord::SetScheduler(bool show)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{fraBill, lblPeriodMonth, lblPeriodDays, txtPeriodDays, txtPeriodMonth})
        w->setVisible(show);
    // The appointment's text makes room for the period boxes, or takes it back.
    if (m_mode == u"A")
        Form_Resize();
}

void frmRecord::AllowInput()
{
    // New is not in the list, so a record can be added to an empty table. The navigator and the
    // search box are switched off along with the entry fields.
    const bool rows = dtaData.recordCount() != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtDate,   cboTime, txtAppointment, txtBill,      txtEvent,     txtPeriodMonth, txtPeriodDays,
             txtAmount, chkPaid, chkDelete,      chkMet,       cboSubject,   dtaDataBar,     cmdDelete,
             fraBill,   cmdCalc, cmdUpdate,      cmdReplicate, chkRecurring, txtSearch})
        w->setEnabled(rows);
}

// Brings readable dates into the display format and leaves other text as typed, so a wrong entry
// stays visible instead of being lost.
void frmRecord::FormatDates()
{
    for (QLineEdit* box : {txtDate, txtDateTo, txtBillingDate, txtPaymentDate}) {
        if (const auto date = dateIn(box))
            box->setText(common::displayDate(*date, data::appGlobals().DateDisplay));
    }
}

// ---- Record display ----

void frmRecord::dtaData_Reposition()
{
    data::AppGlobals& g = data::appGlobals();
    // With an empty id label Val gives 0, so the shared record id is 0 when no row is shown.
    g.CurrentRecordID = static_cast<qint64>(vb::Val(lblID2->text()));
    const bool rows = dtaData.recordCount() > 0;
    // Only an empty day is filled in; a day stored with the row is left alone.
    if (rows && dateIn(txtDate) && vb::Trim(lblDay->text()).isEmpty())
        setDayFromDate();
    const bool birthday = cboSubject->currentText().toUpper() == u"BIRTHDAY";
    if (m_mode == u"E" && rows) {
        // A birthday has no end date, so the box is emptied and locked. It is unlocked again as
        // soon as an event with another subject is shown.
        if (birthday) {
            txtDateTo->clear();
            txtDateTo->setEnabled(false);
        } else {
            txtDateTo->setEnabled(true);
        }
    }
    lblInitialDate->setText(txtDate->text());

    // The schedule panel from the stored rule.
    lblNextDate->clear();
    for (QRadioButton* option : optPeriod)
        option->setChecked(false);
    if (!vb::Trim(cboDay->currentText()).isEmpty())
        optPeriod[3]->setChecked(true);
    cboDays->setCurrentIndex(-1);
    cboDays->setEditText(QString());
    // The panel opens by itself when the row carries any part of a repeat rule and closes for a
    // row without one.
    SetScheduler(!cboWeekDay->currentText().isEmpty() || vb::Val(cboDay->currentText()) != 0 ||
                 vb::Val(txtPeriodMonth->text()) != 0 || vb::Val(txtPeriodDays->text()) != 0);
    if (vb::Val(txtPeriodDays->text()) != 0) {
        optPeriod[4]->setChecked(true);
        cboDays->setEditText(txtPeriodDays->text());
    }
    // Month periods map to three choices: 1 selects the first, 2 or 3 the second and 12 the third.
    // Another period, such as 6, selects none of them.
    const double months = vb::Val(txtPeriodMonth->text());
    if (months == 1)
        optPeriod[0]->setChecked(true);
    else if (months == 2 || months == 3)
        optPeriod[1]->setChecked(true);
    else if (months == 12)
        optPeriod[2]->setChecked(true);

    if (m_mode == u"E") {
        m_pictureDraw = QRandomGenerator::global()->generateDouble();
        ShowPic();
        // An event without details starts them from its short text. This changes only the box, not
        // the stored row.
        if (vb::Trim(rtbFullDetails->toPlainText()).isEmpty() && !txtEvent->toPlainText().isEmpty())
            rtbFullDetails->setPlainText(txtEvent->toPlainText());
        lblCategory->setText(cboSubject->currentText());
        cmdEmail->setEnabled(!txtEmail->text().isEmpty());
        showBirthdayRows();
    }
    if (m_mode == u"B") {
        // Zero and unreadable amounts are left as they are; only a real number is rewritten in the
        // configured format.
        if (common::readNumberEntry(txtAmount->text()).value_or(0) != 0)
            txtAmount->setText(common::numberEntryShown(txtAmount->text(), g.NumberFormat));
    }
    FormatDates();
    // Taken after the fillings and reformatting above, so that these do not count as edits. The
    // edited method compares the controls with this snapshot.
    m_shownState = boundState();
    if (m_navigatorCaption)
        m_navigatorCaption->setToolTip(
            rows ? QStringLiteral("%1 of %2").arg(dtaData.absolutePosition() + 1).arg(dtaData.recordCount())
                 : QString());
}

// ---- Buttons ----

void frmRecord::cmdNew_Click()
{
    // The empty id selects the fresh record instead of a copy.
    AddNewRecord(QString());
}

void frmRecord::cmdReplicate_Click()
{
    AddNewRecord(lblID2->text());
}

void frmRecord::cmdSchedule_Click()
{
    // isHidden tells whether the panel itself was hidden, regardless of whether the dialog is on
    // the screen, so it is a sound base for the toggle.
    SetScheduler(fraBill->isHidden());
}

void frmRecord::cmdUpdate_Click()
{
    (void)save();
}

// Checks the dates, asks about the series and then writes, returning true only when the row was
// stored. The questions come before the write, so cancelling one leaves the stored data untouched.
bool frmRecord::save()
{
    if (m_mode == u"E" && !vb::Trim(txtDateTo->text()).isEmpty() && !dateIn(txtDateTo)) {
        refuse(QStringLiteral("Date To is not a date: enter a date or leave it empty."));
        return false;
    }
    // A missing or unreadable main date becomes today instead of stopping the save, unlike the
    // optional end date above. The day is then derived from the final date.
    if (!dateIn(txtDate))
        txtDate->setText(todayText());
    setDayFromDate();
    // Every save rebuilds the series, so that a new time, amount or mark reaches the later occurrences too.
    m_leftSeriesOn = {};
    // Cleared before the question, so that what is left from an earlier, abandoned save cannot
    // slip into this one.
    m_seriesPlan.reset();
    m_saveCancelled = false;
    if (hasSeries() && !askAboutSeries())
        return false;
    // The row and its series are one write: a series that cannot be rebuilt keeps the row as it was stored too,
    // so the row never shows a new day or amount while its later occurrences keep the old.
    const std::optional<series::SeriesPlan> rebuild = std::exchange(m_seriesPlan, std::nullopt);
    // Both decisions are moved out of the members into locals; they serve this one write and leave
    // nothing behind for the next.
    const QDate leftOn = std::exchange(m_leftSeriesOn, QDate());
    // An entry taken out of its series leaves its old date free in the series, in the same write.
    const auto alongside = [&](dao::Database& db) -> dao::Status {
        // The old date is released before the series is rebuilt. The first failing step returns
        // its status, and the rebuild is not attempted after a failed release.
        if (leftOn.isValid()) {
            if (dao::Status s = skipStoredOccurrence(db, leftOn); !s)
                return s;
        }
        return rebuild ? series::applySeriesPlan(db, *rebuild) : dao::Status();
    };
    // The plain write is used when there is neither a series to rebuild nor a date to release.
    const bool saved = (rebuild || leftOn.isValid() ? dtaData.updateRecord(alongside) : dtaData.updateRecord()).ok();
    if (saved && rebuild)
        rereadOn(rebuild->id);
    if (m_mode == u"B" && saved)
        txtAmount->setText(common::numberEntryShown(txtAmount->text(), data::appGlobals().NumberFormat));
    FormatDates();
    // Renewed after the reformatting, so that does not count as an edit. After a failed save the
    // old snapshot stays, and the entry still counts as edited.
    if (saved)
        m_shownState = boundState();
    return saved;
}

// Lists the control values in the binder's field order. Two snapshots can be compared directly
// because both follow that same order.
QVariantList frmRecord::boundState() const
{
    QVariantList state;
    for (const QString& field : m_binder.fields())
        state << common::FieldBinder::controlValue(m_binder.controlOf(field));
    return state;
}

// Two tests are needed: the dirty flag covers values already in the data control, and the snapshot
// covers typing that has not been collected yet.
bool frmRecord::edited() const
{
    return dtaData.hasRow() && (dtaData.isDirty() || boundState() != m_shownState);
}

// The question uses the stored text of the entry and has No as its default. The series is dealt
// with before the row itself is deleted.
void frmRecord::cmdDelete_Click()
{
    const QString question =
        dtaData.hasRow() ? common::deleteQuestion(dtaData.storedValue(series::textFieldOf(seriesKind())).toString())
                         : QStringLiteral("Do you want to Delete this Record ?");
    const dialogs::Answer answer =
        dialogs::message(question, dialogs::Buttons::YesNo | dialogs::Icon::Critical | dialogs::DefaultButton::Second,
                         QStringLiteral("Question?"));
    if (answer == dialogs::Answer::Yes && dtaData.recordCount() > 0) {
        const SeriesDelete series = deleteSeriesFirst();
        // A cancelled series question yields a default status, so nothing is deleted and no error
        // is reported.
        const dao::Status removed =
            series == SeriesDelete::Cancelled
                ? dao::Status()
                : dtaData.deleteCurrent([this](dao::Database& db) { return keepDeletedOut(db); });
        if (!removed)
            writeRefused(removed.error());
    }
    AllowInput();
}

// Database refusals take the same route as the checks made by save, so both are held back in the
// same way during a close.
void frmRecord::writeRefused(const dao::Error& error)
{
    refuse(error.description);
}

void frmRecord::refuse(const QString& reason)
{
    if (m_closing) {
        m_refusedOnClose = reason; // asked about once, by the close
        return;
    }
    dialogs::message(QStringLiteral("The record could not be saved.\n%1").arg(reason), dialogs::Icon::Exclamation);
}

// ---- Entry aids ----

void frmRecord::dateBox_Click(QLineEdit* box)
{
    // Moves the calendar button to the row of the clicked box. Its top edge is then the record of
    // which box it serves: cmdCalc_Click finds the box by comparing tops, so a layout change must
    // keep the two exactly equal.
    QRect r = twips(cmdCalc);
    r.moveTop(twips(box).top());
    setTwips(cmdCalc, r);
}

void frmRecord::cmdCalc_Click()
{
    const std::array<std::pair<QLineEdit*, const char*>, 4> boxes{
        {{txtDate, "R1"}, {txtDateTo, "R2"}, {txtBillingDate, "R3"}, {txtPaymentDate, "R4"}}};
    // Hidden boxes are passed over, since a box that is not shown in the current mode may share
    // the button's height.
    for (const auto& [box, code] : boxes) {
        if (box->isHidden() || twips(box).top() != twips(cmdCalc).top())
            continue;
        data::appGlobals().DateRequestCode = QString::fromLatin1(code);
        if (const DiaryHost& host = diaryHost(); host.pickDate) {
            // A date picker that returns nothing leaves the box unchanged.
            if (const std::optional<QDate> picked = host.pickDate(QString::fromLatin1(code), box->text()))
                box->setText(common::displayDate(*picked, data::appGlobals().DateDisplay));
            continue;
        }
        // The callback captures this plain pointer by value, so it does not depend on the loop's
        // own variables.
        QLineEdit* target = box;
        common::ShowDatePicker(
            {QString::fromLatin1(code), box->text(), [target](const QString& text) { target->setText(text); }}, this);
    }
}

void frmRecord::cboTime_DblClick()
{
    cboTime->setEditText(nowTimeText(now()));
}

void frmRecord::chkDelete_MouseUp()
{
    // Only ticking needs to be confirmed. Taking the tick back below does not signal a click, so
    // the question does not come up twice.
    if (!chkDelete->isChecked())
        return;
    const QString question = QStringLiteral("This Record will be DELETED %1 days after the Display Date!\n"
                                            "Are you sure about this option?")
                                 .arg(data::appGlobals().DeleteAfterDays);
    if (dialogs::message(question, dialogs::Buttons::YesNo | dialogs::Icon::Question) == dialogs::Answer::No)
        chkDelete->setChecked(false);
}

void frmRecord::txtSearch_Change()
{
    const QString field = m_mode == u"A"   ? QStringLiteral("APPOINTMENT")
                          : m_mode == u"E" ? QStringLiteral("EVENT")
                                           : QString();
    // The bill mode has no search field. The flag stops a search from starting another one if
    // moving to the found row changes the search text.
    if (field.isEmpty() || m_searching)
        return;
    m_searching = true;
    // The typed text is matched here, never put into SQL, so any character (an apostrophe too) is safe.
    const QString pattern = QStringLiteral("*") + txtSearch->text().toUpper() + QStringLiteral("*");
    // Both sides are put in upper case, so "den" finds "Dentist" anywhere in the text. An empty
    // box gives the pattern "**", which matches any text that is not null. A pattern that cannot
    // be evaluated counts as no match.
    dtaData.findFirst(field, [&pattern](const QVariant& value) {
        return !value.isNull() && vb::Like(value.toString().toUpper(), pattern).value_or(false);
    });
    m_searching = false;
}

void frmRecord::cmdWebsite_Click()
{
    if (vb::Trim(txtWebsite->text()).isEmpty())
        return;
    const QString link = websiteLink(txtWebsite->text());
    // websiteLink returns an empty string for other schemes, so nothing but http and https reaches
    // the launcher.
    if (link.isEmpty()) {
        dialogs::message(QStringLiteral("Only web addresses (http or https) can be opened."),
                         dialogs::Icon::Exclamation);
        return;
    }
    (void)platform::launcher().open(link);
}

void frmRecord::cmdInfo_Click()
{
    const DiaryHost& host = diaryHost();
    const QString folder = host.programFolder.isEmpty() ? platform::appHome() : host.programFolder;
    const QString& section = data::appGlobals().SectionCode;
    // A host with its own viewer gets the path only if the file exists; otherwise nothing is
    // shown. Without such a viewer the common section window is used.
    if (host.showInfo) {
        const QString name = common::InfoFile(section, m_mode);
        if (!name.isEmpty() && QFile::exists(folder + QLatin1Char('/') + name))
            host.showInfo(folder + QLatin1Char('/') + name);
        return;
    }
    (void)common::ShowSectionInfo(this, section, m_mode, folder);
}

void frmRecord::txtDate_LostFocus()
{
    // There is nothing to check without a record, and after unloading the focus may still leave
    // the box while the window goes away.
    if (vb::Val(lblID2->text()) == 0 || m_unloaded)
        return;
    if (!dateIn(txtDate)) {
        dialogs::message(QStringLiteral("Invalid Date ... defaulting to todays date"));
        txtDate->setText(todayText());
    }
    setDayFromDate();
}

void frmRecord::moveTo(const std::function<bool()>& move)
{
    move();
}

// ---- Events ----

bool frmRecord::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A typed apostrophe is replaced by a backtick. Returning true swallows the key press, so the
    // editor does not insert the original character as well. Pasted text does not pass through
    // here.
    if (type == QEvent::KeyPress && (watched == txtAppointment || watched == txtBill || watched == txtEvent)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == QStringLiteral("'")) {
            static_cast<QPlainTextEdit*>(watched)->insertPlainText(QStringLiteral("`"));
            return true;
        }
    }
    // The press only moves the calendar button; the event goes on, so the box still receives its
    // click.
    if (type == QEvent::MouseButtonPress) {
        for (QLineEdit* box : {txtDate, txtDateTo, txtBillingDate, txtPaymentDate}) {
            if (watched == box)
                dateBox_Click(box);
        }
    }
    if (type == QEvent::MouseButtonDblClick) {
        // The button has to be on the date's row first, because cmdCalc_Click chooses the box by
        // the button's position.
        if (watched == txtDate) {
            dateBox_Click(txtDate);
            cmdCalc_Click();
            return true;
        }
        if (watched == cboTime->lineEdit()) {
            cboTime_DblClick();
            return true;
        }
        if (watched == txtEmail) {
            GetContactEmail();
            return true;
        }
    }
    // The release is noted but not consumed, since the check box needs it to toggle and to signal
    // the click that reads this flag.
    if (type == QEvent::MouseButtonRelease && watched == chkDelete)
        m_deleteReleased = true;
    if (type == QEvent::MouseButtonRelease && std::find(optPeriod.begin(), optPeriod.end(), watched) != optPeriod.end())
        optPeriod_MouseUp();
    if (type == QEvent::FocusOut && watched == txtDate) {
        // A focus change to a box of our own (the message itself) does not check again.
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason)
            txtDate_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void frmRecord::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmRecord::changeEvent(QEvent* event)
{
    // Maximizing or restoring the window repeats the layout; other state changes are left to the
    // base class.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

// Decides whether the window may close, and does the closing work once. It returns false to keep
// the window open, and true straight away when the work is already done.
bool frmRecord::Form_Unload()
{
    if (m_unloaded)
        return true;
    // An untouched editor closes at once, and an untouched new entry is dropped by the close below, unsaved; an
    // edit is kept or let go only as the user answers.
    bool keep = edited() && !m_blankNew.untouched();
    if (keep) {
        const QString noun = m_mode == u"B"   ? QStringLiteral("bill")
                             : m_mode == u"E" ? QStringLiteral("event")
                                              : QStringLiteral("appointment");
        switch (common::askToSave(QStringLiteral("This %1 is not saved yet. Do you want to save it?").arg(noun),
                                  dialogs::Buttons::YesNoCancel | dialogs::Icon::Question)) {
        case dialogs::Answer::Yes:
            break;
        case dialogs::Answer::No:
            // The row is reset first and then shown, so the controls fall back to the stored
            // values.
            dtaData.cancelUpdate();
            m_binder.show();
            // A new entry never saved is let go whole, as an untouched one is: nothing of it was kept.
            if (m_unsavedNewId != 0 && dtaData.hasRow() && dtaData.currentKey() == m_unsavedNewId) {
                // If the removal fails the user is told, the row stays stored, and the close still
                // goes on.
                if (const dao::Status dropped = dtaData.deleteCurrent(); dropped) {
                    m_blankNew.forget();
                    m_unsavedNewId = 0;
                } else {
                    dialogs::message(
                        QStringLiteral("The new %1 could not be removed.\n%2").arg(noun, dropped.error().description),
                        dialogs::Icon::Exclamation);
                }
            }
            keep = false;
            break;
        default:
            return false;
        }
    }
    // At a logout nobody answers how a repeating entry's series goes on: the entry is saved alone.
    const bool alone =
        keep && platform::TerminateWatch::stopping() && hasSeries() && (seriesToSave() || storedRowHasRule());
    // While this is set, refuse collects the reason instead of opening a message box, so it can
    // appear in the single question below. It covers just the save itself.
    m_closing = true;
    m_refusedOnClose.clear();
    // With nothing to keep, the save counts as done and the close goes on.
    const bool saved = !keep || (alone ? saveAloneAtStop() : save());
    m_closing = false;
    // Cancel at a series question keeps the window open on the entry as it was typed.
    if (!saved && m_saveCancelled)
        return false;
    if (!saved) {
        // The typed values stay in the window unless the user lets them go: never a half-saved row.
        const QString question = QStringLiteral("The record could not be saved.\n%1\n\nClose anyway? Your changes "
                                                "to this record will be lost.")
                                     .arg(m_refusedOnClose);
        if (dialogs::message(question, dialogs::Buttons::YesNo | dialogs::Icon::Exclamation |
                                           dialogs::DefaultButton::Second) != dialogs::Answer::Yes)
            return false;
        // Back to the stored row, so that the close writes nothing of it.
        dtaData.cancelUpdate();
        m_binder.show();
    }
    // Set before the data control is closed, so a focus change or a second call during the close
    // does no further work.
    m_unloaded = true;
    (void)dtaData.close();
    // The host's hook runs after the data control has been closed, with the final state of the
    // records.
    if (const DiaryHost& host = diaryHost(); host.createAppointsFile)
        host.createAppointsFile();
    return true;
}

// Saves the entry without touching its series when the program is being stopped. A result of true
// lets the close go on, which includes the case where the edits could not be saved but were noted.
bool frmRecord::saveAloneAtStop()
{
    // The fields that place the entry in its series, compared as stored: a box showing the stored date is no change.
    struct Shaping
    {
        const char* field;
        const char* label;
    };
    static constexpr Shaping kShaping[] = {{"DATE", "Date"},
                                           {"PERIODMONTH", "Every so many months"},
                                           {"PERIODDAYS", "Every so many days"},
                                           {"WeekNum", "Week of each month"},
                                           {"WeekDay", "Day of that week"}};
    // Has to come first: the comparisons below read the data control, which does not yet hold what
    // was typed.
    m_binder.collect();
    // Rows from before the series key take theirs first, by their text as stored: the entry saved alone with a new
    // text stays in its series. Where that cannot be done, nothing is saved, and what the window held is noted.
    if (auto db = dao::Engine::instance().openDatabase(dtaData.databaseName());
        !db || !series::prepareKeys(*db, seriesKind())) {
        // Only fields that differ from the stored row are noted, with the value their control
        // showed.
        QList<common::KeptValue> typed;
        for (const QString& field : m_binder.fields())
            if (!data::sameStoredValue(dtaData.value(field), dtaData.storedValue(field)))
                typed.append({field, common::FieldBinder::controlValue(m_binder.controlOf(field)), false});
        // If even the note fails, the edits are kept in the window and the caller asks what to do.
        if (!common::noteUnsavedAtStop(keptRecord(), QStringLiteral("its series could not be read"), typed))
            return false;
        dtaData.cancelUpdate();
        m_binder.show();
        return true;
    }
    QList<common::KeptValue> held;
    for (const Shaping& s : kShaping) {
        // A changed field that shapes the series is put back to its stored value, and the typed
        // one is listed in the note. If an entry is moved from the 3rd to the 5th and also given a
        // new text, the text is saved, the date stays the 3rd, and the 5th is noted under "Date".
        const QString field = QLatin1String(s.field);
        const QWidget* control = m_binder.controlOf(field);
        if (!control || data::sameStoredValue(dtaData.value(field), dtaData.storedValue(field)))
            continue;
        held.append({QLatin1String(s.label), common::FieldBinder::controlValue(control), false});
        m_binder.restore(control);
    }
    // The row alone: its series' other rows, its key and its rule stay as stored, and no occurrence is added.
    if (const dao::Status written = dtaData.updateRecord(); !written) {
        // The caller puts this reason into its question about closing anyway.
        m_refusedOnClose = written.error().description;
        return false;
    }
    (void)common::noteSavedAloneAtStop(keptRecord(), held);
    m_shownState = boundState();
    return true;
}

// Accepting, rejecting or pressing Escape ends a QDialog through here, so the same checks apply as
// for the window's close button.
void frmRecord::done(int result)
{
    if (Form_Unload())
        QDialog::done(result);
}

void frmRecord::closeEvent(QCloseEvent* event)
{
    // The base handler rejects a visible dialog, which leads into done and calls Form_Unload a
    // second time; that call returns true at once because the work is already done.
    if (!Form_Unload()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace diary
