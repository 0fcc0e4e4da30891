/*
 * Builds and runs twelve rows of dates whose ticks stand for events in the diary. The name, date
 * and reason boxes are bound to contact fields, while the events ticks are unbound and set by
 * CheckContactEvents. Focus in a row or a click on its events tick goes through enterRow, which
 * stores m_row; the methods that add events or open the calendar read that row, so it must be set
 * first. A typed text that is no date leaves its tick waiting. Waiting ticks survive recomputing
 * until addWaitingEvents retries them, the user unticks them or another contact is shown.
 */
#include "contacts/ContactDatesPage.h"

#include "common/AlertSounds.h"
#include "common/EditableOnDemand.h"
#include "common/FieldBinder.h"
#include "common/FormHelpers.h"
#include "common/KeptAtStop.h"
#include "common/frmCalendarDrop.h"
#include "data/Globals.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

namespace contacts {

namespace {

// The row goes in parentheses after the name: "txtdob" and 0 give "txtdob(0)", the key under which
// the control is found.
QString indexed(const char* name, int row)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(row);
}

// Row 0 of a field list has its own name; rows 1-5 are numbered 2-6 or 1-6.
QString fieldOf(const char* first, const char* base, int row, int offset)
{
    // For the dates, row 0 gives "Birthday" and row 1 with offset 1 gives "DOB2". A null `first`
    // gives row 0 a numbered name as well.
    return row == 0 && first ? QString::fromLatin1(first) : QString::fromLatin1(base) + QString::number(row + offset);
}

// A date box with nothing typed in it.
bool blankDate(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Names reach the diary's queries; an apostrophe typed into them becomes a backquote.
void backquoteApostrophes(QLineEdit* box)
{
    // textEdited fires for the user's edits but not for setText, so the replacement below does not
    // call this handler again.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        if (!text.contains(u'\''))
            return;
        // setText moves the cursor to the end. One character replaces one character, so the old
        // position still fits the new text.
        const int cursor = box->cursorPosition();
        QString changed = text;
        box->setText(changed.replace(u'\'', u'`'));
        box->setCursorPosition(cursor);
    });
}

} // namespace

// Creates a control without a parent; adding it to a grid that belongs to a group box gives it its
// owner. The name is both object name and key in m_controls, so it has to be unique on the page or
// the later control would take the earlier one's place there.
template <typename T> T* ContactDatesPage::make(const QString& name, const QString& tip)
{
    auto* w = new T;
    w->setObjectName(name);
    if (!tip.isEmpty())
        w->setToolTip(tip);
    m_controls.insert(name, w);
    return w;
}

// The binder is kept by reference and has to outlive the page. The context's functions are called
// later, when an event or a check needs the contact's current values.
ContactDatesPage::ContactDatesPage(common::FieldBinder& binder, ContactDatesContext context, QWidget* parent)
    : QWidget(parent), m_binder(binder), m_context(std::move(context))
{
    setObjectName(QStringLiteral("panDates"));
    auto* layout = new QVBoxLayout(this);
    auto* birthdays = new QGroupBox(QStringLiteral(" Birthdays "));
    m_birthdayGrid = new QGridLayout(birthdays);
    buildBirthdays(*m_birthdayGrid);
    auto* anniversaries = new QGroupBox(QStringLiteral(" Anniversaries "));
    m_anniversaryGrid = new QGridLayout(anniversaries);
    buildAnniversaries(*m_anniversaryGrid);
    layout->addWidget(birthdays);
    layout->addWidget(anniversaries);
    layout->addStretch(1);
}

void ContactDatesPage::buildBirthdays(QGridLayout& grid)
{
    int column = 0;
    for (const char* heading : {"Other Names", "Surname", "Date", "Events", "Email", "Card"})
        grid.addWidget(new QLabel(QString::fromLatin1(heading)), 0, column++);
    // Read once while the page is built, so a later change of the setting does not reach these
    // boxes.
    const bool autoEmail = data::appGlobals().AutoEmail;
    for (int i = 0; i < kDateRows; ++i) {
        const QString nameTip = QStringLiteral(" Name whose Birthday is Recorded  ");
        m_otherName[i] = make<QLineEdit>(indexed("txtBirthdayOtherName", i), nameTip);
        m_surname[i] = make<QLineEdit>(indexed("txtBirthdaySurName", i),
                                       i == 0 ? QStringLiteral(" Lastname whose Birthday is Recorded  ") : nameTip);
        m_dob[i] = make<QLineEdit>(indexed("txtdob", i), {});
        m_eventsDob[i] =
            make<QCheckBox>(indexed("chkEventsDOB", i), QStringLiteral(" Add or Remove Birthday from Events "));
        m_autoEmail[i] = make<QCheckBox>(indexed("chkAutoEmail", i),
                                         QStringLiteral(" Ticking will auto generate an email for this occasion "));
        m_autoCard[i] =
            make<QCheckBox>(indexed("chkAutoCard", i), QStringLiteral(" Ticking will auto prompt to purchase a card "));
        m_autoEmail[i]->setEnabled(autoEmail);
        m_binder.bind(m_otherName[i], fieldOf("DOBOTHERNAME", "DOBOTHERNAME", i, 1));
        m_binder.bind(m_surname[i], fieldOf("DOBSURNAME", "DOBSURNAME", i, 1));
        m_binder.bind(m_dob[i], fieldOf("Birthday", "DOB", i, 1));
        // Number and word change places between the two fields: row 0 binds to "DOB1EMAIL" and
        // "DOBCARD1".
        m_binder.bind(m_autoEmail[i], QStringLiteral("DOB%1EMAIL").arg(i + 1));
        m_binder.bind(m_autoCard[i], QStringLiteral("DOBCARD%1").arg(i + 1));
        column = 0;
        // The heading labels fill grid row 0, so date row i stands in grid row i + 1.
        for (QWidget* w : std::initializer_list<QWidget*>{m_otherName[i], m_surname[i], m_dob[i], m_eventsDob[i],
                                                          m_autoEmail[i], m_autoCard[i]})
            grid.addWidget(w, i + 1, column++);
        for (QLineEdit* box : {m_otherName[i], m_surname[i], m_dob[i]})
            box->installEventFilter(this);
        backquoteApostrophes(m_otherName[i]);
        backquoteApostrophes(m_surname[i]);
        // Ticks act on a click by mouse or keyboard, so the diary follows what the box shows.
        connect(m_eventsDob[i], &QCheckBox::clicked, this, [this, i] { birthdayTicked(i); });
        // An automatic e-mail needs a date that can be read; without one the tick is taken back at
        // once. setChecked does not emit clicked, so this does not run twice.
        connect(m_autoEmail[i], &QCheckBox::clicked, this, [this, i](bool on) {
            if (on && !holdsDate(*m_dob[i]))
                m_autoEmail[i]->setChecked(false);
        });
        // The card depends on the surname instead of the date: a tick beside a blank surname is
        // taken back.
        connect(m_autoCard[i], &QCheckBox::clicked, this, [this, i](bool on) {
            if (on && m_surname[i]->text().trimmed().isEmpty())
                m_autoCard[i]->setChecked(false);
        });
    }
    m_calendar = make<QPushButton>(QStringLiteral("cmdCalendar"), QStringLiteral(" Display Calendar "));
    m_calendar->setText(QStringLiteral("..."));
    m_calendar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // After the last row `column` is 6, one past the six controls. enterRow uses the same number
    // when it moves the button, so a new column has to be counted in both places.
    grid.addWidget(m_calendar, 1, column);
    connect(m_calendar, &QPushButton::clicked, this, [this] { showCalendar(false); });
}

void ContactDatesPage::buildAnniversaries(QGridLayout& grid)
{
    int column = 0;
    for (const char* heading : {"Name", "Reason", "Date", "Events"})
        grid.addWidget(new QLabel(QString::fromLatin1(heading)), 0, column++);
    for (int i = 0; i < kDateRows; ++i) {
        m_annivName[i] = make<QLineEdit>(indexed("txtAnnivSurName", i),
                                         i == 0 ? QStringLiteral(" Lastname whom Anniversary applies to ")
                                                : QStringLiteral(" Name whom Anniversary applies to "));
        m_reason[i] = make<QComboBox>(indexed("cboAnniversary", i), QStringLiteral(" Anniversary Category "));
        common::makeEditableOnDemand(*m_reason[i]);
        // A reason typed by hand stays the box's text without becoming an entry of its list.
        m_reason[i]->setInsertPolicy(QComboBox::NoInsert);
        m_reason[i]->setMinimumContentsLength(12);
        m_annivDate[i] = make<QLineEdit>(indexed("txtAnniversaryDate", i), QStringLiteral(" Anniversary Date "));
        m_eventsAnn[i] =
            make<QCheckBox>(indexed("chkEventsAnn", i), QStringLiteral(" Add or Remove This Anniversary from Events "));
        m_binder.bind(m_annivName[i], QStringLiteral("ANNIVERSARYNAME%1").arg(i + 1));
        m_binder.bind(m_reason[i], QStringLiteral("ANNIVERSARYREASON%1").arg(i + 1));
        m_binder.bind(m_annivDate[i], QStringLiteral("ANNIVERSARYDATE%1").arg(i + 1));
        column = 0;
        for (QWidget* w : std::initializer_list<QWidget*>{m_annivName[i], m_reason[i], m_annivDate[i], m_eventsAnn[i]})
            grid.addWidget(w, i + 1, column++);
        m_annivName[i]->installEventFilter(this);
        m_annivDate[i]->installEventFilter(this);
        // The combo's inner line edit is what gets the filter, so it has to exist by now;
        // eventFilter compares against this same object.
        m_reason[i]->lineEdit()->installEventFilter(this);
        backquoteApostrophes(m_annivName[i]);
        connect(m_eventsAnn[i], &QCheckBox::clicked, this, [this, i] { anniversaryTicked(i); });
    }
    m_annivCalendar = make<QPushButton>(QStringLiteral("cmdAnnivCal"), QStringLiteral(" Display Calendar "));
    m_annivCalendar->setText(QStringLiteral("..."));
    m_annivCalendar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Four controls precede the button here, which makes its column 4, as enterRow expects for
    // anniversaries.
    grid.addWidget(m_annivCalendar, 1, column);
    connect(m_annivCalendar, &QPushButton::clicked, this, [this] { showCalendar(true); });
}

// ---- Rows ----

BirthdayRow ContactDatesPage::birthday(int row) const
{
    // The texts are matched to the row's members by position, so their order here has to follow
    // that of BirthdayRow.
    return {m_otherName[row]->text(), m_surname[row]->text(), m_dob[row]->text()};
}

AnniversaryRow ContactDatesPage::anniversary(int row) const
{
    return {m_annivName[row]->text(), m_reason[row]->currentText(), m_annivDate[row]->text()};
}

bool ContactDatesPage::holdsDate(const QLineEdit& box) const
{
    return readContactDate(box.text(), data::appGlobals().DateDisplay).has_value();
}

// Remembers the row and moves that group's calendar button beside it: birthday row 2 puts the
// button in grid row 3, column 6. Both groups share m_row, while the other group's button stays
// where it was.
void ContactDatesPage::enterRow(int row, bool anniversary)
{
    m_row = row;
    QGridLayout* grid = anniversary ? m_anniversaryGrid : m_birthdayGrid;
    QPushButton* button = anniversary ? m_annivCalendar : m_calendar;
    const int column = anniversary ? 4 : 6;
    grid->removeWidget(button);
    grid->addWidget(button, row + 1, column);
}

bool ContactDatesPage::eventFilter(QObject* watched, QEvent* event)
{
    // Gives the row of the watched box in one array of controls, or -1 when it is not among them.
    const auto find = [watched](const auto& boxes) {
        for (int i = 0; i < kDateRows; ++i) {
            if (boxes[i] == watched)
                return i;
        }
        return -1;
    };
    // The reasons need their own search because the array holds the combos, while the filter
    // watches their line edits.
    const auto findReason = [this](const QObject* w) {
        for (int i = 0; i < kDateRows; ++i) {
            if (m_reason[i]->lineEdit() == w)
                return i;
        }
        return -1;
    };
    if (event->type() == QEvent::FocusIn) {
        if (const int i = find(m_dob); i >= 0) {
            enterRow(i, false);
            // The tooltip is worked out on entry, so it fits the date as it stands then; the age
            // in it would go stale if it were set once.
            if (auto date = readContactDate(m_dob[i]->text(), data::appGlobals().DateDisplay))
                m_dob[i]->setToolTip(starSignAndAge(*date));
        } else if (const int o = std::max(find(m_otherName), find(m_surname)); o >= 0) {
            enterRow(o, false);
        } else if (const int a = find(m_annivName); a >= 0) {
            enterRow(a, true);
            CheckContactEvents();
        } else if (const int d = std::max(find(m_annivDate), findReason(watched)); d >= 0) {
            enterRow(d, true);
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (const int o = find(m_otherName); o >= 0) {
            // Row 0 alone copies the contact's own name; a double click in the other rows just
            // recomputes the ticks.
            if (o == 0)
                m_otherName[0]->setText(m_context.firstName());
            CheckContactEvents();
        } else if (const int s = find(m_surname); s >= 0) {
            if (s == 0)
                m_surname[0]->setText(m_context.surname());
            CheckContactEvents();
        }
    }
    // Nothing is swallowed above: the base class decides the result, so the boxes still get their
    // focus and double clicks.
    return QWidget::eventFilter(watched, event);
}

// ---- Ticks and events ----

void ContactDatesPage::birthdayTicked(int row)
{
    // Has to come before AddBirthdayEvents, which takes its row from m_row and not from an
    // argument.
    enterRow(row, false);
    const BirthdayRow b = birthday(row);
    // A row with no name and no readable date has nothing to add or delete, so the tick is undone.
    // One filled part is enough to go on, and AddBirthdayEvents then points to what is missing.
    if (b.otherName.trimmed().isEmpty() && b.surname.trimmed().isEmpty() && !holdsDate(*m_dob[row])) {
        m_eventsDob[row]->setChecked(false);
        return;
    }
    if (m_eventsDob[row]->isChecked()) {
        AddBirthdayEvents();
    } else {
        // Cleared before the ticks are recomputed; a flag left set would tick the box again
        // although the user has just unticked it.
        m_dobWaiting[row] = false;
        // The event is looked for by the texts the row holds now, names and date together.
        if (const dao::Status deleted = DeleteBirthdayEvents(data::appGlobals().DataPath, b); !deleted.ok())
            qWarning("contacts: %s", qPrintable(deleted.error().description));
        m_autoEmail[row]->setChecked(false);
    }
    CheckContactEvents();
}

void ContactDatesPage::anniversaryTicked(int row)
{
    enterRow(row, true);
    if (m_annivName[row]->text().trimmed().isEmpty()) {
        m_eventsAnn[row]->setChecked(false);
        return;
    }
    // Unticking ends the wait, while ticking leaves the flag as it was; AddAnniversaryEvents sets
    // it if the date is refused.
    m_annivWaiting[row] = m_annivWaiting[row] && m_eventsAnn[row]->isChecked();
    if (m_eventsAnn[row]->isChecked()) {
        AddAnniversaryEvents();
    } else if (const dao::Status deleted = DeleteAnniversaryEvents(data::appGlobals().DataPath, anniversary(row));
               !deleted.ok()) {
        qWarning("contacts: %s", qPrintable(deleted.error().description));
    }
    CheckContactEvents();
}

// Marks the row as waiting before CheckContactEvents runs at the end. In the other order the tick
// would be cleared, since the diary has no event for it yet.
void ContactDatesPage::refuseDate(QLineEdit& box, const QString& caption)
{
    // The tick waits for the date to be mended, as the user set it.
    for (int i = 0; i < kDateRows; ++i) {
        // The comparison is true for the refused box alone; the "or" keeps rows that were waiting
        // already.
        m_dobWaiting[i] = m_dobWaiting[i] || &box == m_dob[i];
        m_annivWaiting[i] = m_annivWaiting[i] || &box == m_annivDate[i];
    }
    // Ties the waiting flags to this contact, so that CheckContactEvents can drop them once
    // another one is shown. Without a source for the id both places use 0.
    m_waitingContact = m_context.contactId ? m_context.contactId() : 0;
    const data::AppGlobals& g = data::appGlobals();
    common::refuseEntry(box, common::EntryKind::Date, caption,
                        g.DateDisplay.isEmpty() ? g.ShortDateFormat : g.DateDisplay);
    CheckContactEvents();
}

// Goes through all rows, birthday before anniversary in each, and collects every refused text, but
// tells the user of the first one only. With faulty texts in Anniversary 1 and Birthday 2 the
// message names Anniversary 1. Either list may be null when the caller does not want it.
bool ContactDatesPage::checkDates(QStringList* fields, bool tell, QList<common::KeptValue>* typed)
{
    const data::AppGlobals& g = data::appGlobals();
    QLineEdit* first = nullptr;
    QString caption;
    for (int i = 0; i < kDateRows; ++i) {
        for (QLineEdit* box : {m_dob[i], m_annivDate[i]}) {
            // What was stored before stays as it is; only a typed text is refused.
            if (!m_binder.changed(box) || blankDate(box->text()) || readContactDate(box->text(), g.DateDisplay))
                continue;
            const QString boxCaption =
                (box == m_dob[i] ? QStringLiteral("Birthday %1") : QStringLiteral("Anniversary %1")).arg(i + 1);
            if (fields)
                *fields << m_binder.fieldOf(box);
            if (typed)
                typed->append({boxCaption, box->text()});
            if (!first) {
                first = box;
                caption = boxCaption;
            }
        }
    }
    if (!first)
        return true;
    if (tell)
        common::refuseEntry(*first, common::EntryKind::Date, caption,
                            g.DateDisplay.isEmpty() ? g.ShortDateFormat : g.DateDisplay);
    return false;
}

// Recomputing the ticks last takes back the tick the user has just set, unless the diary holds the
// event or the row is waiting.
void ContactDatesPage::refused(QWidget* box)
{
    QApplication::beep();
    box->setFocus();
    CheckContactEvents();
}

void ContactDatesPage::added()
{
    if (data::appGlobals().PlaySound)
        common::PlayAlertSound(6);
    CheckContactEvents();
}

void ContactDatesPage::AddBirthdayEvents()
{
    // Copied at the start because moving the focus can run enterRow, which writes m_row.
    const int r = m_row;
    const data::AppGlobals& g = data::appGlobals();
    const BirthdayRow row = birthday(r);
    switch (missingBirthdayBox(row, g.DateDisplay)) {
    case MissingBox::Date:
        // A text that is no date and an empty box part here: the first is refused with a message
        // and its tick waits, the second just beeps and takes the focus. Row 2 is named "Birthday
        // 3" in the message.
        if (!blankDate(m_dob[r]->text()))
            return refuseDate(*m_dob[r], QStringLiteral("Birthday %1").arg(r + 1));
        return refused(m_dob[r]);
    case MissingBox::Surname:
        return refused(m_surname[r]);
    case MissingBox::OtherName:
        return refused(m_otherName[r]);
    case MissingBox::None:
        break;
    }
    BirthdayExtras extras;
    // contactId is called without a test here, as are the two functions below, so the context has
    // to supply them before an event can be added.
    extras.contactId = m_context.contactId();
    extras.pictureFile = m_context.pictureFile();
    extras.emailAddress = m_context.emailAddress();
    extras.email = m_autoEmail[r]->isChecked();
    extras.birthdayFormat = g.BirthdayFormat;
    if (auto written = AddBirthdayEvent(g.DataPath, row, extras, g.DateDisplay); !written)
        qWarning("contacts: %s", qPrintable(written.error().description));
    added();
}

void ContactDatesPage::AddAnniversaryEvents()
{
    const int r = m_row;
    const data::AppGlobals& g = data::appGlobals();
    const AnniversaryRow row = anniversary(r);
    switch (missingAnniversaryBox(row, g.DateDisplay)) {
    case MissingBox::Date:
        if (!blankDate(m_annivDate[r]->text()))
            return refuseDate(*m_annivDate[r], QStringLiteral("Anniversary %1").arg(r + 1));
        return refused(m_annivDate[r]);
    // For an anniversary the Surname result stands for the reason box and OtherName for the name
    // box.
    case MissingBox::Surname:
        return refused(m_reason[r]);
    case MissingBox::OtherName:
        return refused(m_annivName[r]);
    case MissingBox::None:
        break;
    }
    if (auto written = AddAnniversaryEvent(g.DataPath, row, m_context.contactId(), g.DateDisplay); !written)
        qWarning("contacts: %s", qPrintable(written.error().description));
    added();
}

// Asks the diary about all twelve rows as they read on the page, saved or not, and sets each tick
// from the answer. setChecked does not emit clicked, so no event is added or deleted by this.
void ContactDatesPage::CheckContactEvents()
{
    std::array<BirthdayRow, kDateRows> births;
    std::array<AnniversaryRow, kDateRows> annivs;
    for (int i = 0; i < kDateRows; ++i) {
        births[i] = birthday(i);
        annivs[i] = anniversary(i);
    }
    // The namespace is needed: the member of the same name would hide the free function.
    const auto ticks =
        contacts::CheckContactEvents(data::appGlobals().DataPath, births, annivs, data::appGlobals().DateDisplay);
    if (!ticks)
        qWarning("contacts: %s", qPrintable(ticks.error().description));
    // When the diary can't be read, a default EventTicks takes the place of the answer, and the
    // waiting rows are still added to it.
    const EventTicks shown = ticks.valueOr(EventTicks{});
    // Has to precede the loop below, or a tick waiting for the former contact would show on the
    // new one.
    if (m_waitingContact != (m_context.contactId ? m_context.contactId() : 0)) {
        m_dobWaiting.fill(false);
        m_annivWaiting.fill(false);
    }
    for (int i = 0; i < kDateRows; ++i) {
        m_eventsDob[i]->setChecked(shown.birthdays[i] || m_dobWaiting[i]);
        m_eventsAnn[i]->setChecked(shown.anniversaries[i] || m_annivWaiting[i]);
    }
}

void ContactDatesPage::addWaitingEvents()
{
    const int remembered = m_row;
    for (int i = 0; i < kDateRows; ++i) {
        for (const bool anniversary : {false, true}) {
            bool& waiting = anniversary ? m_annivWaiting[i] : m_dobWaiting[i];
            // The flag is cleared before the attempt, so that refuseDate can set it again when the
            // date is still no date. Clearing it afterwards would lose that.
            if (!std::exchange(waiting, false))
                continue;
            // The two methods read m_row, so it is lent to them for each waiting row and put back
            // after the loop.
            m_row = i;
            if (anniversary)
                AddAnniversaryEvents();
            else
                AddBirthdayEvents();
        }
    }
    m_row = remembered;
    CheckContactEvents();
}

void ContactDatesPage::FormatDates()
{
    const data::AppGlobals& g = data::appGlobals();
    // Without a format of the user's or the locale's the texts stay as typed: the platform's short form could
    // drop the century.
    const QString format = g.DateDisplay.isEmpty() ? g.ShortDateFormat : g.DateDisplay;
    for (int i = 0; i < kDateRows && !format.isEmpty(); ++i) {
        for (QLineEdit* box : {m_dob[i], m_annivDate[i]}) {
            // Texts that can't be read as dates are passed over and stay as the user typed them.
            if (auto date = readContactDate(box->text(), g.DateDisplay)) {
                const QString stored = storedContactDate(*date, format, g.ShortDateFormat);
                // A box already in the right form is left untouched, so a second run changes
                // nothing.
                if (stored != box->text())
                    box->setText(stored);
            }
        }
    }
    // The diary is read only when the tab is in front; without a `shown` function the ticks are
    // left alone.
    if (m_context.shown && m_context.shown())
        CheckContactEvents();
}

void ContactDatesPage::showCalendar(bool anniversary)
{
    const int r = m_row;
    QLineEdit* box = anniversary ? m_annivDate[r] : m_dob[r];
    common::DateRequest request;
    // The code joins the group's letter and the row counted from 0: anniversary row 2 gives "A2",
    // birthday row 2 gives "B2".
    request.code = (anniversary ? QStringLiteral("A") : QStringLiteral("B")) + QString::number(r);
    request.text = box->text();
    request.write = [box](const QString& text) { box->setText(text); };
    // The codes of these rows open the picker below the row: it is placed from the tab strip's top.
    const QWidget* strip = this;
    // Climbs from the page through its parents to the nearest tab widget; if there is none,
    // `strip` ends as null and the window serves as anchor.
    while (strip && !qobject_cast<const QTabWidget*>(strip))
        strip = strip->parentWidget();
    request.anchorTopTwips = common::anchorTopTwips(strip ? *strip : *window());
    common::ShowDatePicker(request, window());
    // Runs once ShowDatePicker has returned, so a date written by then takes the display format
    // and the ticks follow it.
    FormatDates();
}

} // namespace contacts
