/*
 * Presents the garden book as one plant's record beside a tree of all plants, grouped by letter or
 * by category, with picture sets, a planting guide and a page view. The tree is flat: headings and
 * records are all top-level items, and an empty tag marks a heading. A full fill goes through
 * showTreeNodes, while a save tries placeRecordNode first, which moves a single node.
 * m_explicitWrite marks writes started by Save or a tree click, so that validateBeforeWrite leaves
 * them alone. m_namesRead says whether the names cached for the search still hold, and whatever
 * writes rows or fills the tree clears it.
 */
#include "books/frmGarden.h"

#include "books/GardenDefs.h"
#include "books/GardenLayout.h"
#include "common/DbValues.h"
#include "common/FormHelpers.h"
#include "common/PictureSetPanel.h"
#include "common/RecordTreeView.h"
#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "data/Globals.h"
#include "data/basDatabase.h"
#include "platform/AppHome.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace books {

namespace {

const QString kName = QStringLiteral("txtPlantName");
const QString kSortName = QStringLiteral("lblSortname");
const QString kCategory = QStringLiteral("cboCategory");

} // namespace

void showTreeNodes(QTreeWidget& tree, const QList<common::RecordTreeNode>& nodes)
{
    // The tree stays hidden during the fill, so the view is not repainted while rows come in. The
    // items are gathered first and added in one call, in the order of nodes.
    tree.hide();
    tree.clear();
    QFont bold = tree.font();
    bold.setBold(true);
    QList<QTreeWidgetItem*> items;
    items.reserve(nodes.size());
    for (const common::RecordTreeNode& n : nodes) {
        QTreeWidgetItem* item = common::MakeRecordTreeItem(n);
        // Records are marked expanded, headings never: all in the one pass of expandAll.
        if (n.tag.isEmpty())
            item->setFlags(item->flags() | Qt::ItemNeverHasChildren);
        if (n.header)
            item->setFont(0, bold);
        items << item;
    }
    tree.addTopLevelItems(items);
    tree.expandAll();
    tree.show();
}

// Returns false with the tree untouched when the wanted heading is not in it, and the caller then
// fills the tree anew. Otherwise it finds the record that must follow, takes the node out or makes
// one, and puts it in.
bool placeRecordNode(QTreeWidget& tree, const RecordPlace& place,
                     const std::function<bool(const QString& heading)>& keepEmpty)
{
    // Each record's node and the heading it stands under, from one pass over the tree.
    QHash<QString, std::pair<QTreeWidgetItem*, QString>> records;
    QTreeWidgetItem* heading = nullptr;
    QString under;
    records.reserve(tree.topLevelItemCount());
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree.topLevelItem(i);
        const QString tag = item->data(0, common::kRecordTagRole).toString();
        if (tag.isEmpty()) {
            // Records belong to the heading last passed, as the rows have no parent. If two
            // headings have the same text, the first one is the target.
            under = item->text(0);
            if (under == place.heading && !heading)
                heading = item;
        } else {
            records.insert(tag, {item, under});
        }
    }
    if (!heading)
        return false;
    const QString tag = place.node.tag;
    // The first record that follows the node in the fill's order and stands under the same heading.
    QTreeWidgetItem* before = nullptr;
    // indexOf gives -1 for a tag that is not listed, so i starts at 0 and the test i > 0 ends the
    // loop at once. Records that are missing from the tree or stand under another heading are
    // passed over.
    for (qsizetype i = place.orderedTags.indexOf(tag) + 1; i > 0 && i < place.orderedTags.size(); ++i) {
        const auto found = records.constFind(place.orderedTags.at(i));
        if (found != records.constEnd() && found->second == place.heading) {
            before = found->first;
            break;
        }
    }
    // A null item, as found past the last row, counts as a heading, so the end of the tree closes
    // the last group just as a heading would.
    const auto isHeading = [](const QTreeWidgetItem* item) {
        return !item || item->data(0, common::kRecordTagRole).toString().isEmpty();
    };
    QTreeWidgetItem* node = nullptr;
    if (const auto found = records.constFind(tag); found != records.constEnd()) {
        node = found->first;
        const QString oldHeading = found->second;
        const int at = tree.indexOfTopLevelItem(node);
        // Read before the node is taken out, because the rows below move up afterwards; the
        // pointer itself stays good.
        QTreeWidgetItem* const next = tree.topLevelItem(at + 1);
        // A node already in its place only changes its text: moving it costs the view a pass over every row.
        if (oldHeading == place.heading && (before ? next == before : isHeading(next))) {
            node->setText(0, place.node.text);
            return true;
        }
        // Taking the item does not delete it. With a heading at row 4, its only record at 5 and
        // the next heading at 6, row 5 is taken; row 4 is then a heading directly followed by
        // another, so it is empty and goes. The target heading cannot be the one deleted, since
        // the two names differ.
        tree.takeTopLevelItem(at);
        // The old heading goes when the node was its last record, unless it always shows.
        if (isHeading(next) && at > 0 && isHeading(tree.topLevelItem(at - 1)) && oldHeading != place.heading &&
            !keepEmpty(oldHeading))
            delete tree.takeTopLevelItem(at - 1);
        node->setText(0, place.node.text);
    } else {
        node = common::MakeRecordTreeItem(place.node);
    }
    // Positions are looked up only now, as taking rows out has shifted them. Without a follower
    // the node goes to the end of its group: with A, Azalea, B, Basil left and Beet to be placed
    // under B, the search starts at row 3, passes Basil and inserts at row 4.
    int at = before ? tree.indexOfTopLevelItem(before) : -1;
    if (at < 0) {
        at = tree.indexOfTopLevelItem(heading) + 1;
        while (at < tree.topLevelItemCount() && !isHeading(tree.topLevelItem(at)))
            ++at;
    }
    tree.insertTopLevelItem(at, node);
    // As the fill marks its records.
    node->setExpanded(true);
    return true;
}

frmGarden::frmGarden(QWidget* parent) : RecordBookForm(gardenBook(), parent)
{
    data::AppGlobals& g = data::appGlobals();
    // Upper case is on when the setting is absent and also when its text is no truth value. The
    // tree and Save read it from the globals.
    g.ContactsUpperCase =
        common::truthValue(common::ReadIniSetting(g.IniPath, QStringLiteral("Settings"),
                                                  QStringLiteral("ContactsUpperCase"), QStringLiteral("True")))
            .value_or(true);
    m_sets = new PictureSetPanel(pictureSetHost(),
                                 {QStringLiteral("Z"), QStringLiteral("GARDENDATA"),
                                  QStringLiteral("Garden Other Picture "), QStringLiteral("dtaGardenData"), false});
    // The panel asks through these callbacks, so it gets what the boxes show at that moment and
    // not the stored values.
    m_sets->recordName = [this] { return control<QLineEdit>(kName)->text(); };
    m_sets->mainPicture = [this] { return control<QLabel>(QStringLiteral("lblPictureFile"))->text(); };

    // New and the tree's click are the window's own: New adds a set on the Pictures page, a click writes as a
    // save requested by the window.
    auto* cmdNew = control<QPushButton>(QStringLiteral("cmdNew"));
    // A null slot drops all of this window's handlers for the signal. Without it the base's
    // handler would run beside the new one on a single click.
    disconnect(cmdNew, &QPushButton::clicked, this, nullptr);
    connect(cmdNew, &QPushButton::clicked, this, [this] { newClicked(); });
    disconnect(tree(), &QTreeWidget::itemClicked, this, nullptr);
    connect(tree(), &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        // The click may write the row being left. The flag covers only what happens inside
        // treeNodeClicked and is dropped right after, so later writes are checked again.
        m_explicitWrite = true;
        treeNodeClicked(node);
        m_explicitWrite = false;
    });
    // Slots run in the order of their connection, so the names are corrected before the list load
    // that is connected to the same signal further down.
    connect(&navigator(), &common::DataControl::aboutToWrite, this, [this] { validateBeforeWrite(); });
    connect(&navigator(), &common::DataControl::written, this, [this] { m_namesRead = false; });
    // textEdited comes from typing only, so setting the box from code starts no search.
    connect(control<QLineEdit>(QStringLiteral("txtSearch")), &QLineEdit::textEdited, this,
            [this](const QString& text) { search(text); });
    auto* guide = control<QComboBox>(QStringLiteral("cboPlantGuide"));
    auto* guideButton = control<QPushButton>(QStringLiteral("cmdPlantGuide"));
    guideButton->setEnabled(false);
    connect(guide, &QComboBox::activated, this,
            [guide, guideButton] { guideButton->setEnabled(!guide->currentText().trimmed().isEmpty()); });
    connect(guideButton, &QPushButton::clicked, this, [this] { showPlantGuide(); });
    for (const char* name : {"txtPlantName", "txtWebsite"})
        control(QLatin1String(name))->installEventFilter(this);
    // The line edit inside an editable combo box hands its focus to the combo, so key presses
    // arrive there and the filter belongs on the combo itself.
    control<QComboBox>(kCategory)->installEventFilter(this);

    // The lists are read once, for the book as the window found it; they are read at their first use, or before
    // the window's first change of the book when that comes first.
    m_loadLists = new common::ListOnDemand(
        [this] {
            FillCategories();
            RefreshList();
        },
        this);
    for (const char* name : {"cboCategory", "cboSowing", "cboPlantGuide"})
        m_loadLists->watch(control<QComboBox>(QLatin1String(name)));
    // A row without changes leaves the book as it is, so it does not force the lists to be read.
    connect(&navigator(), &common::DataControl::aboutToWrite, this, [this] {
        if (navigator().isDirty())
            m_loadLists->ensureFilled();
    });

    // The engine's load ran before this window's own steps existed: the rest of the load here. The engine has
    // just read the rows, so the tree's fill does not read them again; the first plant's steps run once more.
    m_treeMode = GardenTreeMode::ByLetter;
    showGardenTree();
    // The move is tried first because the rows are already in memory; they are read again only
    // when it reports failure.
    if (!navigator().moveFirst())
        (void)navigator().refresh();
    selectCurrentNode();
    AllowInput();
    ShowInfo(1);
}

void frmGarden::AddNewRecord()
{
    m_loadLists->ensureFilled();
    RecordBookForm::AddNewRecord();
}

// The lists are read while the row is still there, so its category and periods are still found.
void frmGarden::beforeDelete(qint64 id)
{
    Q_UNUSED(id)
    m_loadLists->ensureFilled();
}

// ---- Moving, writing ----

void frmGarden::afterReposition()
{
    if (!m_sets)
        return; // still loading
    if (!navigator().hasRow()) {
        m_sets->showRecord(0);
        return;
    }
    // The sort name always follows the name; a plant without category gets one. Both are written with the row.
    control<QLabel>(kSortName)->setText(control<QLineEdit>(kName)->text());
    auto* category = control<QComboBox>(kCategory);
    if (category->currentText().isEmpty())
        category->setEditText(QStringLiteral("UnCategorised"));
    // Comes last and uses the ID of the row now current, so the panel shows that plant's sets.
    m_sets->showRecord(currentId());
}

// Corrects the names on writes that neither Save nor a tree click started, such as leaving a
// changed row. It reads the row's values and not the boxes, and sets both, so the window shows
// what is stored.
void frmGarden::validateBeforeWrite()
{
    if (m_explicitWrite || !navigator().isDirty())
        return;
    common::DataControl& rows = navigator();
    const PlantNames checked = validatedPlant(
        {rows.value(QStringLiteral("PlantName")).toString(), rows.value(QStringLiteral("SORTNAME")).toString()});
    if (checked.name != rows.value(QStringLiteral("PlantName")).toString()) {
        rows.setValue(QStringLiteral("PlantName"), checked.name);
        control<QLineEdit>(kName)->setText(checked.name);
    }
    if (checked.sortName != rows.value(QStringLiteral("SORTNAME")).toString()) {
        rows.setValue(QStringLiteral("SORTNAME"), checked.sortName);
        control<QLabel>(kSortName)->setText(checked.sortName);
    }
}

// On the Pictures page a picture order saved by saveResorted ends the method. Otherwise the name
// is brought into its saved form, the row is written, the tree is mended and the plant is shown
// again. The ID is taken first, because later steps move the navigator to another row.
bool frmGarden::Save()
{
    const qint64 id = currentId();
    if (m_tab == 3 && m_sets->saveResorted(true))
        return true;
    if (!navigator().hasRow())
        return false;
    auto* name = control<QLineEdit>(kName);
    name->setText(gardenSaveName(name->text(), data::appGlobals().ContactsUpperCase));
    // The sort name is set from the same text before the write, so the two cannot be stored out of
    // step.
    control<QLabel>(kSortName)->setText(name->text());
    m_explicitWrite = true;
    const bool written = navigator().updateRecord().ok();
    // Dropped before the result is looked at, so a refused write cannot leave the flag set.
    m_explicitWrite = false;
    if (!written)
        return false;
    placeSavedPlant(id);
    ShowPic();
    // Placing the plant reads the rows again, which leaves the first plant current, so the saved
    // one is brought back by its key.
    if (id > 0)
        navigator().moveToKey(id);
    return true;
}

// m_tab is set by ShowInfo together with the button's caption, so what the button says and what it
// does change at the same time.
void frmGarden::newClicked()
{
    if (m_tab != 3) {
        AddNewRecord();
        return;
    }
    if (dialogs::message(QStringLiteral("Add More Pictures?"), dialogs::Buttons::YesNo | dialogs::Icon::Question) !=
        dialogs::Answer::Yes)
        return;
    m_sets->addSet(data::appGlobals().UserName);
}

void frmGarden::AllowInput()
{
    RecordBookForm::AllowInput();
    const bool rows = navigator().recordCount() > 0;
    if (QWidget* view = control(QStringLiteral("cmdView")))
        view->setEnabled(rows);
    const QString colour = data::appGlobals().DefaultFieldColour;
    for (const ControlDef& c : def().controls) {
        QWidget* w = control(c.name);
        if (!w)
            continue;
        // Only controls that take input are switched here. Panels, pictures and the caption boxes
        // are enabled but keep their own colour.
        const bool entry = c.kind == ControlKind::Line || c.kind == ControlKind::MultiLine ||
                           c.kind == ControlKind::Combo || c.kind == ControlKind::Panel ||
                           c.kind == ControlKind::Picture;
        if (!entry || c.name == u"picImage")
            continue;
        w->setEnabled(rows);
        if (c.kind != ControlKind::Panel && c.kind != ControlKind::Picture && !c.name.startsWith(u"txtCaption"))
            common::setControlColour(*w, colour);
    }
}

void frmGarden::ShowInfo(int tab)
{
    RecordBookForm::ShowInfo(tab);
    m_tab = tab;
    auto* cmdNew = control<QPushButton>(QStringLiteral("cmdNew"));
    const bool pictures = tab == 3;
    cmdNew->setText(pictures ? QStringLiteral("Pics") : QStringLiteral("New"));
    cmdNew->setToolTip(pictures ? QStringLiteral(" Add more pictures ") : QStringLiteral(" New Record "));
    // An earlier step may have left the button disabled; on this page it adds pictures, so it is
    // switched on. On other pages its state is left as it was.
    if (pictures)
        cmdNew->setEnabled(true);
    for (const char* name : {"cmdSortPic", "dtaGardenData"})
        control(QLatin1String(name))->setVisible(pictures);
}

// ---- Tree and search ----

void frmGarden::fillTree(int grouping, const QString&)
{
    FillGardenTree(grouping);
}

// Any grouping other than 2 gives the letter tree. placeSavedPlant passes int(m_treeMode) back in
// here, so the category mode has to keep the value 2 or a refill would switch the grouping.
void frmGarden::FillGardenTree(int grouping)
{
    m_treeMode = grouping == 2 ? GardenTreeMode::ByCategory : GardenTreeMode::ByLetter;
    showGardenTree();
    // The tree's fill leaves the first plant by sort name current.
    (void)navigator().refresh();
    selectCurrentNode();
}

// Reads the plant's place from the database, so it has to come after the write. Without a positive
// ID there is nothing to look up and the whole tree is filled.
void frmGarden::placeSavedPlant(qint64 id)
{
    // The saved plant's node moves to its place; the whole tree is filled again only when its heading is new.
    const auto place =
        id > 0 ? gardenRecordPlace(navigator().databaseName(), m_treeMode, data::appGlobals().ContactsUpperCase, id)
               : std::nullopt;
    // With letters, a heading that loses its last plant stays, except the one for other initials;
    // with categories it goes.
    const auto alwaysShown = [this](const QString& heading) {
        return m_treeMode == GardenTreeMode::ByLetter && heading != common::otherInitialsHeading();
    };
    if (!place || !placeRecordNode(*tree(), *place, alwaysShown)) {
        // The full fill reads the rows and selects the node itself, hence the return without the
        // steps below.
        fillTree(int(m_treeMode), {});
        return;
    }
    // The navigator's order follows the sort names.
    (void)navigator().refresh();
    // The cached names are in sort order, which the save may have changed.
    m_namesRead = false;
    selectCurrentNode();
}

void frmGarden::showGardenTree()
{
    // A failed read is only logged, and the tree then shows whatever nodes came back.
    const TreeFill fill = gardenTree(navigator().databaseName(), m_treeMode, data::appGlobals().ContactsUpperCase);
    if (fill.error)
        qWarning("frmGarden tree: %s", qPrintable(fill.error->description));
    showTreeNodes(*tree(), fill.nodes);
    m_namesRead = false;
}

void frmGarden::search(const QString& text)
{
    // The names are cached because this runs on each typed letter. Comparing the counts also
    // catches rows added or deleted since the cache was read.
    if (!m_namesRead || m_names.size() != navigator().recordCount()) {
        m_names.clear();
        auto db = common::db::open(navigator().databaseName());
        if (!db)
            return;
        const dao::Status read =
            data::forEachRow(*db, QStringLiteral("SELECT [ID],[PLANTNAME] FROM [Garden] ORDER BY [SORTNAME]"), {},
                             [this](const dao::Recordset& rs) {
                                 m_names.append({rs.get(QStringLiteral("ID")).toLongLong(),
                                                 rs.get(QStringLiteral("PLANTNAME")).toString()});
                             });
        // After a failed read the flag stays false, so the next letter tries again; the names read
        // up to then are still searched.
        m_namesRead = read.ok();
    }
    for (const auto& [id, name] : m_names) {
        if (plantNameMatches(name, text)) {
            // The first match in sort order wins. A plant that is already current is not moved to
            // again, so further letters that still match it cause no reposition.
            if (id != currentId())
                navigator().moveToKey(id);
            return;
        }
    }
}

// ---- Lists ----

void frmGarden::RefreshList()
{
    // Read before either box is touched, so a failed read leaves both with their old entries.
    const auto periods = plantingPeriods(navigator().databaseName());
    if (!periods)
        return;
    for (const char* name : {"cboSowing", "cboPlantGuide"}) {
        auto* box = control<QComboBox>(QLatin1String(name));
        // Clearing the box and adding the first item both change the edit text, so what stood
        // there is kept and put back.
        const QString typed = box->currentText();
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(*periods);
        box->setEditText(typed);
    }
}

void frmGarden::FillCategories()
{
    const auto categories = gardenCategories(navigator().databaseName());
    if (!categories)
        return;
    auto* box = control<QComboBox>(kCategory);
    // Here the text belongs to the plant's row, so a refill that lost it, or passed for an edit,
    // would change the plant's category.
    const QString typed = box->currentText();
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(*categories);
    box->setEditText(typed);
}

void frmGarden::showPlantGuide()
{
    const QString period = control<QComboBox>(QStringLiteral("cboPlantGuide"))->currentText();
    const auto rows = plantGuide(navigator().databaseName(), period);
    if (!rows) {
        dialogs::message(QStringLiteral("The plants could not be read:\n") + rows.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return;
    }
    // exec returns only when the list is closed. An empty choice means it was closed without a
    // double click, and the current plant stays.
    frmList list(period, *rows, this);
    list.exec();
    if (!list.chosen().isEmpty())
        showPlantNamed(list.chosen());
}

// Compares without regard to case; false means that no plant has the name.
bool frmGarden::showPlantNamed(const QString& name)
{
    return navigator().findFirst(QStringLiteral("PLANTNAME"), [&name](const QVariant& stored) {
        return stored.toString().compare(name, Qt::CaseInsensitive) == 0;
    });
}

// The stored plant counts itself, so the warning needs more than 1: a lone Rose gives 1 and no
// message, a second one gives 2. If the count cannot be read, nothing is said.
void frmGarden::CheckForDuplicates()
{
    const auto count = plantsNamed(navigator().databaseName(), control<QLineEdit>(kName)->text());
    if (count && *count > 1) {
        QApplication::beep();
        dialogs::message(QStringLiteral("You already have this person Entered"));
    }
}

void frmGarden::webBoxDoubleClicked()
{
    auto* box = control<QLineEdit>(QStringLiteral("txtWebsite"));
    const WebBoxAction action = gardenWebAction(box->text());
    if (action.kind == WebBoxAction::FillDefault)
        box->setText(defaultPlantWebAddress());
    else if (action.kind == WebBoxAction::Open)
        (void)platform::launcher().open(action.url.toString());
}

// ---- Pictures and page ----

void frmGarden::ShowPic()
{
    // The base runs first, as the fitted size is taken from the globals after it. A copy is kept
    // for pageInputs because the globals are shared and the next picture fitted may replace them.
    // Halves round to the even number by default, so 120.5 becomes 120.
    RecordBookForm::ShowPic();
    const data::AppGlobals& g = data::appGlobals();
    m_mainPicture = QSizeF(std::nearbyint(g.FittedPictureWidth), std::nearbyint(g.FittedPictureHeight));
}

// Besides gathering the page's values this leaves the picture's path in the shared FilePickerPath.
PageInputs frmGarden::pageInputs()
{
    data::AppGlobals& g = data::appGlobals();
    const QString path = control<QLabel>(QStringLiteral("lblPictureFile"))->text();
    g.FilePickerPath = path;
    PageInputs in;
    // The callback holds this window's pointer, so the inputs must not outlive the window.
    in.text = [this](const QString& name) { return pageText(name); };
    // The program's own picture is known by its path as well as by the shown picture's flag.
    // Either one, or a file that is gone, leaves the picture fields unset.
    const bool programDefault = path == platform::appHomeFile(QStringLiteral("DefaultL.jpg")) ||
                                path == platform::appHomeFile(QStringLiteral("DefaultS.jpg"));
    if (!shownPicture().isDefault && !programDefault && QFileInfo(path).isFile()) {
        in.picturePath = path;
        in.pictureWidth = m_mainPicture.width();
        in.pictureHeight = m_mainPicture.height();
    }
    in.pictureScale = isMaximized() ? 0.08 : 0.1;
    // A minimized window counts with the maximized one here, so only a window of normal size gives
    // the sets the larger scale.
    const bool normal = !isMaximized() && !isMinimized();
    in.setPictures = m_sets->pagePictures(normal ? 0.2 : 0.1);
    return in;
}

bool frmGarden::ViewPage()
{
    // The wait cursor covers only the gathering and is taken back before the page opens, so the
    // page is used with the normal one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PageInputs in = pageInputs();
    QApplication::restoreOverrideCursor();
    return showRecordPage(in);
}

// In a QDialog, accept, reject and the window's close button all end in done, so returning early
// here is what keeps the window open.
void frmGarden::done(int result)
{
    // The picture set shown keeps its typed captions too; a refused write keeps the window open.
    if (m_sets && !m_sets->saveShownSet().ok())
        return;
    RecordBookForm::done(result);
}

void frmGarden::resizeEvent(QResizeEvent* event)
{
    // The base lays the window out first, and the set's pictures are then loaded again for the new
    // size. A resize can arrive before m_sets exists.
    RecordBookForm::resizeEvent(event);
    if (m_sets)
        m_sets->LoadOtherPics();
}

bool frmGarden::eventFilter(QObject* watched, QEvent* event)
{
    const QString name = watched->objectName();
    // The event is passed on after the check, because the box still needs it to finish its
    // editing.
    if (event->type() == QEvent::FocusOut && name == kName)
        CheckForDuplicates();
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (name == kName) {
            auto* box = control<QLineEdit>(kName);
            box->setText(toggledNameCase(box->text()));
            return true;
        }
        if (name == u"txtWebsite") {
            webBoxDoubleClicked();
            return true;
        }
    }
    // The category takes no more keys once it is longer than 50 characters.
    if (event->type() == QEvent::KeyPress && name == kCategory &&
        control<QComboBox>(kCategory)->currentText().size() > 50) {
        // The length is tested before the key takes effect: at 50 characters 50 > 50 is false and
        // one more gets in, at 51 typing stops. Keys without text, such as the arrows, and the two
        // deleting keys still pass, so the text can be shortened.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() && key->key() != Qt::Key_Backspace && key->key() != Qt::Key_Delete)
            return true;
    }
    return RecordBookForm::eventFilter(watched, event);
}

// ---- The plant list ----

frmList::frmList(const QString& period, const QList<GuideRow>& rows, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmList"));
    setWindowTitle(QStringLiteral("Gardening - Recommended Planting for the Period - ") + period);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvList"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("CATEGORY"), QStringLiteral("PLANTNAME")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Twips are 1440 to the inch, so 2000 of them come to about 133 pixels at 96 dots per inch.
    m_list->setColumnWidth(0, platform::twipsToPixels(2000, screen()));
    // The tree takes ownership of the items. Column 1 holds the plant's name, which the double
    // click below reads back.
    for (const GuideRow& row : rows)
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{row.category, row.plantName}));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // Only a double click sets m_chosen; closing the dialog in another way leaves it empty, which
    // showPlantGuide takes as no choice.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        m_chosen = item ? item->text(1) : QString();
        accept();
    });
    resize(platform::twipsToPixels(QSize(6000, 4000), screen()));
}

} // namespace books
