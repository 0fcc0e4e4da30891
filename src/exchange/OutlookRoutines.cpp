/*
 * Connects the transfer window to the contacts, tasks and calendar exchange: fills the window's
 * list from the address book folder or the contact book, reads the check marks back and reports
 * the outcome. A set of routines is registered for each category, and a preview leaves its cells
 * in the OutlookState that the matching run reads, so a run has rows to work on only after a
 * preview has filled them. List rows count from 1 while the row indexes in previews and results
 * count from 0, hence the i + 1 steps. The column-header functions at the end read the window's
 * list directly and use no such state.
 */
#include "exchange/OutlookRoutines.h"

#include "common/AlertSounds.h"
#include "common/BusyProgress.h"
#include "common/DbValues.h"
#include "common/LinkedCards.h"
#include "common/OutlookHelpers.h"
#include "common/SettingsFile.h"
#include "data/Globals.h"
#include "exchange/OutlookExchange.h"
#include "exchange/PreviewList.h"
#include "exchange/TransferCategories.h"
#include "exchange/frmImportEvents.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "platform/pim/DeletedCards.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QSet>
#include <QTableView>
#include <QToolButton>
#include <memory>

namespace exchange {

namespace {

namespace ol = outlook;

const QString kCalendar = QStringLiteral("Outlook - Calendar");
const QString kUpdateErrorTitle = QStringLiteral("Zelto Reminder - address book update error");

// What a preview hands to the run that follows it. The contacts and tasks routines hold it by
// shared pointer, so it outlives the function that installs them.
struct OutlookState
{
    // Replaced as a whole by fillRows; a row's key in the list is its index here. Removing or
    // moving an entry after the fill would pair the list's rows with the wrong cells.
    QList<QStringList> rows; // the cells behind the list's rows, by the row's key
};

// Built from the global settings at each call, so a preview and the import after it each use the
// settings in force at that moment.
ol::RuleSettings ruleSettings()
{
    const data::AppGlobals& g = data::appGlobals();
    // The values are given by position, so their order has to match the order of the fields in
    // RuleSettings.
    return ol::RuleSettings{g.ShortDateFormat, g.ContactsUpperCase, g.DateDisplay,
                            common::OutlookStore(g.IniPath).root()};
}

// Turns the window's busy indicator into the callback the exchange functions expect. The indicator
// is fetched once, when the callback is made, and without one the percentages are dropped.
ol::Progress progressOf(const frmImportEvents& w)
{
    return [busy = w.busy()](int percent) {
        if (busy)
            busy->percent(percent);
    };
}

// The rows with their check marks, in list order.
QList<ol::ListRow> listRows(const frmImportEvents& w, const OutlookState& state)
{
    // Unchecked rows are included too, so that index i of the result is list row i + 1;
    // importCheckedCards relies on this when it clears the ticks of the handled rows. A key with
    // no entry in the state gives a row without cells.
    QList<ol::ListRow> rows;
    for (qsizetype r = 1; r <= w.lvExport->rowCount(); ++r)
        rows << ol::ListRow{state.rows.value(w.lvExport->key(r).toLongLong()), w.lvExport->isChecked(r)};
    return rows;
}

// Stores the cells first and then adds one list row for each, keyed by its index: the first row is
// list row 1 with key 0. Callers that tick or untick rows by index must do so after this call. The
// record count shown is the number of rows listed, until a run replaces it with its own.
void fillRows(frmImportEvents& w, OutlookState& state, QList<QStringList> rows)
{
    state.rows = std::move(rows);
    w.lvExport->beginFill();
    for (qsizetype i = 0; i < state.rows.size(); ++i)
        w.lvExport->addCells(state.rows.at(i), i);
    w.lvExport->endFill();
    w.lblRecords->setText(QString::number(state.rows.size()));
}

// Shared by the contacts and task previews. The count is passed on twice, once for the noun and
// once for the verb, so both agree in number.
QString unreadText(qsizetype files)
{
    return QStringLiteral("%1 of the address book could not be read and %2 not listed.")
        .arg(counted(files, QStringLiteral("file"), QStringLiteral("files")), isAre(files));
}

// Appends to what the label already says, with a space between, so that the several notes of one
// preview stand one after another instead of the last replacing the others.
void addInfo(QLabel* label, const QString& text)
{
    label->setText(label->text().isEmpty() ? text : label->text() + u' ' + text);
}

void updateError(const QString& text)
{
    dialogs::message(text, dialogs::Buttons::OK | dialogs::Icon::Critical, kUpdateErrorTitle);
}

// Says which contacts lost their card to another program and offers to unlink them; the contacts stay.
void offerUnlink(frmImportEvents& w, dao::Database& db, const QList<ol::LostCard>& lost)
{
    // Limits only the names in the question, which would otherwise grow with the number of lost
    // cards. The ids are collected for every contact: with 18 lost cards the question shows 15
    // names and "and 3 more", and a Yes unlinks all 18.
    constexpr qsizetype kNamesShown = 15;
    QStringList names;
    QList<qint64> ids;
    for (const ol::LostCard& contact : lost) {
        ids << contact.id;
        // A contact with a blank sort name is shown by its ID, so no line of the question is
        // empty.
        if (names.size() < kNamesShown)
            names << (contact.sortName.trimmed().isEmpty() ? QStringLiteral("(ID %1)").arg(contact.id)
                                                           : contact.sortName);
    }
    if (lost.size() > kNamesShown)
        names << QStringLiteral("and %1 more").arg(lost.size() - kNamesShown);
    const QString question =
        QStringLiteral("The cards of these contacts are no longer in the address book folder (another program "
                       "deleted them):\r\n\r\n") +
        names.join(QStringLiteral("\r\n")) +
        QStringLiteral("\r\n\r\nUnlink these contacts from their cards? They stay in the contact book, and the next "
                       "export offers them again.");
    // Any answer but Yes writes nothing: the contacts keep their links, and the next import
    // preview finds them lost again.
    if (dialogs::message(question, dialogs::Buttons::YesNo | dialogs::Icon::Question) != dialogs::Answer::Yes) {
        addInfo(w.lblInfo,
                QStringLiteral("%1 linked to cards no longer in the address book folder.")
                    .arg(counted(lost.size(), QStringLiteral("contact is"), QStringLiteral("contacts are"))));
        return;
    }
    // The unlinking is all or none, so after a failure every contact is still linked and the note
    // about unlinked contacts is left out.
    if (const dao::Status unlinked = ol::unlinkContacts(db, ids); !unlinked) {
        updateError(unlinked.error().description);
        return;
    }
    addInfo(w.lblInfo, QStringLiteral("%1 whose card was deleted %2 unlinked; the export offers %3 again.")
                           .arg(counted(lost.size(), QStringLiteral("contact"), QStringLiteral("contacts")),
                                isAre(lost.size()), lost.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")));
}

// The import preview: the address book's cards that are new or changed, ticked.
bool ImportOutlookData(frmImportEvents& w, OutlookState& state)
{
    // Emptied before anything can fail: both early returns below would otherwise leave the cells
    // of an earlier preview behind for the run.
    state.rows.clear();
    for (const ol::Column& column : ol::columns())
        w.lvExport->addColumn(QString::fromLatin1(column.header), column.importWidth);
    const data::AppGlobals& g = data::appGlobals();
    auto db = common::db::open(g.ContactsDBPath);
    if (!db) {
        // Without the book every card would look new, and an import would double it.
        dialogs::message(QStringLiteral("The contact book could not be read, so the address book's contacts "
                                        "cannot be compared with it.\r\n") +
                             db.error().description,
                         dialogs::Icon::Exclamation);
        return true;
    }
    // The folder is settled before it is read, so that the preview compares cards already put in
    // place, or removed, and not the remains of a stopped export.
    platform::pim::PimStore store = common::OutlookStore(g.IniPath);
    (void)ol::settleStoppedExport(store, *db);
    ol::ContactPreview preview =
        ol::previewContacts(store, *db, ruleSettings(), progressOf(w),
                            platform::pim::readDeletedCards(platform::pim::deletedCardsFile(g.ContactsDBPath)));
    // Leaves before the list is filled and shown, as nothing could be compared.
    if (!preview.error.isEmpty()) {
        dialogs::message(QStringLiteral("The contact book could not be read.\r\n") + preview.error,
                         dialogs::Icon::Exclamation);
        return true;
    }
    // The rows move into the state here, so names are read from state.rows further down. The index
    // lists of the preview stay valid, since the order does not change.
    fillRows(w, state, std::move(preview.rows));
    const QSet<qsizetype> deletedHere(preview.deletedHere.cbegin(), preview.deletedHere.cend());
    // Finds the rows by their key, which equals the index that deletedHere holds. The set keeps
    // this to one pass over the list, however many deleted cards there are.
    for (qsizetype r = 1; r <= w.lvExport->rowCount(); ++r) {
        if (deletedHere.contains(w.lvExport->key(r).toLongLong()))
            w.lvExport->setChecked(r, false);
    }
    if (!preview.deletedHere.isEmpty())
        addInfo(w.lblInfo,
                QStringLiteral("%1 of the address book %2 to contacts deleted here and %3 left unticked: tick %4 to "
                               "bring the contact back.")
                    .arg(counted(preview.deletedHere.size(), QStringLiteral("card"), QStringLiteral("cards")),
                         preview.deletedHere.size() == 1 ? QStringLiteral("belongs") : QStringLiteral("belong"),
                         isAre(preview.deletedHere.size()),
                         preview.deletedHere.size() == 1 ? QStringLiteral("it") : QStringLiteral("one")));
    if (!preview.namesakes.isEmpty()) {
        constexpr qsizetype kNamesShown = 10;
        QStringList names;
        for (const qsizetype i : std::as_const(preview.namesakes)) {
            // Index i is list row i + 1, as fillRows has just added the rows in order.
            w.lvExport->setChecked(i + 1, false);
            if (names.size() < kNamesShown)
                names << state.rows.value(i).value(41).trimmed();
        }
        // With 12 namesakes the note gives 10 names and "and 2 more"; all 12 are unticked.
        if (preview.namesakes.size() > kNamesShown)
            names << QStringLiteral("and %1 more").arg(preview.namesakes.size() - kNamesShown);
        // All five texts go into a single arg call, which replaces the markers in one pass. A
        // contact name that itself contains "%1" is therefore shown as it is and not taken for a
        // marker.
        addInfo(w.lblInfo,
                QStringLiteral("%1 of the address book %2 people the contact book already holds and %3 left unticked "
                               "(tick %4 to add the person a second time): %5.")
                    .arg(counted(preview.namesakes.size(), QStringLiteral("card"), QStringLiteral("cards")),
                         preview.namesakes.size() == 1 ? QStringLiteral("names") : QStringLiteral("name"),
                         isAre(preview.namesakes.size()),
                         preview.namesakes.size() == 1 ? QStringLiteral("it") : QStringLiteral("one"),
                         names.join(QStringLiteral("; "))));
    }
    // An empty text means there is no problem to report.
    if (const QString problem = common::AddressBookProblem(g.IniPath); !problem.isEmpty())
        addInfo(w.lblInfo, problem);
    if (preview.unreadable > 0)
        addInfo(w.lblInfo, unreadText(preview.unreadable));
    if (preview.nameless > 0)
        addInfo(w.lblInfo, QStringLiteral("%1 of the address book %2 no name and no company and %3 not listed.")
                               .arg(counted(preview.nameless, QStringLiteral("card"), QStringLiteral("cards")),
                                    preview.nameless == 1 ? QStringLiteral("has") : QStringLiteral("have"),
                                    isAre(preview.nameless)));
    // The marker %2 stands twice in the text, so one argument supplies the verb in both places.
    if (preview.faulty > 0)
        addInfo(w.lblInfo, QStringLiteral("%1 of the address book %2 damaged (a card begins inside) and %2 not "
                                          "listed.")
                               .arg(counted(preview.faulty, QStringLiteral("card"), QStringLiteral("cards")),
                                    isAre(preview.faulty)));
    if (preview.copies > 0)
        addInfo(w.lblInfo, QStringLiteral("%1 of the address book %2 another card's UID and %3 not listed.")
                               .arg(counted(preview.copies, QStringLiteral("card"), QStringLiteral("cards")),
                                    preview.copies == 1 ? QStringLiteral("repeats") : QStringLiteral("repeat"),
                                    isAre(preview.copies)));
    // Comes after the rows are filled and the other notes are written, since it may stop for an
    // answer. Unlinking changes the contact book only; the rows just listed stay as they are.
    if (!preview.lost.isEmpty())
        offerUnlink(w, *db, preview.lost);
    w.lvExport->setVisible(true);
    w.chkRecords->setVisible(true);
    w.cmdOutlook->setVisible(true);
    return true;
}

// Returns the error text, or an empty text when the import went through. A failed run may still
// have written rows, which is why the ticks are updated before the error is looked at.
QString importCheckedCards(frmImportEvents& w, OutlookState& state)
{
    const data::AppGlobals& g = data::appGlobals();
    auto db = common::db::open(g.ContactsDBPath);
    if (!db)
        return db.error().description;
    // Bound to this scope so that it ends on every return below, failed or not.
    const common::BusyProgressScope busy(w.busy());
    const ol::Progress show = progressOf(w);
    // The import runs inside this call, so pending events are processed at each progress step to
    // let the window repaint. User input is held back, otherwise a click could start another
    // action in the middle of the import.
    const ol::ContactImport result = ol::importContacts(*db, listRows(w, state), ruleSettings(), [&show](int percent) {
        show(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Done before the error check: the rows written before a failure stay in the book, and
    // clearing their ticks keeps a second run from taking them again. The indexes refer to the
    // list built by listRows.
    for (const qsizetype i : result.handled)
        w.lvExport->setChecked(i + 1, false);
    // A run that ended in an error leaves the last import date and the record count as they were.
    if (!result.error.isEmpty())
        return result.error;
    (void)common::WriteIniSetting(g.IniPath, QStringLiteral("Settings"), QStringLiteral("LastOutlookImportDate"),
                                  vb::Format(QDate::currentDate(), g.ShortDateFormat));
    // From here the label shows the contacts written and no longer the rows listed.
    w.lblRecords->setText(QString::number(result.written));
    // What the cards hold beyond the book stays in them: said, never cut from them.
    if (const QString kept = result.leftOut.listed(QStringLiteral("contact"), QStringLiteral("contacts"));
        !kept.isEmpty())
        addInfo(
            w.lblInfo,
            QStringLiteral("The contact book has no room for %1: %2 in the cards only, and a save "
                           "here never cuts or drops %3 there.")
                .arg(kept,
                     kept.contains(QStringLiteral(" and ")) ? QStringLiteral("they stay") : QStringLiteral("it stays"),
                     kept.contains(QStringLiteral(" and ")) ? QStringLiteral("them") : QStringLiteral("it")));
    return {};
}

// The export preview: the contacts not yet linked to an address-book card, and the linked ones changed here since
// they last agreed with their cards.
bool FillOutlookExportList(frmImportEvents& w, OutlookState& state)
{
    // Cleared first, so that a book that cannot be read leaves no rows from an earlier preview for
    // the export.
    state.rows.clear();
    for (const ol::Column& column : ol::columns())
        w.lvExport->addColumn(QString::fromLatin1(column.header), column.exportWidth);
    // The ID column comes after all the others. Its cell is what ties a row to its contact later,
    // both when linking namesakes and when rewriting linked cards.
    w.lvExport->addColumn(QString::fromLatin1(ol::idColumn().header), ol::idColumn().exportWidth);
    const data::AppGlobals& g = data::appGlobals();
    auto db = common::db::open(g.ContactsDBPath);
    platform::pim::PimStore store = common::OutlookStore(g.IniPath);
    // Settling needs the contact book to tell which waiting cards are linked, so it is skipped
    // when the book did not open. It has to come before previewExport, which looks for namesakes
    // in the folder.
    if (db)
        (void)ol::settleStoppedExport(store, *db);
    // A book that did not open is turned into a failed preview, so one check below covers both
    // failures.
    auto preview = db ? ol::previewExport(store, *db, g.DateDisplay, g.ShortDateFormat)
                      : dao::Result<ol::ExportPreview>(db.error());
    if (!preview) {
        addInfo(w.lblInfo, QStringLiteral("The contact book could not be read: ") + preview.error().description);
        return true;
    }
    // A namesake is offered to be linked to the card its person has, never written as a second card unasked.
    if (!preview->namesakes.isEmpty()) {
        constexpr qsizetype kNamesShown = 10;
        QStringList names;
        for (const ol::ExportNamesake& n : std::as_const(preview->namesakes)) {
            if (names.size() < kNamesShown)
                names << preview->rows.at(n.row).value(ol::kFileAsColumn).trimmed();
        }
        if (preview->namesakes.size() > kNamesShown)
            names << QStringLiteral("and %1 more").arg(preview->namesakes.size() - kNamesShown);
        const QString question =
            QStringLiteral("The address book folder already holds a card of these people, one no contact is linked "
                           "to:\r\n\r\n") +
            names.join(QStringLiteral("\r\n")) +
            QStringLiteral("\r\n\r\nLink these contacts to those cards instead of writing a second card? The next "
                           "import then asks about every field the two hold differently.");
        if (dialogs::message(question, dialogs::Buttons::YesNo | dialogs::Icon::Question) == dialogs::Answer::Yes) {
            QList<std::pair<qint64, ol::ExportNamesake>> pairs;
            // The contact IDs are read while every row is still in its place, because n.row is an
            // index into the list before any removal.
            for (const ol::ExportNamesake& n : std::as_const(preview->namesakes))
                pairs << std::pair(preview->rows.at(n.row).value(ol::kIdColumn).toLongLong(), n);
            // Linking is all or none. After a failure the namesakes stay listed and are unticked
            // further down, just as after a No.
            if (const dao::Status linked = ol::linkNamesakes(*db, pairs); !linked) {
                updateError(linked.error().description);
            } else {
                addInfo(w.lblInfo,
                        QStringLiteral("%1 linked to the card of %2 person in the address book folder.")
                            .arg(counted(pairs.size(), QStringLiteral("contact"), QStringLiteral("contacts")),
                                 pairs.size() == 1 ? QStringLiteral("its") : QStringLiteral("their")));
                QList<qsizetype> gone;
                for (const ol::ExportNamesake& n : std::as_const(preview->namesakes))
                    gone << n.row;
                // Rows are removed from the highest index down, so that each removal leaves the
                // indexes still to come unchanged. With rows 2 and 5 to go, 5 is removed first and
                // 2 still names the right row.
                std::sort(gone.rbegin(), gone.rend());
                for (const qsizetype row : gone)
                    preview->rows.removeAt(row);
                // The indexes of the changed contacts move down by the number of rows removed
                // before them: with rows 2 and 5 gone, row 7 becomes row 5. None of them is itself
                // removed, since namesakes have no link and changed contacts have one.
                QList<qsizetype> changed;
                for (const qsizetype row : std::as_const(preview->changedHere))
                    changed << row -
                                   std::count_if(gone.cbegin(), gone.cend(), [row](qsizetype at) { return at < row; });
                preview->changedHere = changed;
                // The linked contacts are no longer listed, so their old indexes must not reach
                // the unticking below, where they would hit other rows.
                preview->namesakes.clear();
            }
        }
    }
    // Holds entries only when the offer was declined or the linking failed.
    const QList<ol::ExportNamesake> namesakes = preview->namesakes;
    const qsizetype changedHere = preview->changedHere.size();
    const QString notCarried = preview->notCarried.listed(QStringLiteral("contact"), QStringLiteral("contacts"));
    fillRows(w, state, std::move(preview->rows));
    if (!namesakes.isEmpty()) {
        for (const ol::ExportNamesake& n : namesakes)
            w.lvExport->setChecked(n.row + 1, false);
        addInfo(w.lblInfo,
                QStringLiteral("%1 a person whose card the address book folder already holds and %2 left "
                               "unticked (tick %3 to write a second card).")
                    .arg(counted(namesakes.size(), QStringLiteral("contact names"), QStringLiteral("contacts name")),
                         isAre(namesakes.size()),
                         namesakes.size() == 1 ? QStringLiteral("it") : QStringLiteral("one")));
    }
    if (changedHere > 0)
        addInfo(w.lblInfo, QStringLiteral("%1 changed here since %2 card was last written: the export writes the "
                                          "change into %2 card.")
                               .arg(counted(changedHere, QStringLiteral("linked contact was"),
                                            QStringLiteral("linked contacts were")),
                                    changedHere == 1 ? QStringLiteral("its") : QStringLiteral("their")));
    if (!notCarried.isEmpty())
        addInfo(w.lblInfo,
                QStringLiteral("A card cannot carry %1: %2 only in the contact book.")
                    .arg(notCarried, notCarried.contains(QStringLiteral(" and ")) ? QStringLiteral("they stay")
                                                                                  : QStringLiteral("it stays")));
    w.lvExport->setVisible(true);
    w.chkRecords->setVisible(true);
    w.cmdOutlook->setVisible(true);
    return true;
}

// Shows its own error boxes and returns an empty text on every path, so the returned text does not
// tell whether the export succeeded. Ticked contacts that already have a card are rewritten first,
// then the new cards are written and linked.
QString ExportContactsToOutlook(frmImportEvents& w, OutlookState& state)
{
    const data::AppGlobals& g = data::appGlobals();
    platform::pim::PimStore store = common::OutlookStore(g.IniPath);
    // Checked before anything is written, so an unusable folder changes neither cards nor
    // contacts.
    if (!store.isSetUp()) {
        updateError(QStringLiteral("The address book folder is not set up, or cannot be read."));
        return {};
    }
    const QList<ol::ListRow> rows = listRows(w, state);
    // The linked contacts changed here: their changes go into their own cards first, each into its own file.
    QList<qint64> linked;
    for (const ol::ListRow& row : rows) {
        // A filled link cell holds the UID of the contact's card and marks a linked contact; an
        // empty or absent one marks a contact that has no card yet.
        if (row.checked && !row.cells.value(ol::kExportLinkCell).isEmpty())
            linked << row.cells.value(ol::kIdColumn).toLongLong();
    }
    // Takes paths and runs before this function opens the book for itself. An error ends the
    // export before any new card is written, while an error in the later steps does not undo the
    // cards rewritten here.
    const common::LinkedCardsWritten carried = common::RewriteLinkedCards(g.IniPath, g.ContactsDBPath, linked);
    if (!carried.error.isEmpty()) {
        updateError(carried.error);
        return {};
    }
    auto db = common::db::open(g.ContactsDBPath);
    if (!db) {
        updateError(db.error().description);
        return {};
    }
    const common::BusyProgressScope busy(w.busy());
    const ol::ContactExport result =
        ol::exportContacts(store, *db, rows, g.DateDisplay, g.ShortDateFormat, progressOf(w));
    // Ends without the closing report, so cards rewritten before the failure are not mentioned.
    if (!result.error.isEmpty()) {
        updateError(result.error);
        return {};
    }
    // The total joins both steps: 3 new cards linked and 2 linked cards rewritten are reported as
    // 5 contacts.
    w.tellWritten(result.linked + carried.written, QStringLiteral("contact"), QStringLiteral("contacts"),
                  {store.folderPath(platform::pim::DefaultFolder::Contacts)});
    if (g.PlaySound)
        (void)common::PlayAlertSound(5);
    return {};
}

// One state serves both directions, so an import preview and an export preview each replace the
// rows of the other. A run works on the rows of the latest preview.
void installContacts(frmImportEvents& w)
{
    auto state = std::make_shared<OutlookState>();
    frmImportEvents::Routines r;
    r.previewImport = routine(w, state, &ImportOutlookData);
    r.runImport = routine(w, state, &importCheckedCards);
    r.previewExport = routine(w, state, &FillOutlookExportList);
    r.runExport = routine(w, state, &ExportContactsToOutlook);
    w.setRoutines(QString::fromUtf16(category::kOutlookContacts), std::move(r));
}

bool FillOutlookTaskList(frmImportEvents& w, OutlookState& state)
{
    state.rows.clear();
    // The list's width less the two other columns; the check box widens the first column and a scroll bar
    // may come, so their room is kept too, lest "COMPLETED" be cut.
    const int listTwips = platform::pixelsToTwips(w.lvExport->view()->viewport()->width());
    // The two fixed columns take 1300 + 1200 = 2500 twips, and 2650 + 600 are kept free. A list
    // 9000 twips wide gives the subject 5750; one of 4000 would leave 750, so the minimum of 1000
    // applies.
    w.lvExport->addColumn(QStringLiteral("SUBJECT"), std::max(1000, listTwips - 2650 - 600));
    w.lvExport->addColumn(QStringLiteral("IMPORTANCE"), 1300);
    w.lvExport->addColumn(QStringLiteral("COMPLETED"), 1200);
    qsizetype unreadable = 0;
    qsizetype textless = 0;
    // Both counters are set during this call, so they may be read only after it.
    fillRows(w, state, ol::taskRows(common::OutlookStore(data::appGlobals().IniPath), &unreadable, &textless));
    if (const QString problem = common::AddressBookProblem(data::appGlobals().IniPath); !problem.isEmpty())
        addInfo(w.lblInfo, problem);
    if (unreadable > 0)
        addInfo(w.lblInfo, unreadText(unreadable));
    if (textless > 0)
        addInfo(w.lblInfo, QStringLiteral("%1 of the address book %2 no text and %3 not listed.")
                               .arg(counted(textless, QStringLiteral("task"), QStringLiteral("tasks")),
                                    textless == 1 ? QStringLiteral("has") : QStringLiteral("have"), isAre(textless)));
    return true;
}

// Writes to the to-do database at DataPath, not to the contact book. The count is shown even when
// the import fails. The ticks stay as they are; a second run adds nothing twice, because a to-do
// with the same text is passed over.
QString ImportOutlookTasks(frmImportEvents& w, OutlookState& state)
{
    auto db = common::db::open(data::appGlobals().DataPath);
    if (!db)
        return db.error().description;
    const ol::TaskImport result = ol::importTasks(*db, listRows(w, state));
    w.lblRecords->setText(QString::number(result.added));
    return result.error;
}

// Sets only the import pair; the export routines of this category stay unset. The state is
// separate from the one the contacts use, so neither list overwrites the other's cells.
void installTasks(frmImportEvents& w)
{
    auto state = std::make_shared<OutlookState>();
    frmImportEvents::Routines r;
    r.previewImport = routine(w, state, &FillOutlookTaskList);
    r.runImport = routine(w, state, &ImportOutlookTasks);
    w.setRoutines(QString::fromUtf16(category::kOutlookTasks), std::move(r));
}

// Lists the appointments for viewing only. No run reads the cells back, so the state lives just
// for this call.
bool FillOutlookCalendarList(frmImportEvents& w)
{
    const std::pair<const char*, int> headers[] = {
        {"APPOINTMENT", 5000}, {"LOCATION", 2000}, {"START", 1200}, {"END", 1200}};
    for (const auto& [title, width] : headers)
        w.lvExport->addColumn(QString::fromLatin1(title), width);
    const data::AppGlobals& g = data::appGlobals();
    OutlookState state;
    fillRows(w, state, ol::calendarRows(common::OutlookStore(g.IniPath), g.DateDisplay));
    return true;
}

void installCalendar(frmImportEvents& w)
{
    frmImportEvents::Routines r;
    // Holds the window by reference, so the routine must not be called after the window is gone.
    r.previewImport = [&w] { return FillOutlookCalendarList(w); };
    w.setRoutines(kCalendar, std::move(r));
}

} // namespace

// Registers the routines of all three categories; nothing is read from the store or the databases
// until one of them is called.
void installOutlookRoutines(frmImportEvents& window)
{
    installContacts(window);
    installTasks(window);
    installCalendar(window);
}

// Returns true when the appointment was written, which an empty result from writeAppointment
// denies. On failure the store's last error goes into error, which may be null; on success error
// is left untouched.
bool AddTestAppointment(const QString& iniPath, QString* error)
{
    platform::pim::PimStore store = common::OutlookStore(iniPath);
    platform::pim::Appointment appointment = ol::testAppointment();
    if (!store.writeAppointment(appointment).isEmpty())
        return true;
    if (error)
        *error = store.lastError();
    return false;
}

// Prepares the list for the import by column header. The list is hidden before the many columns
// are added and is still hidden on return, so the caller has to show it.
void AddContactColumns(frmImportEvents& window)
{
    window.lvExport->setVisible(false);
    window.lvExport->clear();
    const QStringList& headers = ol::contactHeaders();
    for (qsizetype i = 0; i < headers.size(); ++i)
        window.lvExport->addColumn(headers.at(i), i == 0 ? 4000 : 1440);
}

// Looks in the titles the list has now, not in the fixed header list, so it finds a column only
// once it has been added. The position counts from 1, letter case matters, and an unknown header
// gives no value.
std::optional<int> FindColumnByHeader(const frmImportEvents& window, const QString& header)
{
    QStringList headers;
    for (const PreviewModel::Column& column : window.lvExport->model()->columns())
        headers << column.title;
    return ol::findColumnByHeader(headers, header);
}

// Takes headers, cells and ticks straight from the list, so what the window holds at this moment
// is what gets imported. Returns the error text, empty on success.
QString ImportCheckedContacts(frmImportEvents& window)
{
    QStringList headers;
    for (const PreviewModel::Column& column : window.lvExport->model()->columns())
        headers << column.title;
    QList<ol::ListRow> rows;
    for (qsizetype r = 1; r <= window.lvExport->rowCount(); ++r) {
        // The row's own text is column 0 and the sub-items follow from 1, so cell c always belongs
        // to header c. With the 164 contact headers a row gets its text and 163 sub-items.
        QStringList cells{window.lvExport->text(r)};
        for (qsizetype c = 1; c < headers.size(); ++c)
            cells << window.lvExport->subItem(r, c);
        rows << ol::ListRow{cells, window.lvExport->isChecked(r)};
    }
    auto db = common::db::open(data::appGlobals().ContactsDBPath);
    if (!db)
        return db.error().description;
    // Only the error is passed on: the number of contacts added is not reported and the ticks are
    // not changed.
    return ol::importCheckedContacts(*db, headers, rows, data::appGlobals().ContactsUpperCase).error;
}

} // namespace exchange
