/*
 * Runs the notes book and the journal from one window class, the mode chosen by a constructor
 * flag. The date passes through a pair of methods: showDate fills the box from the row and
 * remembers the text, and storeDate, called as the navigator is about to write, stores it only if
 * that text has changed. In the journal, followEntry keeps a plain copy of the rich entry in the
 * display box, and storeDate writes that copy to NOTESDISPLAY. openNotes and openJournal create
 * the window and return a row ID.
 */
#include "books/frmNotes.h"

#include "books/BookForms.h"
#include "books/BookPrints.h"
#include "books/DefNotes.h"
#include "books/ProtectedBooks.h"
#include "common/FieldBinder.h"
#include "common/FormHelpers.h"
#include "common/RecordForms.h"
#include "common/frmCalendarDrop.h"
#include "data/Globals.h"
#include "platform/VbRuntime.h"
#include "print/reports/ReportEnv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace books {

namespace {

const QString kDate = QStringLiteral("DATE");

} // namespace

// Only the journal hands the base a protected file with its field names; the notes pass nothing
// there.
frmNotes::frmNotes(bool journal, QWidget* parent)
    : ProtectedBookForm(journal ? journalBook() : notesBook(),
                        journal
                            ? std::optional<ProtectedBook>(
                                  {data::DatabaseFile::Journal, QStringLiteral("journal"), {"NOTES", "NOTESDISPLAY"}})
                            : std::nullopt,
                        parent),
      m_journal(journal)
{
    if (journal)
        setWindowTitle(def().caption + data::appGlobals().UserName);
    if (auto* view = control<QPushButton>(QStringLiteral("cmdView"))) {
        // Removes the connections the base made from this button to the window, so a click does
        // nothing but print the entry.
        view->disconnect(this);
        connect(view, &QPushButton::clicked, this, [this] { PrintEntry(printing::defaultReportEnv()); });
    }
    if (auto* calendar = control<QPushButton>(QStringLiteral("cmdCalendar")))
        connect(calendar, &QPushButton::clicked, this, &frmNotes::pickDate);
    // After the engine's own handlers: the bound boxes are shown, and collected, first.
    connect(&navigator(), &common::DataControl::repositioned, this, [this] {
        showDate();
        followEntry();
    });
    connect(&navigator(), &common::DataControl::aboutToWrite, this, &frmNotes::storeDate);
    // A row the base showed before the connections above existed was not announced to this class,
    // so both steps run once by hand.
    showDate();
    followEntry();
}

// A new row starts with the present date and time. Only a note also gets the user's name.
void frmNotes::addNewRowValues(QList<std::pair<QString, QVariant>>& values) const
{
    values.append({kDate, QDateTime::currentDateTime()});
    if (!m_journal)
        values.append({QStringLiteral("NAME"), data::appGlobals().UserName});
}

void frmNotes::FormatDates()
{
    auto* date = control<QLineEdit>(QStringLiteral("txtDate"));
    if (!date)
        return;
    if (const std::optional<QDateTime> value = vb::CDate(date->text()))
        date->setText(vb::Format(*value, data::appGlobals().DateTimeFormat));
}

void frmNotes::showDate()
{
    auto* date = control<QLineEdit>(QStringLiteral("txtDate"));
    if (!date)
        return;
    // No row and a null date both lead to an empty box. The null test keeps an invalid date-time
    // out of the formatter.
    const QVariant value = navigator().hasRow() ? navigator().value(kDate) : QVariant();
    date->setText(value.isNull() ? QString() : vb::Format(value.toDateTime(), data::appGlobals().DateTimeFormat));
    m_shownDate = date->text();
}

void frmNotes::storeDate()
{
    auto* date = control<QLineEdit>(QStringLiteral("txtDate"));
    if (!date || !navigator().hasRow())
        return;
    // An untouched box writes no date. A format showing only hours and minutes would otherwise
    // turn a stored 10:15:42 into 10:15:00 on each save of other fields.
    if (date->text() != m_shownDate) {
        const QString text = date->text();
        // A box emptied by the user, or holding only blanks, stores a null date and is not treated
        // as a wrong entry.
        if (text.trimmed().isEmpty()) {
            navigator().setValue(kDate, QVariant());
        } else if (const std::optional<QDateTime> value = vb::CDate(text)) {
            navigator().setValue(kDate, *value);
        } else {
            // No date: nothing is written and the box is kept for mending, as every date box does.
            navigator().setValue(kDate, navigator().storedValue(kDate));
            // If this write has been refused already, no second refusal is raised.
            if (!navigator().entryRefused()) {
                const QString caption = common::entryCaption(*date, QStringLiteral("Date"));
                navigator().refuseWrite({{caption, text}});
                common::refuseEntry(*date, common::EntryKind::Date, caption, data::appGlobals().DateTimeFormat);
            }
        }
    }
    if (m_journal) {
        // The copy is refreshed before it is read, so NOTESDISPLAY matches the entry as it stands
        // at this write and not at the last time a row was shown.
        followEntry();
        if (const auto* display = control<QPlainTextEdit>(QStringLiteral("txtDisplayNotes")))
            navigator().setValue(QStringLiteral("NOTESDISPLAY"), display->toPlainText());
    }
}

void frmNotes::followEntry()
{
    if (!m_journal)
        return;
    auto* notes = control<QTextEdit>(QStringLiteral("txtNotes"));
    auto* display = control<QPlainTextEdit>(QStringLiteral("txtDisplayNotes"));
    if (!notes || !display)
        return;
    // The plain copy always follows the entry, so a blanked entry leaves no old text behind in the list.
    const QString plain = notes->toPlainText();
    // An entry made only of blanks and line breaks counts as empty. Other text is copied whole,
    // with its leading and trailing blanks.
    const QString copy = plain.trimmed().isEmpty() ? QString() : plain;
    // setPlainText resets the cursor and the undo history and signals a change, so it runs only
    // when the copy differs.
    if (display->toPlainText() != copy)
        display->setPlainText(copy);
    notes->setFontWeight(QFont::Normal);
}

void frmNotes::beforeSave()
{
    followEntry();
}

void frmNotes::pickDate()
{
    auto* date = control<QLineEdit>(QStringLiteral("txtDate"));
    if (!date)
        return;
    common::DateRequest request;
    request.code = QStringLiteral("X");
    request.text = date->text();
    // The picker's text goes into the box alone. The row receives it when storeDate finds it
    // different from m_shownDate.
    request.write = [date](const QString& text) { date->setText(text); };
    common::ShowDatePicker(request, this);
    FormatDates();
}

void frmNotes::PrintEntry(const printing::ReportEnv& env)
{
    const auto text = [this](const char* name) {
        return common::FieldBinder::controlValue(control(QLatin1String(name))).toString();
    };
    NotesEntryPrint entry;
    entry.journal = m_journal;
    entry.caption = windowTitle();
    entry.date = text("txtDate");
    entry.name = m_journal ? QString() : text("cboName");
    // For the journal this is the plain copy, so the rich formatting doesn't reach the page.
    entry.text = text("txtDisplayNotes");
    PrintNotesEntry(env, entry);
}

qint64 openNotes(const common::RecordFormContext& context, qint64 id)
{
    // The browser files the journal under this form and says which book it means in EditMode: a journal entry
    // must never be opened, or written, in the clear notes file.
    if (data::appGlobals().EditMode == u"J")
        return openJournal(context, id);
    frmNotes form(false, context.parent);
    // The form is a local and is destroyed on return, so showBookForm has to keep running until
    // the window is closed.
    return showBookForm(form, context, id);
}

qint64 openJournal(const common::RecordFormContext& context, qint64 id)
{
    // The file is tried before a window is built. When it doesn't open, the caller gets the
    // current record ID back unchanged.
    if (!protectedFileOpens(data::DatabaseFile::Journal, QStringLiteral("journal")))
        return data::appGlobals().CurrentRecordID;
    frmNotes form(true, context.parent);
    return showBookForm(form, context, id);
}

} // namespace books
