/*
 * Builds a pocket-size address card list from the contacts database. Selecting a name reads its
 * details into a tick list, Add copies the ticked lines into m_entries, and Print hands those
 * entries to the card printer. lstList shows the names of m_entries row for row, so an index into
 * one is used as an index into the other, and code that adds or removes must change both. The
 * stored entries are copies: reading a contact again refreshes the tick list, not what was added
 * before.
 */
#include "contacts/frmInfoCard.h"

#include "common/DbValues.h"
#include "common/FormHelpers.h"
#include "common/frmInformation.h"
#include "contacts/WalletCardPrint.h"
#include "contacts/frmContacts.h"
#include "data/Globals.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "print/reports/ReportEnv.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace contacts {

namespace {

// RTF source, turned into a string with fromLatin1, so it must keep to Latin-1 characters. The
// limit of 20 is written out here and in Add's message, while the code tests kCardEntries; the
// three must change together.
const char kHelp[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans Serif;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
    "\\viewkind4\\uc1\\pard\\lang3081\\cf1\\b\\f0\\fs17 ADDRESS AND PHONE CARD PRINTOUT\\par\n"
    "\\cf0\\b0 This feature will allow you to print a Purse/Wallet/Pocket size Address and Phone List.Simply, select "
    "the contact by clicking on the CONTACTS list, then select by checking theinformation in the INFORMATION Box, "
    "then click the Add button to add the contact to the Print List.Click the Print Button to Print. Laminating the "
    "printout is a good way to preserve it. To View the Information Selected, click the contacts name in the "
    "SELECTED CONTACTS box. You can only select a maximum of 20 Contacts per print. "
    "\\cf2 You should not ever forget an address or phone number again!\\cf0\\par\n}";

// Runs `action` when a mouse button is released over the list, after the list has taken the click.
class ReleaseWatch : public QObject
{
public:
    // The watch is a child of the view and is deleted with it, so callers need not keep the
    // pointer.
    ReleaseWatch(QAbstractItemView& view, std::function<void()> action) : QObject(&view), m_action(std::move(action))
    {
        // An item view receives its mouse events on its viewport; a filter on the view itself
        // would not see the releases.
        view.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The filter runs before the view handles the release, so the action is queued to run once
        // the view is done. Returning false lets the release go on to the view.
        if (event->type() == QEvent::MouseButtonRelease)
            QMetaObject::invokeMethod(
                this, [this] { m_action(); }, Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

frmInfoCard::frmInfoCard(QWidget* parent, const printing::ReportEnv* env) : QDialog(parent), m_env(env)
{
    setObjectName(QStringLiteral("frmInfoCard"));
    setWindowTitle(QStringLiteral(" Address and Phone Card"));
    build();
    if (parent)
        common::PlaceChildForm(*this, *parent->window());
    // Comes after build(), which creates the list that is filled here.
    FillContactNames();
}

void frmInfoCard::build()
{
    const auto label = [this](const char* name, const char* caption) {
        auto* l = new QLabel(QString::fromLatin1(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        l->adjustSize();
        return l;
    };
    const auto button = [this](const char* name, const char* caption, const char* tip) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        if (*tip)
            b->setToolTip(QString::fromLatin1(tip));
        return b;
    };
    lstContacts = new QListWidget(this);
    lstContacts->setObjectName(QStringLiteral("lstContacts"));
    lblContacts = label("lblContacts", "Contacts");
    lvInfo = new QTreeWidget(this);
    lvInfo->setObjectName(QStringLiteral("lvInfo"));
    lvInfo->setRootIsDecorated(false);
    lvInfo->setHeaderLabels({QStringLiteral("CATEGORY"), QStringLiteral("DATA")});
    lblInfo = label("lblInfo", "Information");
    cmdAdd = button("cmdAdd", "Add ", " Add a New Contact to the Print List ");
    cmdPrint = button("cmdPrint", "", " Print Direct to Printer - Laminate the printout for protection ");
    cmdPrint->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_FileIcon)));
    cmdPrint->setAccessibleName(QStringLiteral("Print"));
    cmdInfo = button("cmdInfo", "Info", " Displays or Closes Information ");
    cmdContact = button("cmdContact", "Contact", "");
    lstList = new QListWidget(this);
    lstList->setObjectName(QStringLiteral("lstList"));
    lstList->setToolTip(QStringLiteral(" Double Click to Remove Selected Contact "));
    lblSelected = label("lblSelected", " Selected Contacts ");
    lblNum = label("lblNum", "");
    txtdata = new QPlainTextEdit(this);
    txtdata->setObjectName(QStringLiteral("txtdata"));
    lblTitleData = label("lblTitleData", "Data");
    // Add and Contact are enabled by FillInformationList, once a name has been picked; Print is
    // enabled by the first entry added.
    for (QPushButton* b : {cmdAdd, cmdPrint, cmdContact})
        b->setEnabled(false);

    // The information list follows the highlighted name however it was chosen: Add stores the rows shown, and a
    // card must never carry one person's name with another's details. A click on the name already chosen reads
    // it again (ticks back on).
    connect(lstContacts, &QListWidget::itemSelectionChanged, this, [this] { FillInformationList(); });
    new ReleaseWatch(*lstContacts, [this] { FillInformationList(); });
    // The current row is -1 while the list is empty. A double click also ends in a release, so
    // after RemoveCardEntry has cleared the data box this shows the entry that has become current,
    // if one is left.
    new ReleaseWatch(*lstList, [this] {
        if (lstList->currentRow() >= 0)
            showEntry(lstList->currentRow());
    });
    connect(lstList, &QListWidget::itemDoubleClicked, this, [this] { RemoveCardEntry(lstList->currentRow()); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { Add(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(cmdInfo, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(cmdContact, &QPushButton::clicked, this, [this] { OpenContact(); });

    // Sizes are in twips, 1440 to the inch: at 96 dpi, 15 twips make a pixel, so 9600 by 6000
    // opens at 640 by 400 pixels.
    setMinimumSize(platform::twipsToPixels(QSize(7000, 4500), screen()));
    resize(platform::twipsToPixels(QSize(9600, 6000), screen()));
}

// An item can be current without being selected, so both are tested. The result is empty when no
// name is chosen, which Add meets as NoName.
QString frmInfoCard::chosenName() const
{
    const QListWidgetItem* item = lstContacts->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// The list is cleared first, so a failed read leaves it empty with a warning in the log.
void frmInfoCard::FillContactNames()
{
    lstContacts->clear();
    const auto names = ReadCardContactNames(data::appGlobals().ContactsDBPath);
    if (!names) {
        qWarning("wallet card: %s", qPrintable(names.error().description));
        return;
    }
    lstContacts->addItems(*names);
}

// Takes the first of several equal names; a name not in the list leaves the selection as it was.
void frmInfoCard::chooseContact(const QString& name)
{
    const QList<QListWidgetItem*> found = lstContacts->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return;
    choose(lstContacts->row(found.first()));
}

void frmInfoCard::choose(int row)
{
    // The list rebuilds on a change of selection; a name already chosen is read again.
    const QSignalBlocker quiet(lstContacts);
    lstContacts->setCurrentRow(row);
    // Called directly because the blocked list reports no change, and would report none anyway for
    // a row already selected. With the signals on, a new row would be read twice.
    FillInformationList();
}

void frmInfoCard::FillInformationList()
{
    // The data column gets what the 2000 twips of the category column and 50 spare leave over, but
    // at least 10 pixels, so a very narrow list still has a usable width.
    const int dataWidth = std::max(10, lvInfo->width() - platform::twipsToPixels(QSize(2050, 0), screen()).width());
    lvInfo->setColumnWidth(0, platform::twipsToPixels(QSize(2000, 0), screen()).width());
    lvInfo->setColumnWidth(1, dataWidth);
    lvInfo->clear();
    const auto rows = ReadInformationRows(data::appGlobals().ContactsDBPath, chosenName());
    if (!rows)
        qWarning("wallet card: %s", qPrintable(rows.error().description));
    // A failed read gives no rows here, so the list stays empty instead of keeping the previous
    // contact's details. Each row starts ticked.
    for (const InfoRow& r : rows.valueOr({})) {
        auto* item = new QTreeWidgetItem(lvInfo, {r.category, r.data});
        item->setCheckState(0, Qt::Checked);
    }
    // Undoes the disabling done by Add, as long as the card has room for another entry.
    cmdAdd->setEnabled(m_entries.count() < kCardEntries);
    cmdContact->setEnabled(true);
}

void frmInfoCard::Add()
{
    QList<InfoRow> ticked;
    for (int i = 0; i < lvInfo->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvInfo->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            ticked.append({item->text(0), item->text(1)});
    }
    // Only Added goes on below; the other results leave lstList and the buttons untouched, so the
    // list stays in step with m_entries.
    switch (m_entries.add(chosenName(), ticked)) {
    case CardEntries::Added::Full:
        dialogs::message(QStringLiteral("You have reached the maximum of 20 entries"), dialogs::Buttons::OK);
        return;
    case CardEntries::Added::Duplicate:
    case CardEntries::Added::NoName: // an entry without a name would print nothing
        return;
    case CardEntries::Added::Added:
        break;
    }
    lstList->addItem(m_entries.at(m_entries.count() - 1).Name);
    lblNum->setText(QString::number(lstList->count()));
    lblNum->adjustSize();
    // Off until a name is chosen or clicked again, which runs FillInformationList.
    cmdAdd->setEnabled(false);
    cmdPrint->setEnabled(true);
    lstList->setCurrentRow(lstList->count() - 1);
    // ShowCardEntry rather than showEntry, which would read the contact again and put back the
    // ticks the user has just cleared.
    ShowCardEntry(lstList->count() - 1);
}

// Shows the stored text of the entry, then selects its contact, which refills the information list
// with every row ticked. The ticks used when the entry was added are not restored; the data box
// tells what was stored.
void frmInfoCard::showEntry(int index)
{
    if (index < 0 || index >= m_entries.count())
        return;
    lstList->setCurrentRow(index);
    ShowCardEntry(index);
    SelectEntryContact();
}

// Does not check the slot: callers must pass an index within m_entries.
void frmInfoCard::ShowCardEntry(int slot)
{
    txtdata->setPlainText(cardEntryText(m_entries.at(slot)));
}

// Finds the contact by name, ignoring case, and takes the first match. When no name matches, the
// selection and the information list stay as they are.
void frmInfoCard::SelectEntryContact()
{
    const QString wanted = lstList->currentItem() ? lstList->currentItem()->text().toCaseFolded() : QString();
    for (int i = 0; i < lstContacts->count(); ++i) {
        if (lstContacts->item(i)->text().toCaseFolded() == wanted) {
            choose(i);
            return;
        }
    }
}

void frmInfoCard::RemoveCardEntry(int index)
{
    if (index < 0 || index >= lstList->count())
        return;
    // takeItem gives up ownership of the item, so it has to be deleted here. The same index is
    // then removed from m_entries to keep the two aligned.
    delete lstList->takeItem(index);
    m_entries.remove(index);
    lblNum->setText(QString::number(lstList->count()));
    lblNum->adjustSize();
    txtdata->clear();
    cmdAdd->setEnabled(true);
    if (lstList->count() > 0)
        cmdPrint->setEnabled(true);
}

void frmInfoCard::Print()
{
    PrintWalletCard(m_entries, m_env ? *m_env : printing::defaultReportEnv());
}

void frmInfoCard::ShowHelp()
{
    // The information window is a shared instance, so its title and text are set on each call
    // before it is shown.
    frmInformation& info = frmInformation::instance();
    info.setWindowTitle(QStringLiteral("Zeltoplan Feature"));
    info.setText(QString::fromLatin1(kHelp));
    common::showInformation();
}

void frmInfoCard::OpenContact()
{
    data::appGlobals().EditMode = QStringLiteral("P");
    qint64 id = 0;
    // Looks the contact up by sort name among the visible ones; where several share the name, the
    // lowest ID wins. The name is bound as a parameter, so an apostrophe in it cannot break the
    // query. On a failure or no match the id stays 0 and the form remains on the contact it loaded
    // with. The database and rows go out of scope before the form opens.
    if (auto db = common::db::open(data::appGlobals().ContactsDBPath)) {
        if (auto rows = db->openRecordset(
                QStringLiteral("SELECT [ID] FROM [CONTACTS] WHERE [SORTNAME]=? AND [INVISIBLE]=False ORDER BY [ID]"),
                dao::RecordsetType::Snapshot, {common::db::textParam(chosenName())});
            rows && rows->recordCount() > 0 && rows->moveFirst().ok())
            id = rows->value(0).valueOr(QVariant()).toLongLong();
    }
    {
        frmContacts form(this);
        QApplication::processEvents();
        if (id > 0)
            form.findRecord(id);
        // When showModal is set it runs the form in place of exec().
        if (showModal)
            showModal(form);
        else
            form.exec();
    }
    // The contact may have been edited, so its details are read again, after the form has been
    // destroyed. The names in lstContacts are not reread.
    FillInformationList();
}

// Lays the controls out in twips and converts to pixels in put(), which keeps each at least one
// pixel wide and high. Labels are read back through of() and keep the size adjustSize() gave them;
// just their position changes.
void frmInfoCard::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const auto px = [this](double twips) {
        return platform::twipsToPixels(static_cast<int>(twips), platform::logicalDpi(screen()));
    };
    const auto tw = [this](int pixels) { return platform::pixelsToTwips(pixels, platform::logicalDpi(screen())); };
    const QSize inner = platform::pixelsToTwips(size(), screen());
    const double W = inner.width();
    const double H = inner.height();
    struct R
    {
        double left, top, width, height;
    };
    const auto of = [&tw](const QWidget* w) {
        return R{double(tw(w->x())), double(tw(w->y())), double(tw(w->width())), double(tw(w->height()))};
    };
    const auto put = [&px](QWidget* w, const R& r) {
        w->setGeometry(px(r.left), px(r.top), std::max(1, px(r.width)), std::max(1, px(r.height)));
    };
    const double buttonW = 1200;
    const double buttonH = 375;
    // For an inner size of 9600 by 6000 this is 3360 wide and 5615 high, ending at 5825. The
    // information list then starts at 3380, is 6220 wide and ends at 3200.
    R contacts{0, 210, 0.35 * W, H - 175 - 210};
    put(lstContacts, contacts);
    R lblC = of(lblContacts);
    put(lblContacts, {contacts.width / 2 - lblC.width / 2, 0, lblC.width, lblC.height});
    R info{contacts.left + contacts.width + 20, 200, 0, 0.5 * H};
    info.width = W - info.left;
    put(lvInfo, info);
    R lblI = of(lblInfo);
    put(lblInfo, {info.left + info.width / 2 - lblI.width / 2, 0, lblI.width, lblI.height});
    // The four buttons stack from here in steps of 395 twips: in the 9600 by 6000 example their
    // tops are 3220, 3615, 4010 and 4405.
    R add{W - buttonW - 50, info.top + info.height + 20, buttonW, buttonH};
    put(cmdAdd, add);
    R print{add.left, add.top + add.height + 20, buttonW, buttonH};
    put(cmdPrint, print);
    R infoButton{add.left, print.top + print.height + 20, buttonW, buttonH};
    put(cmdInfo, infoButton);
    put(cmdContact, {add.left, infoButton.top + infoButton.height + 20, buttonW, buttonH});
    R selected = of(lblSelected);
    selected.top = info.top + info.height;
    selected.left = info.left;
    put(lblSelected, selected);
    R list{info.left, selected.top + selected.height + 20, 0.75 * contacts.width, 0};
    // The list ends with the contact names (their bottom), not below the window.
    list.height = contacts.top + contacts.height - list.top;
    put(lstList, list);
    R num = of(lblNum);
    // At least 400 twips wide, so the count has room even while the label is empty.
    put(lblNum, {selected.left + selected.width + 20, selected.top, std::max(num.width, 400.0), num.height});
    R details{list.left + list.width + 20, list.top, 0, list.height};
    // Fills the gap between the selected names and the buttons: in the example 8350 - 50 - 5920 =
    // 2380.
    details.width = add.left - 50 - details.left;
    put(txtdata, details);
    R title = of(lblTitleData);
    put(lblTitleData, {details.left, selected.top, title.width, title.height});
}

// Runs the card as a modal dialog with the caller's timers paused. The two timer hooks may be
// unset, but runModal must be set. The record id passed in is ignored and the result is 0 in every
// case.
qint64 openInfoCard(const common::RecordFormContext& context, qint64)
{
    if (context.pauseTimers)
        context.pauseTimers();
    {
        // The inner scope destroys the card before the timers resume.
        frmInfoCard card(context.parent);
        context.runModal(card);
    }
    if (context.resumeTimers)
        context.resumeTimers();
    return 0;
}

} // namespace contacts
