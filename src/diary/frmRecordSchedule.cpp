// The editor's schedule panel and the series of a repeating appointment or bill.
#include "common/DisplayDate.h"
#include "data/Globals.h"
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

namespace diary {

namespace {

QString showDate(QDate date)
{
    return common::displayDate(date, data::appGlobals().DateDisplay);
}

} // namespace

void frmRecord::connectSchedulePanel()
{
    for (std::size_t i = 0; i < optPeriod.size(); ++i) {
        optPeriod[i]->installEventFilter(this);
        connect(optPeriod[i], &QRadioButton::clicked, this, [this, i] { optPeriod_Click(static_cast<int>(i)); });
    }
    connect(cboDays, &QComboBox::editTextChanged, this, [this] { cboDays_Change(); });
    connect(cboDays, &QComboBox::activated, this, [this] { cboDays_Click(); });
    connect(txtPeriodDays, &QLineEdit::textEdited, this, [this] { txtPeriodMonth->setText(QStringLiteral("0")); });
    connect(txtPeriodMonth, &QLineEdit::textEdited, this, [this] { txtPeriodDays->setText(QStringLiteral("0")); });
    connect(cmdApply, &QPushButton::clicked, this, &frmRecord::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRecord::cmdCancel_Click);
}

void frmRecord::optPeriod_MouseUp()
{
    for (QComboBox* box : {cboDay, cboWeekDay, cboDays})
        box->setEditText(QString());
}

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
        next = date->addMonths(1);
        break;
    case 1:
        next = date->addMonths(3);
        break;
    case 2:
        next = date->addMonths(12);
        break;
    case 4:
        next = date->addDays(static_cast<qint64>(vb::Val(cboDays->currentText())));
        break;
    default:
        break;
    }
    if (next && next->isValid())
        lblNextDate->setText(showDate(*next));
}

void frmRecord::cboDays_Change()
{
    if (vb::Val(cboDays->currentText()) != 0)
        cboDays_Click();
}

void frmRecord::cboDays_Click()
{
    const std::optional<QDate> date = dateIn(txtDate);
    const double days = vb::Val(cboDays->currentText());
    if (!date || days > 100000 || days < -100000)
        return;
    if (const QDate next = date->addDays(static_cast<qint64>(days)); next.isValid())
        lblNextDate->setText(showDate(next));
}

void frmRecord::cmdApply_Click()
{
    int k = 0;
    for (std::size_t i = 0; i < optPeriod.size(); ++i) {
        if (optPeriod[i]->isChecked()) {
            k = static_cast<int>(i);
            break;
        }
    }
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

series::Kind frmRecord::seriesKind() const
{
    return m_mode == u"B" ? series::Kind::Bill : series::Kind::Appointment;
}

QString frmRecord::seriesText() const
{
    return (m_mode == u"B" ? txtBill : txtAppointment)->toPlainText();
}

bool frmRecord::storedRowHasRule() const
{
    if (!dtaData.hasRow())
        return false;
    const auto text = [this](const char* field) { return dtaData.storedValue(QLatin1String(field)).toString(); };
    return dtaData.storedValue(QStringLiteral("PeriodMonth")).toInt() != 0 ||
           dtaData.storedValue(QStringLiteral("PeriodDays")).toInt() != 0 || !vb::Trim(text("WeekNum")).isEmpty() ||
           !vb::Trim(text("WeekDay")).isEmpty();
}

QDate frmRecord::storedDate() const
{
    return dtaData.hasRow() ? dtaData.storedValue(QStringLiteral("DATE")).toDateTime().date() : QDate();
}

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

QDate frmRecord::askHowSeriesMoves()
{
    const QDate stored = storedDate();
    const std::optional<QDate> date = dateIn(txtDate);
    const bool moved = storedRowHasRule() && date && stored.isValid() && *date != stored;
    const qint64 id = static_cast<qint64>(vb::Val(lblID2->text()));
    // Asked when the series moves with a new date, or when the save would replace or double open rows of its text
    // that are not the row's own later occurrences: a copy's original series, a series of the text it is renamed
    // to, occurrences moved on their own. A failed look asks too: nothing moves without a word.
    m_seriesMovedFrom = moved ? stored : QDate();
    const std::optional<series::SeriesRecord> pending = seriesToSave();
    const bool ask = [&] {
        auto db = dao::Engine::instance().openDatabase(data::appGlobals().DataPath);
        if (!db)
            return moved || pending.has_value();
        if (moved) {
            const dao::Result<bool> others = series::hasOtherOccurrences(
                *db, seriesKind(), id, dtaData.storedValue(series::textFieldOf(seriesKind())).toString());
            if (!others.ok() || *others)
                return true;
        }
        if (!pending)
            return false;
        const dao::Result<bool> meets = series::meetsOtherRows(*db, *pending, today());
        return !meets.ok() || *meets;
    }();
    m_seriesMovedFrom = {};
    if (!ask)
        return moved ? stored : QDate();
    const dialogs::Answer answer = dialogs::message(
        QStringLiteral("This entry repeats and its date has changed.\nMove its whole series with it (the later "
                       "entries that are not yet %1; earlier ones are kept)?\nYes: the whole series   No: this "
                       "entry only")
            .arg(m_mode == u"B" ? QStringLiteral("paid") : QStringLiteral("met")),
        dialogs::Buttons::YesNo | dialogs::Icon::Question | dialogs::DefaultButton::Second,
        QStringLiteral("Question?"));
    if (answer == dialogs::Answer::Yes) {
        m_seriesTakeOver = true;
        return moved ? stored : QDate();
    }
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
    return {};
}

series::SeriesRecord frmRecord::seriesRecord() const
{
    series::SeriesRecord r;
    r.kind = seriesKind();
    r.id = static_cast<qint64>(vb::Val(lblID2->text()));
    r.date = dateIn(txtDate).value_or(QDate());
    r.movedFrom = m_seriesMovedFrom;
    r.text = seriesText();
    if (dtaData.hasRow()) {
        // The series as the table knows it: by the text the row had, whatever the box holds now.
        r.oldText = dtaData.storedValue(series::textFieldOf(r.kind)).toString();
        r.startsSeries = !storedRowHasRule();
        r.storedDate = storedDate();
        const auto stored = [this](const char* field) { return dtaData.storedValue(QLatin1String(field)).toString(); };
        r.storedRule.periodDays = series::periodNumber(stored("PeriodDays"));
        r.storedRule.periodMonths = series::periodNumber(stored("PeriodMonth"));
        r.storedRule.weekNum = series::weekNumber(stored("WeekNum"));
        r.storedRule.weekDay = series::weekdayNumber(stored("WeekDay"));
    }
    r.takeOver = m_seriesTakeOver;
    r.weekNumText = cboDay->currentText();
    r.weekDayText = cboWeekDay->currentText();
    r.deleteFlag = chkDelete->isChecked();
    r.appTime = cboTime->currentText();
    r.amount = txtAmount->text();
    r.fixedAmount = chkFixedAmount->isChecked();
    r.website = txtWebsite->text();
    return r;
}

series::SeriesRecord frmRecord::periodSeries() const
{
    series::SeriesRecord r = seriesRecord();
    r.rule.periodDays = series::periodNumber(txtPeriodDays->text());
    r.rule.periodMonths = series::periodNumber(txtPeriodMonth->text());
    return r;
}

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

void frmRecord::writeSeries(const series::SeriesRecord& r)
{
    if (!r.date.isValid() || !r.rule.any() || !hasSeries())
        return;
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
    rereadOn(r.id);
}

void frmRecord::rereadOn(qint64 id)
{
    // The navigator still lists rows the series replaced: read it again and stand on the saved row.
    (void)dtaData.refresh();
    (void)dtaData.moveToKey(id);
}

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
        return series::deleteFutureOccurrences(*db, seriesKind(), id,
                                               dtaData.storedValue(series::textFieldOf(seriesKind())).toString(),
                                               storedDate(), today(), &removed);
    }();
    if (!s) {
        dialogs::message(
            QStringLiteral("The series could not be deleted; nothing was deleted.\n%1").arg(s.error().description),
            dialogs::Icon::Exclamation);
        return false;
    }
    data::RefreshDbCache();
    if (removed > 0)
        rereadOn(id);
    return dtaData.hasRow() && dtaData.currentKey() == id;
}

frmRecord::SeriesDelete frmRecord::deleteSeriesFirst()
{
    if (!hasSeries() || !storedRowHasRule())
        return SeriesDelete::RowOnly;
    const dialogs::Answer answer = dialogs::message(
        QStringLiteral("This entry repeats.\nDelete its whole series (the later entries that are not yet %1; "
                       "earlier ones are kept)?\nYes: the whole series   No: this entry only")
            .arg(m_mode == u"B" ? QStringLiteral("paid") : QStringLiteral("met")),
        dialogs::Buttons::YesNoCancel | dialogs::Icon::Question | dialogs::DefaultButton::Second,
        QStringLiteral("Question?"));
    if (answer == dialogs::Answer::Cancel)
        return SeriesDelete::Cancelled;
    if (answer == dialogs::Answer::No)
        return SeriesDelete::ThisEntryOnly;
    return DeleteFutureDates() ? SeriesDelete::RowOnly : SeriesDelete::Cancelled;
}

dao::Status frmRecord::skipStoredOccurrence(dao::Database& db, QDate date) const
{
    return series::skipOccurrence(db, seriesKind(), dtaData.storedValue(series::textFieldOf(seriesKind())).toString(),
                                  date);
}

} // namespace diary
