#include "books/RecordBookForm.h"

#include "books/AllBooks.h"
#include "books/BookLists.h"
#include "common/BlankNewRow.h"
#include "common/CloseWrite.h"
#include "common/DataGrid.h"
#include "common/DeleteQuestion.h"
#include "common/FocusColouring.h"
#include "common/FormHelpers.h"
#include "common/NavigatorBar.h"
#include "common/RecordDetails.h"
#include "common/RecordPage.h"
#include "common/RecordTreeView.h"
#include "common/RichTextMenu.h"
#include "common/SectionHelp.h"
#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "common/frmDataPath.h"
#include "data/DatabaseRegister.h"
#include "data/EngineIndexes.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/Launcher.h"
#include "platform/PictureFile.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>

namespace books {

namespace {

// The caption of a box: the label on its panel that stands on the box's line, nearest to its left.
QString captionOf(const BookDef& def, const ControlDef& box)
{
    const ControlDef* best = nullptr;
    for (const ControlDef& c : def.controls) {
        if (c.kind != ControlKind::Label || c.panel != box.panel || c.caption.trimmed().isEmpty())
            continue;
        const int middle = c.design.center().y();
        if (middle < box.design.top() - 60 || middle > box.design.bottom() + 60 || c.design.left() >= box.design.left())
            continue;
        if (!best || c.design.left() > best->design.left())
            best = &c;
    }
    // A box without a label beside it is named by its own caption where it has one.
    return best ? best->caption.trimmed() : box.caption.isEmpty() ? box.field : box.caption;
}

} // namespace

QString bookFieldCaption(data::DatabaseFile file, const QString& table, const QString& field)
{
    for (const BookDef* def : bookDefs()) {
        if (def->file != file || def->table.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        for (const ControlDef& c : def->controls)
            if (c.kind != ControlKind::Label && c.field.compare(field, Qt::CaseInsensitive) == 0)
                return captionOf(*def, c);
    }
    return {};
}

namespace {

const QString kTitle = QStringLiteral("txtTitle");
const QString kIdNum = QStringLiteral("lblIDNum");
const QString kPictureFile = QStringLiteral("lblPictureFile");
const QColor kChosenButton(0x00, 0xFF, 0xFF); // cyan marks the tree's grouping

} // namespace

QString ownCopyStorage(Qt::CheckState ownCopy, const QString& storage)
{
    switch (ownCopy) {
    case Qt::Unchecked:
        return {};
    case Qt::Checked:
        return storage.trimmed().isEmpty() ? QStringLiteral("N/A") : storage;
    default:
        return storage;
    }
}

void applyOwnCopyRule(RecordBookForm& form)
{
    auto* own = form.control<QCheckBox>(QStringLiteral("chkOwnCopy"));
    auto* storage = form.control<QLineEdit>(QStringLiteral("txtStorageID"));
    if (!own || !storage)
        return;
    const QString value = ownCopyStorage(own->checkState(), storage->text());
    if (value != storage->text())
        storage->setText(value);
}

RecordBookForm::RecordBookForm(const BookDef& def, QWidget* parent) : QDialog(parent), m_def(def)
{
    setObjectName(def.formName);
    setWindowTitle(def.caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    m_focus = new common::FocusColouring(this);
    build();
    bindFields();
    buildDetailGrids();
    applyColours();
    showHeaderPicture();
    m_lists = new common::ListOnDemand([this] { FillLists(); }, this);
    for (const ListDef& list : m_def.lists) {
        if (auto* box = control<QComboBox>(list.control))
            m_lists->watch(box);
    }
    open();
    m_loaded = true;
}

RecordBookForm::~RecordBookForm() = default;

// ---- Building ----

void RecordBookForm::build()
{
    m_rects = designRects(m_def);
    // The window's own controls first, so every panel exists before what it holds.
    for (const bool onPanel : {false, true}) {
        for (const ControlDef& c : m_def.controls) {
            if (c.panel.isEmpty() == onPanel)
                continue;
            QWidget* parent = onPanel ? control(c.panel) : this;
            m_controls.insert(c.name, create(c, parent ? parent : this));
        }
    }
    if (auto* bar = tabStrip()) {
        for (const TabDef& t : m_def.tabs)
            bar->setTabToolTip(bar->addTab(t.caption), t.toolTip);
        connect(bar, &QTabBar::currentChanged, this, [this](int index) { ShowInfo(index + 1); });
    }
    for (const GroupingDef& g : m_def.groupings) {
        if (auto* b = control<QPushButton>(g.button))
            connect(b, &QPushButton::clicked, this, [this, name = g.button] { groupBy(name); });
    }
    const auto onClick = [this](const char* name, auto slot) {
        if (auto* b = control<QPushButton>(QLatin1String(name)))
            connect(b, &QPushButton::clicked, this, slot);
    };
    onClick("cmdNew", [this] { AddNewRecord(); });
    onClick("cmdUpdate", [this] { Save(); });
    onClick("cmdDelete", [this] { Delete(); });
    onClick("cmdView", [this] { ViewPage(); });
    onClick("cmdColor", [this] { chooseColour(); });
    onClick("cmdInfo", [this] { common::ShowSectionInfo(this, m_def.code); });
    onClick("cmdWeb", [this] { openWebSite(); });
    if (auto* picture = control<common::PictureBox>(QStringLiteral("picImage")))
        connect(picture, &common::PictureBox::clicked, this, [this] { GetFilePath(); });
    if (auto* t = tree()) {
        connect(t, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { treeNodeClicked(node); });
        t->setFocusPolicy(Qt::StrongFocus);
    }
    if (auto* info = control<QLabel>(QStringLiteral("lblPicInfo1")))
        info->setText(bookHost().productLine);
    for (const VisibilityRule& rule : m_def.visibility) {
        if (auto* box = control<QCheckBox>(rule.checkBox); box && !rule.atLoadOnly)
            connect(box, &QCheckBox::stateChanged, this, [this] { CheckOptions(false); });
    }
    const QSize min = platform::twipsToPixels(minimumClientSize(m_def), screen());
    setMinimumSize(min);
    // The desktop's fonts are wider than the design's: a quarter more room keeps every tab and caption whole
    // until the opener lays the window over the main window.
    resize(platform::twipsToPixels(m_def.designClient * 1.25, screen()));
}

QWidget* RecordBookForm::create(const ControlDef& c, QWidget* parent)
{
    QWidget* w = nullptr;
    const int maxLength = m_def.maxLengthOf(c);
    switch (c.kind) {
    case ControlKind::Line:
    case ControlKind::Date: {
        auto* e = new QLineEdit(parent);
        if (maxLength > 0) {
            e->setMaxLength(maxLength);
            common::sayWhenFull(*e);
        }
        w = e;
        break;
    }
    case ControlKind::MultiLine: {
        auto* e = new QPlainTextEdit(parent);
        e->setTabChangesFocus(true);
        w = e;
        break;
    }
    case ControlKind::Combo: {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        if (maxLength > 0) {
            box->lineEdit()->setMaxLength(maxLength);
            common::sayWhenFull(*box->lineEdit(), box);
        }
        w = box;
        break;
    }
    case ControlKind::Check: {
        w = new QCheckBox(parent);
        break;
    }
    case ControlKind::RichText: {
        auto* e = new QTextEdit(parent);
        e->setAcceptRichText(true);
        e->setTabChangesFocus(true);
        common::attachRichTextMenu(*e);
        w = e;
        break;
    }
    case ControlKind::Label: {
        auto* l = new QLabel(c.caption, parent);
        l->setWordWrap(false);
        w = l;
        break;
    }
    case ControlKind::Button: {
        auto* b = new QPushButton(c.caption, parent);
        b->setAutoDefault(false);
        w = b;
        break;
    }
    case ControlKind::Panel: {
        auto* f = new QFrame(parent);
        f->setAutoFillBackground(true);
        w = f;
        break;
    }
    case ControlKind::Tree: {
        auto* t = new QTreeWidget(parent);
        t->setHeaderHidden(true);
        t->setRootIsDecorated(false);
        t->setUniformRowHeights(true); // a book of thousands of rows scrolls to its record without measuring each
        w = t;
        break;
    }
    case ControlKind::TabStrip: {
        auto* bar = new QTabBar(parent);
        bar->setExpanding(false);
        w = bar;
        break;
    }
    case ControlKind::Navigator: {
        auto* bar = new common::NavigatorBar(c.name, c.caption, parent);
        // Another navigator (a record's picture sets) is driven by the book's own code.
        if (c.name == m_def.layout.navigator)
            bar->drive(m_data);
        if (m_def.navigatorFocusesTree) {
            for (QWidget* part : bar->findChildren<QWidget*>())
                part->installEventFilter(this);
            bar->installEventFilter(this);
        }
        w = bar;
        break;
    }
    case ControlKind::Picture:
        w = new common::PictureBox(parent);
        w->setCursor(Qt::PointingHandCursor);
        break;
    case ControlKind::Grid:
        w = new common::DataGrid(parent);
        break;
    case ControlKind::Holder:
        w = new QWidget(parent);
        break;
    }
    w->setObjectName(c.name);
    if (!c.toolTip.isEmpty())
        w->setToolTip(c.toolTip);
    if (c.highlight)
        m_focus->watch(*w);
    if (c.keys != NoKeyFilter) {
        w->installEventFilter(this);
        // An editable list box takes its keys in its line editor.
        if (auto* box = qobject_cast<QComboBox*>(w); box && box->lineEdit())
            box->lineEdit()->installEventFilter(this);
    }
    if (c.hidden)
        w->hide();
    m_controls.insert(c.name, w);
    place(c.name);
    return w;
}

void RecordBookForm::bindFields()
{
    // A record is named by its title, as the window's header shows it.
    if (const ControlDef* title = m_def.control(kTitle); title && !title->field.isEmpty())
        m_data.setNameFields({title->field});
    QStringList bound;
    for (const ControlDef& c : m_def.controls) {
        if (c.field.isEmpty() || c.kind == ControlKind::Grid)
            continue;
        QWidget* w = control(c.name);
        if (!w)
            continue;
        // A second control of a field (the title's header label) only shows it: writing it back would undo the
        // edit of the first.
        if (bound.contains(c.field, Qt::CaseInsensitive)) {
            if (auto* label = qobject_cast<QLabel*>(w))
                connect(&m_data, &common::DataControl::repositioned, label,
                        [this, label, field = c.field] { label->setText(m_data.value(field).toString()); });
            continue;
        }
        bound << c.field;
        m_binder.bind(w, c.field);
        // A refused number or date is told by the box's caption.
        m_binder.setCaption(w, captionOf(m_def, c));
        if (c.kind == ControlKind::Date)
            m_binder.setEntry(w, common::EntryKind::Date, captionOf(m_def, c));
    }
    connect(&m_data, &common::DataControl::aboutToWrite, this, [this] {
        m_binder.collect();
        // A cell still being typed into is written before the record is saved or left, as leaving the cell would: a
        // Save by its key, a move or a close never leaves it showing what is not stored. A cell that refuses what
        // it holds keeps it, said, and the record stays.
        if (m_writingCells)
            return;
        m_writingCells = true;
        // A cell's refused text is noted by its grid at a stop, where it never refuses.
        if (!writeTypedCells())
            m_data.refuseWrite({});
        m_writingCells = false;
    });
    connect(&m_data, &common::DataControl::written, this, [this] { m_binder.markShown(); });
    connect(&m_data, &common::DataControl::repositioned, this, [this] {
        m_binder.show();
        reposition();
    });
    m_blankNew = new common::BlankNewRow(m_data, m_binder, this);
    // Rows typed into the record's grids keep it.
    m_blankNew->setKeptBy([this] {
        const auto grids = findChildren<common::DataGrid*>();
        return std::ranges::any_of(grids, [](const common::DataGrid* g) { return g->model().recordCount() > 0; });
    });
    // Rows New made for the record elsewhere (a golfer's picture set) go with it, as Delete takes them; one added
    // since keeps it.
    m_blankNew->setRecordDetails(m_def.code);
    m_blankNew->setOtherBinders([this] {
        QList<const common::FieldBinder*> binders;
        for (PictureSetPanel* sets : findChildren<PictureSetPanel*>())
            binders << &sets->binder();
        return binders;
    });
    connect(&m_data, &common::DataControl::writeRefused, this, [this](const dao::Error& error) {
        reportRefused(error);
        // The box whose value holds the row back takes the focus, so the user can mend it at once.
        for (const QString& field : m_data.refusedFields()) {
            if (QWidget* box = m_binder.controlOf(field)) {
                showPageOf(*box);
                box->setFocus();
                break;
            }
        }
    });
}

void RecordBookForm::showPageOf(const QWidget& box)
{
    for (qsizetype i = 0; i < m_def.tabs.size(); ++i) {
        const QWidget* panel = control(m_def.tabs[i].panel);
        if (panel && panel->isAncestorOf(&box)) {
            ShowInfo(int(i) + 1);
            return;
        }
    }
}

void RecordBookForm::buildDetailGrids()
{
    for (const DetailGridDef& g : m_def.detailGrids) {
        auto* grid = control<common::DataGrid>(g.control);
        if (!grid)
            continue;
        m_grids.insert(g.control, grid);
        common::GridColumn link;
        link.heading = g.linkField;
        link.field = g.linkField;
        link.visible = false;
        common::GridColumn text;
        text.heading = g.heading;
        text.field = g.textField;
        const QByteArray t = g.table.toLatin1();
        if (const auto* table = data::findTable(data::fileSchema(m_def.file), {t.constData(), std::size_t(t.size())})) {
            const QByteArray f = g.textField.toLatin1();
            if (const auto* field = data::findField(*table, {f.constData(), std::size_t(f.size())}))
                text.maxLength = field->size;
        }
        grid->setColumns({link, text});
        grid->setFillColumn(1);
        grid->setRowHeightTwips(285);
        grid->setAllowDelete(true);
        // Every row typed or changed while a record is shown belongs to that record.
        grid->model().setBeforeWrite(
            [this, field = g.linkField](int, int, QVariantMap& values) { values.insert(field, currentId()); });
        grid->setWriteErrorHandler([this](const dao::Error& error) { reportRefused(error); });
    }
}

void RecordBookForm::open()
{
    const data::DatabaseFileSpec spec = data::databaseFileSpec(m_def.file);
    const QString path = data::appGlobals().databasePath(m_def.file);
    ensureIndexes(path, spec);
    m_data.setDatabaseName(path);
    m_data.setConnect(spec.connect);
    m_data.setRecordSource({m_def.recordSource, {}}, m_def.table, QStringLiteral("ID"));
    // A book whose file is there but cannot be read is never shown as if it were empty without a word (a damaged
    // or set-aside file the navigator has told).
    if (const dao::Status opened = m_data.refresh(); !opened.ok() && QFileInfo::exists(path) && !m_data.fileTrouble())
        dialogs::message(QStringLiteral("The book's file could not be read:\n") + QDir::toNativeSeparators(path) +
                             u'\n' + opened.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    m_lists->invalidate();
    AllowInput();
    const GroupingDef* load = nullptr;
    for (const GroupingDef& g : m_def.groupings) {
        if (g.grouping == m_def.loadGrouping && !load)
            load = &g;
    }
    if (load)
        showTree(load->grouping, load->field);
    if (QWidget* marked = control(m_def.loadMarkedButton))
        common::paintControl(*marked, common::ColourFromNumber(m_def.loadMarkColour));
    selectCurrentNode();
    CheckOptions(true);
    ShowInfo(1);
}

void RecordBookForm::ensureIndexes(const QString& path, const data::DatabaseFileSpec& spec) const
{
    // A file made before the indexes that order the book's records gets them at its first open. Only speed depends
    // on them: a file that cannot take them now (busy, read-only) is read as it is.
    if (spec.engineIndexes.empty())
        return;
    dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path, {.connect = spec.connect});
    if (!db)
        return; // the navigator says why
    if (const dao::Status indexed = data::CreateEngineIndexes(*db, spec.engineIndexes); !indexed)
        qWarning("%s: indexes not made: %s", qPrintable(m_def.formName), qPrintable(indexed.error().description));
}

// ---- Row changes ----

qint64 RecordBookForm::currentId() const
{
    return m_data.hasRow() ? m_data.currentKey() : 0;
}

void RecordBookForm::reposition()
{
    data::AppGlobals& g = data::appGlobals();
    g.CurrentRecordID = currentId();
    refreshDetails();
    if (auto* path = control<QLabel>(kPictureFile))
        g.FilePickerPath = path->text();
    ShowPic();
    selectCurrentNode();
    CheckOptions(false);
    afterReposition();
}

void RecordBookForm::refreshDetails()
{
    for (const DetailGridDef& g : m_def.detailGrids) {
        common::DataGrid* grid = m_grids.value(g.control);
        if (!grid)
            continue;
        // Without a record no row can be typed: it would belong to none.
        grid->model().setAllowAddNew(m_data.hasRow());
        grid->setEnabled(m_data.hasRow());
        const QString sql =
            QStringLiteral("select rowid AS [RowKey], * from [%1] where [%2] = ?").arg(g.table, g.linkField);
        common::GridSource source{m_data.databaseName(), g.table, {sql, {currentId()}}};
        source.byRowNumber = true;
        (void)grid->model().setSource(source);
    }
}

void RecordBookForm::CheckOptions(bool atLoad)
{
    for (const VisibilityRule& rule : m_def.visibility) {
        if (rule.atLoadOnly && !atLoad)
            continue;
        const auto* box = control<QCheckBox>(rule.checkBox);
        const bool shown = box && box->checkState() == Qt::Checked;
        for (const QString& name : rule.controls) {
            if (QWidget* w = control(name))
                w->setVisible(shown);
        }
    }
}

// ---- Commands ----

void RecordBookForm::AllowInput()
{
    const bool rows = m_data.recordCount() > 0;
    for (const char* name : {"cmdUpdate", "cmdDelete"}) {
        if (QWidget* b = control(QLatin1String(name)))
            b->setEnabled(rows);
    }
}

bool RecordBookForm::findRecord(qint64 id)
{
    return m_data.moveToKey(id);
}

bool RecordBookForm::writeTypedCells()
{
    const auto grids = findChildren<common::DataGrid*>();
    return std::ranges::all_of(grids, [](common::DataGrid* grid) { return grid->commitPendingEdit(); });
}

void RecordBookForm::AddNewRecord()
{
    // A text a cell refuses keeps the record, said once, before a new one is made.
    if (!writeTypedCells())
        return;
    QList<std::pair<QString, QVariant>> values;
    if (m_def.newRowBlankFields.isEmpty())
        values = {{QStringLiteral("COMMENTS"), m_def.hintText}, {QStringLiteral("TITLE"), QStringLiteral("")}};
    for (const QString& field : m_def.newRowBlankFields)
        values.append({field, QStringLiteral("")});
    if (m_def.stampUserName)
        values.append({QStringLiteral("UsersName"), data::appGlobals().UserName});
    addNewRowValues(values);
    if (const dao::Status added = m_data.addNew(values); !added.ok()) {
        reportRefused(added.error());
        AllowInput();
        return;
    }
    if (QWidget* title = control(m_def.newRowFocus.isEmpty() ? kTitle : m_def.newRowFocus))
        title->setFocus();
    m_newRecordAdded = true;
    AllowInput();
    newRecordShown();
    rememberNewRecord();
}

void RecordBookForm::rememberNewRecord()
{
    m_blankNew->remember();
    // A row typed into one of the record's grids keeps it, also past a kill of the program.
    for (common::DataGrid* grid : findChildren<common::DataGrid*>()) {
        connect(&grid->model(), &common::RecordsetModel::rowWritten, m_blankNew, &common::BlankNewRow::recheck,
                Qt::UniqueConnection);
        connect(&grid->model(), &common::RecordsetModel::rowDeleted, m_blankNew, &common::BlankNewRow::recheck,
                Qt::UniqueConnection);
    }
}

bool RecordBookForm::blankNewRecord() const
{
    return m_blankNew->untouched();
}

bool RecordBookForm::Save()
{
    const qint64 id = currentId();
    beforeSave();
    if (m_data.hasRow()) {
        // A refused write was reported by the navigator; the edits stay for the user to mend.
        if (!m_data.updateRecord().ok())
            return false;
    }
    if (m_def.rebuildTreeOnEdit) {
        // A saved new record shows in the book's first grouping; an edit shows in the grouping the tree has.
        if (m_newRecordAdded || m_treeGrouping == 0)
            rebuildTree();
        else
            showTree(m_treeGrouping, m_treeField);
        selectCurrentNode();
    }
    m_newRecordAdded = false;
    m_lists->invalidate();
    if (id > 0)
        m_data.moveToKey(id);
    return true;
}

QString RecordBookForm::recordName() const
{
    QString field;
    for (const GroupingDef& g : m_def.groupings) {
        if (g.grouping == 1 && !g.field.isEmpty()) {
            field = g.field;
            break;
        }
    }
    if (field.isEmpty()) {
        for (const ControlDef& c : m_def.controls) {
            if (c.kind == ControlKind::Line && !c.field.isEmpty() && m_def.fieldSize(c.field) > 0) {
                field = c.field;
                break;
            }
        }
    }
    if (field.isEmpty())
        return {};
    // What the box shows, typed or not.
    if (const auto* box = qobject_cast<const QLineEdit*>(m_binder.controlOf(field)))
        return box->text();
    return m_data.value(field).toString();
}

void RecordBookForm::Delete()
{
    QString question = QStringLiteral("Do you want to Delete this Record ?");
    if (m_data.hasRow()) {
        const auto going = common::recordDetailsGoing(m_def.code, std::int32_t(currentId()));
        question = common::deleteQuestion(recordName(), going ? *going : QString());
    }
    const dialogs::Answer answer = dialogs::message(
        question, dialogs::Buttons::YesNo | dialogs::Icon::Critical | m_def.deleteDefault, QStringLiteral("Question?"));
    if (m_data.hasRow() && answer == dialogs::Answer::Yes) {
        const auto id = std::int32_t(currentId());
        beforeDelete(id);
        const dao::Status deleted =
            m_data.deleteCurrent([&](dao::Database& database) { return deleteDetailsWithRecord(database, id); });
        if (!deleted.ok())
            reportRefused(deleted.error());
        else
            recordDeleted(id);
    }
    AllowInput();
    if (m_def.rebuildTreeOnEdit)
        rebuildTree();
    selectCurrentNode();
}

dao::Status RecordBookForm::deleteDetailsWithRecord(dao::Database& database, std::int32_t id) const
{
    return common::DeleteRecordDetailsWithRecord(database, m_def.code, id);
}

void RecordBookForm::rebuildTree()
{
    for (const GroupingDef& g : m_def.groupings) {
        if (g.grouping == m_def.rebuildGrouping) {
            showTree(g.grouping, g.field);
            return;
        }
    }
    showTree(1, QStringLiteral("TITLE"));
}

void RecordBookForm::showTree(int grouping, const QString& field)
{
    m_treeGrouping = grouping;
    m_treeField = field;
    fillTree(grouping, field);
}

void RecordBookForm::ShowInfo(int tab)
{
    for (qsizetype i = 0; i < m_def.tabs.size(); ++i) {
        if (QWidget* panel = control(m_def.tabs[i].panel))
            panel->setVisible(i + 1 == tab);
    }
    if (auto* bar = tabStrip(); bar && tab >= 1 && tab <= bar->count() && bar->currentIndex() != tab - 1) {
        const QSignalBlocker quiet(bar);
        bar->setCurrentIndex(tab - 1);
    }
}

void RecordBookForm::groupBy(const QString& button)
{
    for (const GroupingDef& g : m_def.groupings) {
        if (QWidget* b = control(g.button))
            common::paintControl(*b, g.button == button ? kChosenButton : palette().color(QPalette::Button));
        if (g.button == button)
            showTree(g.grouping, g.field);
    }
    selectCurrentNode();
    if (QTreeWidget* t = tree())
        t->setFocus();
}

void RecordBookForm::fillTree(int grouping, const QString& field)
{
    if (QTreeWidget* t = tree()) {
        const common::RecordTreeRequest request{m_data.databaseName(),
                                                m_def.table,
                                                field,
                                                common::treeGroupingFromNumber(grouping),
                                                m_def.code,
                                                data::appGlobals().ContactsUpperCase};
        if (const auto failed = common::FillRecordTree(*t, request))
            qWarning("%s tree: %s", qPrintable(m_def.formName), qPrintable(failed->description));
    }
}

void RecordBookForm::selectCurrentNode()
{
    if (QTreeWidget* t = tree())
        common::SelectTreeNode(*t, m_data.hasRow() ? QString::number(currentId()) : QString());
}

void RecordBookForm::treeNodeClicked(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // The jump must not lose what was typed: write first; a refused write keeps the row and says why.
    if (m_data.hasRow() && !m_data.updateRecord().ok())
        return;
    const qint64 id = node->data(0, common::kRecordTagRole).toString().toLongLong();
    if (id > 0)
        m_data.moveToKey(id);
}

void RecordBookForm::FillLists()
{
    for (const ListDef& list : m_def.lists) {
        auto* box = control<QComboBox>(list.control);
        if (!box)
            continue;
        const auto items = listItems(m_data.databaseName(), m_def, list);
        if (!items.ok())
            return; // the lists stay as far as they were filled
        const QString typed = box->currentText();
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(*items);
        box->setEditText(typed);
    }
}

void RecordBookForm::chooseColour()
{
    const QColor chosen = dialogs::chooseColour({m_background});
    if (!chosen.isValid())
        return;
    m_background = chosen;
    applyColours();
    paintOwnColours();
    (void)common::WriteIniSetting(data::appGlobals().IniPath, QStringLiteral("Settings"), m_def.colourKey,
                                  QString::number(common::ColourNumber(chosen)));
    if (QTreeWidget* t = tree())
        t->setFocus();
    if (m_data.hasRow())
        m_data.moveToKey(currentId());
}

void RecordBookForm::applyColours()
{
    const data::AppGlobals& g = data::appGlobals();
    if (!m_background.isValid()) {
        const auto stored = common::ReadColourSetting(g.IniPath, m_def.colourKey, g.DefaultBackColour);
        m_background = stored ? *stored : common::ColourFromNumber(m_def.designColour);
    }
    common::paintControl(*this, m_background);
    for (const ControlDef& c : m_def.controls) {
        QWidget* w = control(c.name);
        if (!w)
            continue;
        if (c.kind == ControlKind::Panel && m_headerPicture.isNull())
            common::paintControl(*w, m_background);
        else if (c.highlight)
            common::setControlColour(*w, g.DefaultFieldColour);
    }
    repaintHeaderPictures();
}

void RecordBookForm::showHeaderPicture()
{
    if (m_def.headerPictureKey.isEmpty())
        return;
    const QString shown = common::ReadIniSetting(data::appGlobals().IniPath, QStringLiteral("Settings"),
                                                 m_def.headerPictureKey, QStringLiteral("1"));
    if (common::truthValue(shown) != true)
        return;
    m_headerPicture = QPixmap::fromImage(platform::readPicture(platform::appHomeFile(m_def.headerPicture)));
    if (m_headerPicture.isNull())
        return;
    for (const TabDef& t : m_def.tabs) {
        if (QWidget* panel = control(t.panel); panel && showsHeaderPicture(t.panel))
            panel->installEventFilter(this);
    }
    repaintHeaderPictures();
}

bool RecordBookForm::showsHeaderPicture(const QString& panel) const
{
    return !m_headerPicture.isNull() &&
           (m_def.headerPicturePanels.isEmpty() || m_def.headerPicturePanels.contains(panel));
}

void RecordBookForm::repaintHeaderPictures() const
{
    if (m_headerPicture.isNull())
        return;
    for (const TabDef& t : m_def.tabs) {
        if (QWidget* panel = control(t.panel); panel && showsHeaderPicture(t.panel)) {
            QPalette p = panel->palette();
            p.setColor(QPalette::Window, m_background);
            panel->setPalette(p);
            // The picture is drawn when the panel paints: only a page shown costs a drawing.
            panel->update();
        }
    }
}

void RecordBookForm::paintHeaderPicture(QWidget& panel) const
{
    // The header picture stands on the window's colour in the bottom right corner of its tab panel, under the
    // panel's lowest control and never behind one (smaller when the room is short; left out when there is none).
    constexpr int kMargin = 6;
    constexpr int kLeastHeight = 40;
    int freeTop = 0;
    for (const QWidget* child : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        freeTop = std::max(freeTop, child->geometry().bottom() + 1 + kMargin);
    const QRect room(0, freeTop, panel.width() - kMargin, panel.height() - freeTop - kMargin);
    if (room.height() < kLeastHeight || room.width() < kLeastHeight)
        return;
    const QSize fitted =
        m_headerPicture.size().scaled(m_headerPicture.size().boundedTo(room.size()), Qt::KeepAspectRatio);
    // Scaled once for each size it is shown at, not at each paint.
    if (m_fittedHeaderPicture.size() != fitted)
        m_fittedHeaderPicture = m_headerPicture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&panel);
    painter.drawPixmap(room.bottomRight() - QPoint(fitted.width() - 1, fitted.height() - 1), m_fittedHeaderPicture);
}

void RecordBookForm::GetFilePath()
{
    auto* path = control<QLabel>(kPictureFile);
    if (!path)
        return;
    data::AppGlobals& g = data::appGlobals();
    g.FilePickerPath = path->text();
    common::FilePickerRequest request;
    request.kind = m_def.pictureKind;
    request.path = path->text().trimmed();
    request.autoSearch = !request.path.isEmpty();
    request.info = pictureInfo();
    const common::FilePickerResult result = common::ShowFilePicker(request, this);
    path->setText(result.path);
    g.FilePickerPath = result.path;
    ShowPic();
}

QString RecordBookForm::pictureInfo() const
{
    const auto* title = control<QLineEdit>(kTitle);
    return title ? title->text() : QString();
}

void RecordBookForm::ShowPic()
{
    auto* box = control<common::PictureBox>(QStringLiteral("picImage"));
    const auto* path = control<QLabel>(kPictureFile);
    if (!box || !path)
        return;
    const QRect area = pictureArea(m_def, m_rects);
    m_shownPicture =
        common::ShowFormPicture({m_def.formName, box, control<QLabel>(QStringLiteral("lblPicInfo1")),
                                 control<QLabel>(QStringLiteral("lblPicInfo2"))},
                                path->text(), area, m_def.code, QRandomGenerator::global()->generateDouble());
    // Centred over the tree's width, in the band above the grouping buttons.
    const QRect px = box->geometry();
    const TwipRect treeRect = m_rects.get(QStringLiteral("TreeView"));
    const int areaWidth = platform::twipsToPixels(roundTwips(treeRect.width), screen());
    const int areaHeight = platform::twipsToPixels(area.height(), screen());
    box->move(areaWidth / 2 - px.width() / 2, areaHeight / 2 - px.height() / 2);
}

void RecordBookForm::openWebSite()
{
    (void)platform::launcher().open(bookHost().webSite);
}

QString RecordBookForm::pageText(const QString& name) const
{
    QString text;
    QWidget* w = control(name);
    if (const auto* rich = qobject_cast<const QTextEdit*>(w))
        text = rich->toPlainText();
    else if (w)
        text = common::FieldBinder::controlValue(w).toString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

bool RecordBookForm::ViewPage()
{
    const data::AppGlobals& g = data::appGlobals();
    PageInputs in;
    in.text = [this](const QString& name) { return pageText(name); };
    const bool defaultPicture = g.FilePickerPath == platform::appHomeFile(QStringLiteral("DefaultL.jpg")) ||
                                g.FilePickerPath == platform::appHomeFile(QStringLiteral("DefaultS.jpg"));
    if (!m_shownPicture.isDefault && !defaultPicture && QFileInfo(g.FilePickerPath).isFile()) {
        in.picturePath = g.FilePickerPath;
        in.pictureWidth = g.FittedPictureWidth;
        in.pictureHeight = g.FittedPictureHeight;
    }
    return showRecordPage(in);
}

bool RecordBookForm::showRecordPage(const PageInputs& given)
{
    PageInputs in = given;
    in.recordId = currentId();
    in.databasePath = m_data.databaseName();
    addPageInputs(in);
    const QString page = platform::appHomeFile(m_def.pageFile);
    const dao::Status written = writeRecordPage(page, recordPageBytes(m_def, in));
    if (!written.ok()) {
        dialogs::message(written.error().description, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return false;
    }
    if (!platform::launcher().open(page)) {
        dialogs::message(QStringLiteral("The page was saved as ") + page +
                             QStringLiteral(" but no program is set up to open it."),
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return false;
    }
    return true;
}

void RecordBookForm::reportRefused(const dao::Error& error)
{
    dialogs::message(QStringLiteral("The record could not be saved; nothing of it was written:\n") + error.description,
                     dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

PictureSetPanel::Host RecordBookForm::pictureSetHost()
{
    PictureSetPanel::Host host;
    host.window = this;
    host.control = [this](const QString& name) { return control(name); };
    host.place = [this](const QString& name) { return rects().get(name); };
    host.reportRefused = [this](const dao::Error& error) { reportRefused(error); };
    host.background = [this] { return background(); };
    return host;
}

// ---- Window ----

QTreeWidget* RecordBookForm::tree() const
{
    return control<QTreeWidget>(QStringLiteral("TreeView"));
}

QTabBar* RecordBookForm::tabStrip() const
{
    return control<QTabBar>(QStringLiteral("TabStrip1"));
}

void RecordBookForm::place(const QString& name)
{
    QWidget* w = control(name);
    if (!w)
        return;
    QRect px = platform::twipsToPixels(m_rects.get(name).rounded(), screen());
    const int laidWidth = px.width();
    // A caption wider than its design width in the desktop's font grows instead of being cut; so does a check box
    // smaller than its indicator.
    if (const auto* label = qobject_cast<const QLabel*>(w); label && !m_binder.fieldOf(w).size())
        px.setWidth(std::max(px.width(), label->sizeHint().width()));
    if (qobject_cast<const QCheckBox*>(w))
        px.setSize(px.size().expandedTo(w->sizeHint()));
    w->setGeometry(px);
    if (px.width() > laidWidth)
        m_grown.push_back(w);
}

void RecordBookForm::clearGrownControls()
{
    // A control that grew past its width pushes the controls after it on its row to the right, so that neither is
    // drawn over the other; controls the design itself lays over each other stay as they are. Only what grew
    // pushes, and only what stands on its row where it is placed: the frame's controls share placeholder designs.
    constexpr int kGap = 4;
    std::vector<const ControlDef*> row;
    for (const ControlDef& c : m_def.controls) {
        if (control(c.name) && (c.kind != ControlKind::Panel && c.kind != ControlKind::Picture))
            row.push_back(&c);
    }
    std::ranges::sort(row, {}, [this](const ControlDef* c) { return control(c->name)->x(); });
    // Whether two controls of the list stand on one line of one panel: the middle of either lies within the other's
    // height (a caption a few pixels taller than its box does not reach the row below).
    const auto sharesRow = [&](std::size_t a, std::size_t b) {
        const QRect ga = control(row[a]->name)->geometry();
        const QRect gb = control(row[b]->name)->geometry();
        const auto within = [](const QRect& r, int y) { return y >= r.top() && y <= r.bottom(); };
        return row[a]->panel == row[b]->panel && !row[a]->design.intersects(row[b]->design) &&
               (within(ga, gb.center().y()) || within(gb, ga.center().y()));
    };
    // A caption that grew against the right edge grows to the left instead, when nothing stands there: pushed, the box
    // after it would be cut by the edge.
    const auto growLeft = [&](std::size_t i) {
        QWidget* const grown = control(row[i]->name);
        const QWidget* const parent = grown->parentWidget();
        if (!qobject_cast<QLabel*>(grown) || !parent)
            return false;
        int room = 0;
        bool pastEdge = false;
        for (std::size_t j = i + 1; j < row.size(); ++j) {
            const QWidget* next = control(row[j]->name);
            if (!sharesRow(i, j) || grown->geometry().right() + kGap - next->x() <= 0)
                continue;
            room = std::max(room, grown->geometry().right() + kGap - next->x());
            pastEdge = pastEdge || next->geometry().right() + room > parent->width();
        }
        const QRect moved = grown->geometry().translated(-room, 0);
        if (!pastEdge || moved.left() < 0)
            return false;
        // A control hidden now (a page's own navigator) does not hold the caption where it is.
        for (std::size_t j = 0; j < row.size(); ++j) {
            const QWidget* other = control(row[j]->name);
            if (j != i && !other->isHidden() && sharesRow(i, j) && other->geometry().intersects(moved))
                return false;
        }
        grown->move(moved.topLeft());
        return true;
    };
    for (std::size_t i = 0; i < row.size(); ++i) {
        QWidget* const grown = control(row[i]->name);
        if (std::ranges::find(m_grown, grown) == m_grown.end() || growLeft(i))
            continue;
        for (std::size_t j = i + 1; j < row.size(); ++j) {
            QWidget* const next = control(row[j]->name);
            const QRect g = grown->geometry();
            // Only what stands on the row: a box whose top rounds to the bottom pixel of a tall box above it would
            // be pushed off the page and take typing unseen.
            if (!sharesRow(i, j))
                continue;
            const int room = g.right() + kGap - next->x();
            if (room > 0) {
                // A box pushed against the page's right edge gives up width instead of running past it.
                const QWidget* const parent = next->parentWidget();
                const int over = parent ? next->geometry().right() + room - (parent->width() - 1) : 0;
                const int width = next->width() - std::max(0, std::min(over, next->width() / 2));
                next->setGeometry(next->x() + room, next->y(), width, next->height());
                m_grown.push_back(next); // and passes the push on
            }
        }
    }
}

void RecordBookForm::layOut()
{
    const QSize client = platform::pixelsToTwips(size() - QSize(0, reservedBottom()), screen());
    layOutBook(m_def, client.width(), client.height(), m_rects);
    fitPageCaptions();
    m_grown.clear();
    for (const ControlDef& c : m_def.controls) {
        if (c.kind != ControlKind::Picture && c.name != QLatin1String("lblPicInfo1") &&
            c.name != QLatin1String("lblPicInfo2"))
            place(c.name);
    }
    clearGrownControls();
    // The header picture keeps clear of the controls where they now stand.
    repaintHeaderPictures();
    ShowPic();
}

void RecordBookForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOut();
}

void RecordBookForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    orderTabStops();
}

bool RecordBookForm::focusNextPrevChild(bool next)
{
    // A page's boxes take their places when it is first shown.
    orderTabStops();
    return QDialog::focusNextPrevChild(next);
}

namespace {

// A box a user types into or ticks; the line editor of a list box is its list box's.
bool isTabStopBox(const QWidget& w)
{
    if (!(w.focusPolicy() & Qt::TabFocus))
        return false;
    if (qobject_cast<const QLineEdit*>(&w))
        return !qobject_cast<const QComboBox*>(w.parentWidget()) &&
               !qobject_cast<const QAbstractSpinBox*>(w.parentWidget());
    return qobject_cast<const QComboBox*>(&w) || qobject_cast<const QPlainTextEdit*>(&w) ||
           qobject_cast<const QTextEdit*>(&w) || qobject_cast<const QCheckBox*>(&w) ||
           qobject_cast<const QAbstractSpinBox*>(&w);
}

} // namespace

void RecordBookForm::orderTabStops()
{
    QList<QWidget*> pages;
    for (const TabDef& t : m_def.tabs) {
        if (QWidget* panel = control(t.panel))
            pages << panel;
    }
    const auto pageOf = [&pages, this](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget()) {
            if (qobject_cast<const QAbstractItemView*>(p))
                return qsizetype(-2); // a grid's or the tree's own editor
            if (const qsizetype page = pages.indexOf(p); page >= 0)
                return page;
        }
        return qsizetype(-1);
    };
    // The boxes above the page shown lead into it (pages of one book need not share one place).
    const auto shown = std::ranges::find_if(pages, [](const QWidget* p) { return p->isVisible(); });
    const QWidget* pageShown = shown != pages.end() ? *shown : (pages.isEmpty() ? nullptr : pages.first());
    const QRect pageArea = pageShown ? QRect(pageShown->mapTo(this, QPoint()), pageShown->size()) : QRect();
    QList<QWidget*> header;
    QList<QWidget*> rest;
    QList<QList<QWidget*>> onPage(pages.size());
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!isTabStopBox(*w))
            continue;
        const qsizetype page = pageOf(w);
        if (page >= 0) {
            onPage[page] << w;
        } else if (page == -1) {
            const QRect at(w->mapTo(this, QPoint()), w->size());
            const bool above = !pageArea.isNull() && at.bottom() <= pageArea.top() && at.right() >= pageArea.left() &&
                               at.left() <= pageArea.right();
            (above ? header : rest) << w;
        }
    }
    QList<QWidget*> order = common::inReadingOrder(header, *this);
    for (const QList<QWidget*>& boxes : onPage)
        order << common::inReadingOrder(boxes, *this);
    order << common::inReadingOrder(rest, *this);
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

bool RecordBookForm::writeOnLeave()
{
    // A new record left as New made it is dropped; leaving writes what was typed, and a refused write asks
    // whether to close anyway (No keeps the window with the edits).
    // A text a cell refuses keeps the window, said; the record is not untouched while a cell holds it.
    if (!writeTypedCells())
        return false;
    if (m_blankNew->discardNow()) {
        // The dropped record was never shown to the opener: its list stays where it was, not on the row the
        // navigator fell back to.
        data::appGlobals().CurrentRecordID = 0;
        return true;
    }
    if (!m_data.hasRow())
        return true;
    const dao::Status written = m_data.updateRecord();
    if (written.ok())
        return true;
    if (!leaveUnsaved(written.error()))
        return false;
    // Back to the stored row, so that the close writes nothing of the edits.
    m_data.cancelUpdate();
    m_binder.show();
    return true;
}

bool RecordBookForm::leaveUnsaved(const dao::Error& error)
{
    // A change or a deletion by another program was asked about already; its Cancel keeps the window.
    if (error.number == dao::Err::DataChanged || error.number == dao::Err::RecordDeleted)
        return false;
    return common::closeAnyway(error.description);
}

void RecordBookForm::closeEvent(QCloseEvent* event)
{
    if (!writeOnLeave()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void RecordBookForm::done(int result)
{
    if (writeOnLeave())
        QDialog::done(result);
}

bool RecordBookForm::eventFilter(QObject* watched, QEvent* event)
{
    // Over the panel's own background, before its frame and its controls.
    if (event->type() == QEvent::Paint && watched->isWidgetType() && showsHeaderPicture(watched->objectName()) &&
        std::ranges::any_of(m_def.tabs, [&](const TabDef& t) { return t.panel == watched->objectName(); }))
        paintHeaderPicture(*static_cast<QWidget*>(watched));
    if (event->type() == QEvent::MouseButtonRelease && m_def.navigatorFocusesTree) {
        const auto* w = qobject_cast<QWidget*>(watched);
        QWidget* bar = control(m_def.layout.navigator);
        if (w && bar && (w == bar || bar->isAncestorOf(w)) && tree()) {
            // After the arrow has moved the navigator.
            QMetaObject::invokeMethod(tree(), qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
            return false;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const ControlDef* c = m_def.control(watched->objectName());
    if (!c && qobject_cast<QLineEdit*>(watched) && qobject_cast<QComboBox*>(watched->parent()))
        c = m_def.control(watched->parent()->objectName());
    auto* key = static_cast<QKeyEvent*>(event);
    if (!c)
        return false;
    if ((c->keys & DropEnter) && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
        return true;
    if ((c->keys & ApostropheToGrave) && key->text() == QStringLiteral("'")) {
        if (auto* line = qobject_cast<QLineEdit*>(watched))
            line->insert(QStringLiteral("`"));
        else if (auto* combo = qobject_cast<QComboBox*>(watched); combo && combo->lineEdit())
            combo->lineEdit()->insert(QStringLiteral("`"));
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(watched))
            plain->insertPlainText(QStringLiteral("`"));
        else if (auto* rich = qobject_cast<QTextEdit*>(watched))
            rich->insertPlainText(QStringLiteral("`"));
        return true;
    }
    return false;
}

} // namespace books
