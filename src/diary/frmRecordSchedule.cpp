// The editor's schedule panel and the series of a repeating appointment or bill.
#include "common/DisplayDate.h"
#include "data/Globals.h"
#include "data/SeriesRowDeletes.h"
#include "data/basDatabase.h"
#include "diary/frmRecord.h"
#include "diary/series/SeriesWriter.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <algorithm>

namespace diary {

namespace {

// The setting used here is also the one cmdApply_Click reads lblNextDate back with. The label's
// text must stay in this format, or the date in it no longer reads as a date.
QString showDate(QDate date)
{
    return common::displayDate(date, data::appGlobals().DateDisplay);
}

} // namespace

// Wires the panel's controls to their handlers. One call is enough: a second would connect each
// signal twice and run the handlers twice.
void frmRecord::connectSchedulePanel()
{
    for (std::size_t i = 0; i < optPeriod.size(); ++i) {
        optPeriod[i]->installEventFilter(this);
        connect(optPeriod[i], &QRadioButton::clicked, this, [this, i] { optPeriod_Click(static_cast<int>(i)); });
    }
    connect(cboDays, &QComboBox::editTextChanged, this, [this] { cboDays_Change(); });
    connect(cboDays, &QComboBox::activated, this, [this] { cboDays_Click(); });
    // The two period boxes exclude each other: typing in one zeroes the other. textEdited fires
    // for the user's typing and not for setText, so the two handlers don't set each other off.
    connect(txtPeriodDays, &QLineEdit::textEdited, this, [this] { txtPeriodMonth->setText(QStringLiteral("0")); });
    connect(txtPeriodMonth, &QLineEdit::textEdited, this, [this] { txtPeriodDays->setText(QStringLiteral("0")); });
    connect(cmdApply, &QPushButton::clicked, this, &frmRecord::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRecord::cmdCancel_Click);
}

// Empties the three lists. Clearing cboDays reaches cboDays_Change, which ignores a text worth 0,
// so the date in lblNextDate stays.
void frmRecord::optPeriod_MouseUp()
{
    for (QComboBox* box : {cboDay, cboWeekDay, cboDays})
        box->setEditText(QString());
}

// Checks the option at `index` and previews the next date in lblNextDate; the period boxes wait
// for cmdApply_Click. setChecked does not emit clicked, so the loop does not call this handler
// again.
void frmRecord::optPeriod_Click(int index)
{
    // The options act as one group: choosing one clears the others.
    for (std::size_t i = 0; i < optPeriod.size(); ++i)
        optPeriod[i]->setChecked(static_cast<int>(i) == index);
    const std::optional<QDate> date = dateIn(txtDate);
    if (!date)
        return;
    std::optional<QDate> next;
    switch (index) {
    case 0:
        // addMonths keeps to the end of a shorter month: 31 January 2023 plus 1 month gives 28
        // February 2023.
        next = date->addMonths(1);
        break;
    case 1:
        next = date->addMonths(3);
        break;
    case 2:
        next = date->addMonths(12);
        break;
    case 4:
        // The cast drops any fraction, so "10.7" counts as 10 days.
        next = date->addDays(static_cast<qint64>(vb::Val(cboDays->currentText())));
        break;
    default:
        break;
    }
    // Option 3, the weekday rule, sets no `next`, so the label keeps the date it had.
    if (next && next->isValid())
        lblNextDate->setText(showDate(*next));
}

// Runs at each change of the text. A text worth 0, such as one just emptied, leaves the preview
// alone.
void frmRecord::cboDays_Change()
{
    if (vb::Val(cboDays->currentText()) != 0)
        cboDays_Click();
}

void frmRecord::cboDays_Click()
{
    const std::optional<QDate> date = dateIn(txtDate);
    const double days = vb::Val(cboDays->currentText());
    // The range is tested on the double, before the cast below: converting a double too large for
    // qint64 is undefined in C++.
    if (!date || days > 100000 || days < -100000)
        return;
    if (const QDate next = date->addDays(static_cast<qint64>(days)); next.isValid())
        lblNextDate->setText(showDate(next));
}

// Turns the checked option into the two period boxes, which seriesToSave reads at the save.
// Nothing is written to the database here.
void frmRecord::cmdApply_Click()
{
    int k = 0;
    for (std::size_t i = 0; i < optPeriod.size(); ++i) {
        if (optPeriod[i]->isChecked()) {
            k = static_cast<int>(i);
            break;
        }
    }
    // Both boxes start from "0", so at most one ends up with a period. Option 3 leaves both at
    // "0", and that is what lets seriesToSave go on to the weekday lists. setText does not fire
    // textEdited, so filling one box does not clear the other.
    txtPeriodMonth->setText(QStringLiteral("0"));
    txtPeriodDays->setText(QStringLiteral("0"));
    if (k == 0)
        txtPeriodMonth->setText(QStringLiteral("1"));
    else if (k == 1)
        txtPeriodMonth->setText(QStringLiteral("3"));
    else if (k == 2)
        txtPeriodMonth->setText(QStringLiteral("12"));
    else if (k == 4)
        txtPeriodDays->setText(QString::number(series::periodNumber(cboDays->currentText())));
    // The question comes up when lblNextDate holds a readable date, but it names the date in
    // txtDate. The default button is No, which leaves the day as it is; the period boxes are
    // already set by then.
    if (common::readDisplayDate(lblNextDate->text(), data::appGlobals().DateDisplay)) {
        const QString question = QStringLiteral("Do you want to Commence on ") + txtDate->text() + QStringLiteral("?");
        if (dialogs::message(question,
                             dialogs::Buttons::YesNo | dialogs::Icon::Question | dialogs::DefaultButton::Second,
                             QStringLiteral("Question?")) == dialogs::Answer::Yes)
            setDayFromDate();
    }
}

void frmRecord::cmdCancel_Click()
{
    txtDate->setText(lblInitialDate->text());
    setDayFromDate();
}

// ---- The series behind save and delete ----

bool frmRecord::hasSeries() const
{
    return m_mode == u"A" || m_mode == u"B";
}

// Any mode but "B" reads as an appointment, events included, so the answer means something only
// where hasSeries() holds.
series::Kind frmRecord::seriesKind() const
{
    return m_mode == u"B" ? series::Kind::Bill : series::Kind::Appointment;
}

// Takes the navigator's record and replaces its table with the one that belongs to the series
// kind.
common::KeptRecord frmRecord::keptRecord() const
{
    common::KeptRecord record = dtaData.keptRecord();
    record.table = series::tableOf(seriesKind());
    return record;
}

QString frmRecord::seriesText() const
{
    return (m_mode == u"B" ? txtBill : txtAppointment)->toPlainText();
}

// Tells whether the row repeats as it is stored, whatever the panel's controls hold now.
// askAboutSeries relies on this to notice a rule the user has just removed. One filled weekday
// field is enough here, while seriesToSave wants both lists filled.
bool frmRecord::storedRowHasRule() const
{
    if (!dtaData.hasRow())
        return false;
    const auto text = [this](const char* field) { return dtaData.storedValue(QLatin1String(field)).toString(); };
    return dtaData.storedValue(QStringLiteral("PeriodMonth")).toInt() != 0 ||
           dtaData.storedValue(QStringLiteral("PeriodDays")).toInt() != 0 || !vb::Trim(text("WeekNum")).isEmpty() ||
           !vb::Trim(text("WeekDay")).isEmpty();
}

// Null when the navigator has no row, so test isValid() before comparing with it.
QDate frmRecord::storedDate() const
{
    return dtaData.hasRow() ? dtaData.storedValue(QStringLiteral("DATE")).toDateTime().date() : QDate();
}

// Reads the boxes and gives the series this save would write, or nothing when the mode has no
// series, the date can't be read or no rule is set. A period above 0 wins over the weekday option.
// With neither, `r` stays empty and fails the date test below.
std::optional<series::SeriesRecord> frmRecord::seriesToSave() const
{
    if (!hasSeries())
        return std::nullopt;
    series::SeriesRecord r;
    if (series::periodNumber(txtPeriodDays->text()) > 0 || series::periodNumber(txtPeriodMonth->text()) > 0)
        r = periodSeries();
    else if (optPeriod[3]->isChecked() && !cboDay->currentText().isEmpty() && !cboWeekDay->currentText().isEmpty())
        r = monthSeries(); // a period rebuild would remove the weekday rows again, so only one of the two runs
    if (!r.date.isValid() || !r.rule.any())
        return std::nullopt;
    return r;
}

QString frmRecord::seriesNoun(bool plural) const
{
    if (m_mode == u"B")
        return plural ? QStringLiteral("bills") : QStringLiteral("bill");
    return plural ? QStringLiteral("appointments") : QStringLiteral("appointment");
}

QString frmRecord::seriesRows(const QList<series::SeriesRow>& rows) const
{
    return series::describeRows(seriesKind(), rows, [](QDate d) { return showDate(d); });
}

// "replaces <the rows as they stand> with <the rows as the save leaves them>": every row the save removes or changes,
// and every row it writes.
QString frmRecord::seriesReplacement(const series::SeriesPlan& plan) const
{
    QList<series::SeriesRow> before = plan.removed;
    QList<series::SeriesRow> after = plan.added;
    // A changed row stands in both lists: as it is in `before`, and with the written values laid
    // over a copy in `after`. One row removed, one changed and one added thus give two rows on
    // each side.
    for (const series::SeriesChange& c : plan.changed) {
        before << c.row;
        series::SeriesRow changed = c.row;
        for (auto it = c.written.cbegin(); it != c.written.cend(); ++it)
            changed.values.insert(it.key(), it.value());
        after << changed;
    }
    if (after.isEmpty())
        return QStringLiteral("deletes ") + seriesRows(before);
    if (before.isEmpty())
        return QStringLiteral("adds ") + seriesRows(after);
    return QStringLiteral("replaces ") + seriesRows(before) + QStringLiteral(" with ") + seriesRows(after);
}

// Gives the last date of the joined series before and after the save. With rows on 1 March, 1
// April and 1 May, a plan dated 15 March that removes 1 May and adds nothing gives {1 May, 1
// April}, and askAboutSeries warns that the series ends sooner.
std::pair<QDate, QDate> frmRecord::joinedEnds(const QList<series::SeriesRow>& joined, const series::SeriesPlan& plan)
{
    // `was` starts null, which sorts before any valid date, so the first row's date replaces it.
    // `will` starts at the plan's own date, since the saved entry belongs to the series too.
    QDate was, will = plan.date;
    QSet<qint64> removed;
    for (const series::SeriesRow& r : plan.removed)
        removed.insert(r.id);
    for (const series::SeriesRow& r : joined) {
        was = std::max(was, r.date);
        if (!removed.contains(r.id))
            will = std::max(will, r.date);
    }
    for (const series::SeriesRow& r : plan.added)
        will = std::max(will, r.date);
    for (const series::SeriesChange& c : plan.changed)
        will = std::max(will, c.row.date);
    return {was, will};
}

// Settles what a save does to the rest of the series, before anything is written. True lets the
// save go on, false stops it. The outcome is left in members: m_seriesPlan holds the plan the user
// accepted or that needed no question, and m_leftSeriesOn the date on which the row left its
// series.
bool frmRecord::askAboutSeries()
{
    // A plan left from an earlier call must not be taken for the answer to this one.
    m_seriesPlan.reset();
    const QDate stored = storedDate();
    const std::optional<QDate> date = dateIn(txtDate);
    const bool moved = storedRowHasRule() && date && stored.isValid() && *date != stored;
    // Set just for the call below: seriesRecord() copies this member into movedFrom. It is cleared
    // straight after, so records built later, as in CreateFutureDates, do not carry the old date.
    m_seriesMovedFrom = moved ? stored : QDate();
    std::optional<series::SeriesRecord> pending = seriesToSave();
    m_seriesMovedFrom = {};
    if (!pending) {
        // A row saved without its rule no longer repeats: it leaves its series, which keeps its other dates.
        if (storedRowHasRule())
            m_leftSeriesOn = stored;
        return true;
    }
    if (moved)
        pending->movedFrom = stored;
    // What the save does to other rows is worked out once, before anything is written, and asked about in words.
    auto db = dao::Engine::instance().openDatabase(data::appGlobals().DataPath);
    // `looked` carries the first failure through all the steps. Each step runs only while it is
    // good, so `db` is not used after a failed open, and a failure ends in the one refusal further
    // down.
    dao::Status looked = db.status();
    std::optional<series::OtherSeries> other;
    std::optional<series::SeriesPlan> plan;
    if (looked) {
        const dao::Result<std::optional<series::OtherSeries>> found = series::seriesSharingText(*db, *pending, today());
        looked = found.status();
        if (found)
            other = *found;
    }
    bool alone = false; // No to joining takes this entry alone out of its series
    if (looked && other) {
        // The join is planned on a copy. `pending` keeps its own key, so a No can still plan the
        // entry's own series from it.
        series::SeriesRecord joining = *pending;
        joining.joinKey = other->key;
        const dao::Result<series::SeriesPlan> joined = series::planSeries(*db, joining, today());
        // A row renamed onto the other's text while later rows of its own series follow: No keeps both series as
        // they are and takes the row out of its own. A series of the row alone (new, or a copy) stays apart.
        dao::Result<QList<series::SeriesRow>> ownLater =
            storedRowHasRule() ? series::laterOccurrences(*db, seriesKind(), pending->id, stored, today())
                               : dao::Result<QList<series::SeriesRow>>(QList<series::SeriesRow>());
        looked = !joined ? joined.status() : ownLater.status();
        if (looked) {
            alone = !ownLater->isEmpty();
            const QString no = alone
                                   ? QStringLiteral("No saves this entry only: it takes the new text and leaves its "
                                                    "series, and both series stay as they are.\nCancel saves nothing.")
                                   : QStringLiteral("No keeps the two series apart.\nCancel saves nothing.");
            // The headline names the first date the list below touches: a copy dated on changes the rows before it.
            QDate first = pending->date;
            for (const series::SeriesRow& r : joined->removed)
                first = std::min(first, r.date);
            for (const series::SeriesChange& c : joined->changed)
                first = std::min(first, c.row.date);
            const QString from = first < pending->date ? QStringLiteral("from %1 on").arg(showDate(first))
                                                       : QStringLiteral("from this %1 on").arg(seriesNoun(false));
            // A join that leaves the other series ending sooner says so: its last date is the user's to weigh.
            QString sooner;
            if (const auto [was, will] = joinedEnds(other->rows, *joined); will < was)
                sooner = QStringLiteral(" The series then ends on %1, not on %2.").arg(showDate(will), showDate(was));
            // The seven texts go in with a single arg() call, which fills all places in one pass.
            // Chained calls would also replace a "%2" that the user typed in the appointment's
            // text.
            const QString question =
                QStringLiteral("'%1' is already the text of another repeating series: %2.\nJoin it? Yes makes them "
                               "one series %3, as this %4 is: it %5.%6\n%7")
                    .arg(pending->text, seriesRows(other->rows), from, seriesNoun(false), seriesReplacement(*joined),
                         sooner, no);
            const std::optional<bool> join = askSeriesSave(question);
            if (!join)
                return false;
            if (*join) {
                m_seriesPlan = *joined;
                return true;
            }
        }
    }
    // Yes and Cancel have returned by now, so `alone` here means the user said No to the join
    // while later rows of the entry's own series exist. A No without such rows goes on to plan the
    // own series, which may bring a second question.
    if (looked && alone) {
        leaveSeriesAlone(stored);
        return true;
    }
    if (looked) {
        const dao::Result<series::SeriesPlan> own = series::planSeries(*db, *pending, today());
        looked = own.status();
        if (own)
            plan = *own;
    }
    if (!looked) {
        refuse(QStringLiteral("The repeating entries could not be read, so nothing was saved.\n%1")
                   .arg(looked.error().description));
        return false;
    }
    // A plan that needs no consent is kept without a question.
    if (!plan->asks()) {
        m_seriesPlan = plan;
        return true;
    }
    // Says what changed, and nothing that did not: a date only when the date changed.
    const QString head = moved ? QStringLiteral("This %1 repeats and its date has changed from %2 to %3.")
                                     .arg(seriesNoun(false), showDate(stored), showDate(*date))
                         : pending->rule != pending->storedRule && storedRowHasRule()
                             ? QStringLiteral("This %1 repeats and its repeat rule has changed.").arg(seriesNoun(false))
                         : plan->removed.isEmpty()
                             ? QStringLiteral("This %1 repeats, and later %2 of its series hold values of their own.")
                                   .arg(seriesNoun(false), seriesNoun(true))
                             : QStringLiteral("This %1 repeats, and its series has %2 on dates its rule does not give.")
                                   .arg(seriesNoun(false), seriesNoun(true));
    // arg() applies to this literal and not to `head`, because the member call binds tighter than
    // the plus. The dates and nouns in `head` are already filled in.
    const QString question = head + QStringLiteral("\nYes %1.\nNo saves this entry only: it leaves its series, and "
                                                   "the other %2 stay as they are.\nCancel saves nothing.")
                                        .arg(seriesReplacement(*plan), seriesNoun(true));
    const std::optional<bool> whole = askSeriesSave(question);
    if (!whole)
        return false;
    if (*whole) {
        m_seriesPlan = plan;
        return true;
    }
    // No: m_seriesPlan stays empty and the emptied rule boxes make this a save of a single entry.
    leaveSeriesAlone(stored);
    return true;
}

// Yes gives true, No gives false and Cancel gives no value, so callers must test for a value
// first. Cancel also sets m_saveCancelled. No is the default button.
std::optional<bool> frmRecord::askSeriesSave(const QString& question)
{
    // Escape and the question's close answer Cancel: the save is not made, and the editor stays as it was.
    const dialogs::Answer answer = dialogs::message(
        question, dialogs::Buttons::YesNoCancel | dialogs::Icon::Question | dialogs::DefaultButton::Second,
        QStringLiteral("Question?"));
    if (answer == dialogs::Answer::Cancel) {
        m_saveCancelled = true;
        return std::nullopt;
    }
    return answer == dialogs::Answer::Yes;
}

// Takes the date as an argument and tests the stored rule, so emptying the boxes below does not
// affect what is remembered. Once they are empty, seriesToSave() finds no rule.
void frmRecord::leaveSeriesAlone(QDate stored)
{
    // This entry alone leaves the series: its later saves must not rebuild the series from its new date, and the
    // series keeps its old date free.
    if (storedRowHasRule())
        m_leftSeriesOn = stored;
    txtPeriodMonth->setText(QStringLiteral("0"));
    txtPeriodDays->setText(QStringLiteral("0"));
    for (QComboBox* box : {cboDay, cboWeekDay, cboDays}) {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
    for (QRadioButton* option : optPeriod)
        option->setChecked(false);
    lblNextDate->clear();
    SetScheduler(false);
}

// Gathers the boxes and the stored row into one record, so that a plan can compare the two. `rule`
// is left unset: periodSeries and monthSeries each fill their own half. Without a stored row the
// stored fields keep their defaults.
series::SeriesRecord frmRecord::seriesRecord() const
{
    series::SeriesRecord r;
    r.kind = seriesKind();
    r.id = static_cast<qint64>(vb::Val(lblID2->text()));
    // An unreadable date becomes a null one; seriesToSave and writeSeries both turn such a record
    // away.
    r.date = dateIn(txtDate).value_or(QDate());
    r.movedFrom = m_seriesMovedFrom;
    r.text = seriesText();
    if (dtaData.hasRow()) {
        // The series as the table knows it: by the text the row had, whatever the box holds now.
        r.oldText = dtaData.storedValue(series::textFieldOf(r.kind)).toString();
        // A stored row without a rule, now given one, begins a series and does not continue one.
        r.startsSeries = !storedRowHasRule();
        r.storedDate = storedDate();
        const auto stored = [this](const char* field) { return dtaData.storedValue(QLatin1String(field)).toString(); };
        r.storedRule.periodDays = series::periodNumber(stored("PeriodDays"));
        r.storedRule.periodMonths = series::periodNumber(stored("PeriodMonth"));
        r.storedRule.weekNum = series::weekNumber(stored("WeekNum"));
        r.storedRule.weekDay = series::weekdayNumber(stored("WeekDay"));
    }
    if (dtaData.hasRow()) {
        const auto stored = [this](const char* field) { return dtaData.storedValue(QLatin1String(field)); };
        r.storedAppTime = stored("APPTIME").toString();
        r.storedAmount = stored("AMOUNT");
        r.storedFixedAmount = stored("FixedAmount").toBool();
        r.storedWebsite = stored("Website").toString();
        r.storedDeleteFlag = stored("Delete").toBool();
        // The weekday fields are kept as raw text besides the numbers in storedRule, matching the
        // two texts taken from the lists below.
        r.storedWeekNumText = stored("WeekNum").toString();
        r.storedWeekDayText = stored("WeekDay").toString();
    }
    r.weekNumText = cboDay->currentText();
    r.weekDayText = cboWeekDay->currentText();
    r.deleteFlag = chkDelete->isChecked();
    r.appTime = cboTime->currentText();
    r.amount = txtAmount->text();
    r.fixedAmount = chkFixedAmount->isChecked();
    r.website = txtWebsite->text();
    return r;
}

// Fills the period half of the rule and leaves the weekday half unset. Boxes "0" days and "3"
// months give a rule of 3 months.
series::SeriesRecord frmRecord::periodSeries() const
{
    series::SeriesRecord r = seriesRecord();
    r.rule.periodDays = series::periodNumber(txtPeriodDays->text());
    r.rule.periodMonths = series::periodNumber(txtPeriodMonth->text());
    return r;
}

// Fills the weekday half of the rule from the two lists and leaves the periods unset.
series::SeriesRecord frmRecord::monthSeries() const
{
    series::SeriesRecord r = seriesRecord();
    r.rule.weekNum = series::weekNumber(cboDay->currentText());
    r.rule.weekDay = series::weekdayNumber(cboWeekDay->currentText());
    return r;
}

void frmRecord::CreateFutureDates()
{
    writeSeries(periodSeries());
}

void frmRecord::CreateMonthDates()
{
    writeSeries(monthSeries());
}

// Rebuilds the stored series from `r`. A record without a date or a rule is passed over without a
// message.
void frmRecord::writeSeries(const series::SeriesRecord& r)
{
    if (!r.date.isValid() || !r.rule.any() || !hasSeries())
        return;
    // The database object lives inside the lambda, so it is gone before the cache is refreshed and
    // the navigator reads again.
    dao::Status s = [&]() -> dao::Status {
        auto db = dao::Engine::instance().openDatabase(data::appGlobals().DataPath);
        if (!db)
            return db.status();
        return series::rebuildSeries(*db, r, today());
    }();
    if (!s) {
        dialogs::message(QStringLiteral("The repeating entries could not be written; nothing of them was changed.\n%1")
                             .arg(s.error().description),
                         dialogs::Icon::Exclamation);
        return;
    }
    data::RefreshDbCache();
    // The rebuild may have replaced rows around the current one, so the place is found again by
    // key and not by position.
    rereadOn(r.id);
}

// Both results are dropped, so the navigator may end up on another row or none. A caller that
// depends on the row must check the key afterwards, as DeleteFutureDates does.
void frmRecord::rereadOn(qint64 id)
{
    // The navigator still lists rows the series replaced: read it again and stand on the saved row.
    (void)dtaData.refresh();
    (void)dtaData.moveToKey(id);
}

// Deletes the later occurrences and leaves the current row to the caller. True means the caller
// may go on to delete that row, which includes the case where there is no series or no row.
bool frmRecord::DeleteFutureDates()
{
    if (!hasSeries() || !dtaData.hasRow())
        return true;
    const qint64 id = static_cast<qint64>(vb::Val(lblID2->text()));
    int removed = 0;
    dao::Status s = [&]() -> dao::Status {
        auto db = dao::Engine::instance().openDatabase(data::appGlobals().DataPath);
        if (!db)
            return db.status();
        return series::deleteFutureOccurrences(*db, seriesKind(), id, storedDate(), today(), &removed);
    }();
    if (!s) {
        dialogs::message(
            QStringLiteral("The series could not be deleted; nothing was deleted.\n%1").arg(s.error().description),
            dialogs::Icon::Exclamation);
        return false;
    }
    data::RefreshDbCache();
    // With nothing removed the navigator's list is still right and keeps its place.
    if (removed > 0)
        rereadOn(id);
    // The last guard before the caller's own delete: if the reread did not come back to this row,
    // going on could delete a different one.
    return dtaData.hasRow() && dtaData.currentKey() == id;
}

// Asks how far a delete reaches. RowOnly sends the caller on to the plain delete, either because
// nothing repeats or because the later rows are already gone. ThisEntryOnly means the series goes
// on without this entry, and Cancelled means the row stays.
frmRecord::SeriesDelete frmRecord::deleteSeriesFirst()
{
    if (!hasSeries() || !storedRowHasRule())
        return SeriesDelete::RowOnly;
    const qint64 id = static_cast<qint64>(vb::Val(lblID2->text()));
    // The later rows are read before the question so that it can list them. If they can't be read,
    // nothing is asked and nothing is deleted.
    const dao::Result<QList<series::SeriesRow>> later = [&]() -> dao::Result<QList<series::SeriesRow>> {
        auto db = dao::Engine::instance().openDatabase(data::appGlobals().DataPath);
        if (!db)
            return db.error();
        return series::laterOccurrences(*db, seriesKind(), id, storedDate(), today());
    }();
    if (!later) {
        dialogs::message(
            QStringLiteral("The series could not be read; nothing was deleted.\n%1").arg(later.error().description),
            dialogs::Icon::Exclamation);
        return SeriesDelete::Cancelled;
    }
    const QString done = m_mode == u"B" ? QStringLiteral("paid") : QStringLiteral("met");
    // One arg() call fills both places of %2, so "paid" or "met" appears twice. The finished
    // sentence then becomes %2 of the question below.
    const QString yes =
        later->isEmpty()
            ? QStringLiteral("Yes deletes it and ends its series here: no later %1 is written for it.")
                  .arg(seriesNoun(false))
            : QStringLiteral("Yes deletes it and the later %1 of its series that are not yet %2: %3. Earlier and %2 "
                             "ones are kept.")
                  .arg(seriesNoun(true), done, seriesRows(*later));
    const dialogs::Answer answer =
        dialogs::message(QStringLiteral("This %1 repeats.\n%2\nNo deletes this entry only.\nCancel deletes nothing.")
                             .arg(seriesNoun(false), yes),
                         dialogs::Buttons::YesNoCancel | dialogs::Icon::Question | dialogs::DefaultButton::Second,
                         QStringLiteral("Question?"));
    if (answer == dialogs::Answer::Cancel)
        return SeriesDelete::Cancelled;
    if (answer == dialogs::Answer::No)
        return SeriesDelete::ThisEntryOnly;
    // A failed series delete counts as a cancel, so the current row is not deleted on its own
    // after the user asked for the whole series.
    return DeleteFutureDates() ? SeriesDelete::RowOnly : SeriesDelete::Cancelled;
}

// Takes the row with the shown ID out of its series on `date`. The date comes from the caller
// because the stored one may already have changed by then.
dao::Status frmRecord::skipStoredOccurrence(dao::Database& db, QDate date) const
{
    return series::leaveSeries(db, seriesKind(), static_cast<qint64>(vb::Val(lblID2->text())), date);
}

dao::Status frmRecord::keepDeletedOut(dao::Database& db) const
{
    // Under the row's own key: a row first taken out of its series would carry its rule without a key, and be keyed
    // anew as an earlier version's row.
    return data::leaveOutDeletedRow(db, tableName(), dtaData.currentKey());
}

} // namespace diary
