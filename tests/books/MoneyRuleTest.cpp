#include "accounts/EntryFormParts.h"
#include "accounts/frmAdminEdit.h"
#include "accounts/frmEnterBill.h"
#include "accounts/frmInvoicePayment.h"
#include "accounts/frmPayBill.h"
#include "books/BookForms.h"
#include "books/EveryFormHome.h"
#include "common/DataControl.h"
#include "common/DataGrid.h"
#include "common/EntryRules.h"
#include "common/FieldBinder.h"
#include "common/FormHelpers.h"
#include "common/FormRegistry.h"
#include "common/RecordForms.h"
#include "contacts/ContactForms.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "dbsupport/DbFiles.h"
#include "diary/DiaryOpeners.h"
#include "diary/frmRecord.h"
#include "mainwindow/DueGridColumns.h"
#include "mainwindow/GridLayouts.h"
#include "mainwindow/SubjectViews.h"
#include "platform/Prompter.h"
#include "support/ScriptedDialogs.h"
#include "support/TestPaths.h"
#include "support/UserTyping.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHash>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

// Every money and number input of the program reads what is typed by the one typed-amount rule: "1,299.00" is
// 1299, and a text that is no amount is refused, never cut to its first digits. The boxes and grid columns are
// found by walking the windows themselves (every form of the record-form registry, the diary's bill editor, the
// windows that only another window opens), so a box added outside the rule fails here; a window class whose header
// holds a box named for an amount and that none of these reached fails too, whichever window opens it.
namespace {

// Boxes that are bound to no field and hold no amount, each with what it holds. A new box that is neither bound
// nor listed here fails the test: it must go through the rule, or be listed with its reason.
const struct
{
    const char* pattern; // the whole object name, a regular expression
    const char* holds;
} kUnboundTexts[] = {
    {"txtSearch", "a reference or name to find"},
    {"txtCaption_\\d+", "a picture's caption"},
    {"txtFrom|txtTo", "the dates of a report period"},
    {"txtDate|txtDateTo", "the date of a journal page, the last date of a bill's series"},
    {"txtEmail", "the address a bill's reminder is mailed to"},
    {"txtLPP|txtLogPages", "whole counts of a print panel, kept to their range as they are typed"},
    {"txtChequeNum", "the number of the cheque a payment is made with"},
};

// Names that say "money or number": a box so named must be read by the rule.
const QRegularExpression kMoneyName(QStringLiteral("(Cost|Amt|Amount|Price|Tax|GST|PST|Total|Owing|Paid|Value|"
                                                   "Handicap|Score|Par(?![a-z])|Weight|Rate|Qty|Quantity)"));

// Grid columns named like an amount that hold a text as the user writes it, each with what it holds.
const QHash<QString, const char*> kTextColumns = {
    {QStringLiteral("R/frmRecipes.grdIngredients.AMOUNT"), "an ingredient's quantity as written: \"1/2\", \"a pinch\""},
};

// Fields that hold money or a number whatever their type: a grid column over one must be read by the rule.
const QRegularExpression
    kMoneyField(QStringLiteral("(?i)^(\\w*COST|\\w*AMOUNT|\\w*AMT|PRICE|QTY|QUANTITY|\\w*TAX|GST|PST|"
                               "TOTAL\\w*|SCORE|PAR|HANDICAP|WEIGHT|VALUE|RATE)$"));

// Windows that only another window opens (a button of the bill or invoice window), built here as their openers
// build them.
const struct
{
    const char* name;
    std::function<std::unique_ptr<QDialog>()> build;
} kOpenedByOtherWindows[] = {
    {"Pay Bill", [] { return std::make_unique<accounts::frmPayBill>(); }},
    {"Receive Payment",
     [] {
         auto w = std::make_unique<accounts::frmInvoicePayment>();
         w->fill(QStringLiteral("7"), QStringLiteral("Ferro Tiling"), QStringLiteral("70000"), QStringLiteral("250"));
         return w;
     }},
};

// Window classes with a box named for an amount that this test does not open, each with why.
const QHash<QString, const char*> kWindowsNotOpenedHere = {
    {QStringLiteral("frmSetup"), "the setup dialog's tax rates, bound to number fields and so read by the rule; the "
                                 "start-up library is not linked here"},
};

// The source files that make a grid but are no window the walk opens, each with where their grids are checked.
const QHash<QString, const char*> kGridsCheckedAsBuilt = {
    {QStringLiteral("DueGrids"), "the main window's due grids, built here as the main window builds them"},
    {QStringLiteral("SubjectGrid"), "the record-book browser's grid, built here for each view that is typed into"},
    {QStringLiteral("RecordBookForm"), "the record books' detail grids, checked in each book the registry opens"},
};

// The names of the program's source files that make a grid (a window's own file is named as the window).
QStringList filesMakingGrids()
{
    static const QRegularExpression made(QStringLiteral("new\\s+(common::)?DataGrid\\s*\\("));
    QStringList files;
    QDirIterator sources(testsupport::sourcePath(QStringLiteral("src")), {QStringLiteral("*.cpp")}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile file(sources.next());
        if (file.fileName().contains(QLatin1String("/common/DataGrid")) || !file.open(QIODevice::ReadOnly))
            continue;
        if (made.match(QString::fromUtf8(file.readAll())).hasMatch())
            files << QFileInfo(file.fileName()).completeBaseName();
    }
    return files;
}

// The classes of the program's headers that hold a one-line box named for an amount, by their names (a struct
// that hands a window's boxes around is not a window).
QStringList windowClassesWithAmountBoxes()
{
    static const QRegularExpression classStart(QStringLiteral("\\n(class|struct)\\s+(\\w+)[^;{]*\\{"));
    static const QRegularExpression lineBox(QStringLiteral("QLineEdit\\s*\\*\\s*(\\w+)"));
    const QRegularExpression moneyName(QStringLiteral("(Cost|Amt|Amount|Price|Tax|GST|PST|Total|Owing|Paid|Value|"
                                                      "Handicap|Score|Par(?![a-z])|Weight|Rate|Qty|Quantity)"));
    QStringList classes;
    QDirIterator headers(testsupport::sourcePath(QStringLiteral("src")), {QStringLiteral("*.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (headers.hasNext()) {
        QFile file(headers.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        QRegularExpressionMatchIterator starts = classStart.globalMatch(text);
        QList<QRegularExpressionMatch> found;
        while (starts.hasNext())
            found << starts.next();
        for (qsizetype i = 0; i < found.size(); ++i) {
            if (found[i].captured(1) != u"class")
                continue;
            const qsizetype end = i + 1 < found.size() ? found[i + 1].capturedStart() : text.size();
            const QString body = text.mid(found[i].capturedEnd(), end - found[i].capturedEnd());
            QRegularExpressionMatchIterator boxes = lineBox.globalMatch(body);
            while (boxes.hasNext()) {
                if (moneyName.match(boxes.next().captured(1)).hasMatch()) {
                    classes << found[i].captured(2);
                    break;
                }
            }
        }
    }
    return classes;
}

bool insideOtherControl(const QLineEdit& box, const QWidget& form)
{
    for (const QWidget* up = box.parentWidget(); up && up != &form; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
            qobject_cast<const common::DataGrid*>(up))
            return true;
    }
    return false;
}

bool listedAsText(const QString& name)
{
    for (const auto& t : kUnboundTexts) {
        if (QRegularExpression(QStringLiteral("^(%1)$").arg(QLatin1String(t.pattern))).match(name).hasMatch())
            return true;
    }
    return false;
}

// Types `text` into the box as the user does and leaves it.
void typeAndLeave(QLineEdit& box, const QString& text)
{
    box.setEnabled(true);
    box.setReadOnly(false);
    box.selectAll();
    QTest::keyClicks(&box, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&box, &out);
}

class MoneyRuleTest : public EveryFormHomeTest
{
protected:
    QStringList m_reached; // the classes of the windows opened
    void SetUp() override
    {
        EveryFormHomeTest::SetUp();
        data::appGlobals().NumberFormat = "######0.00";
    }

    // Every number box and number column of the window, checked; `seen` collects them by name.
    void checkWindow(QWidget& form, const QString& window, QStringList& seen)
    {
        SCOPED_TRACE(window.toStdString());
        m_reached << QString::fromLatin1(form.metaObject()->className()).section(u':', -1);
        for (QLineEdit* box : form.findChildren<QLineEdit*>()) {
            if (insideOtherControl(*box, form))
                continue;
            const QString name = box->objectName();
            SCOPED_TRACE(name.toStdString());
            bool number = box->property(accounts::entry::kAmountFieldProperty).isValid() ||
                          box->property(accounts::entry::kTypedAmountProperty).isValid();
            bool bound = number;
            if (const common::FieldBinder* binder = common::FieldBinder::of(box)) {
                bound = true;
                number = number || binder->entryOf(box) == common::EntryKind::Number;
            }
            if (!number) {
                EXPECT_TRUE(bound || listedAsText(name))
                    << "a box bound to no field and not listed as text: if it takes a number, read it by the rule";
                EXPECT_FALSE(kMoneyName.match(name).hasMatch() && !listedAsText(name))
                    << "named for an amount but not read as one";
                continue;
            }
            seen << window + u'.' + name;
            checkBox(*box);
        }
        for (common::DataGrid* grid : form.findChildren<common::DataGrid*>())
            checkGrid(*grid, window + u'.' + grid->objectName(), seen);
    }

    // The accounts table editor shows one table at a time: each of them, all listed once its picture is
    // double-clicked. A cheque number keeps no leading zeros there, as in Pay Bill.
    void checkEveryTable(accounts::frmAdminEdit& editor, const QString& window, QStringList& seen)
    {
        editor.Image1_DblClick();
        for (int i = 0; i < editor.cboTables->count(); ++i) {
            editor.cboTables->setCurrentIndex(i);
            editor.cboTables_Click();
            const QString where = window + u'.' + editor.CurrentTable();
            checkGrid(*editor.grdEdit, where, seen);
            common::RecordsetModel& model = editor.grdEdit->model();
            const int cheque = model.columnOfField(QStringLiteral("ChequeNumber"));
            if (cheque < 0)
                continue;
            SCOPED_TRACE(where.toStdString());
            seen << where + QStringLiteral(".cheque");
            QString why;
            EXPECT_FALSE(model.typedValue(cheque, QStringLiteral("004712"), &why));
            EXPECT_TRUE(why.contains(QLatin1String("would be kept as 4712"))) << why.toStdString();
            EXPECT_EQ(model.typedValue(cheque, QStringLiteral("4712")).value_or(QVariant()).toDouble(), 4712.0);
        }
    }

    // Leaving a number box keeps the amount typed, in whatever form the box shows it, and leaves a text that is no
    // amount as it stands for the write to refuse: never some other number.
    static void checkBox(QLineEdit& box)
    {
        // A click into the box selects the amount it shows, so what is typed replaces it.
        box.setText(QStringLiteral("1428.90"));
        testsupport::clickAndType(box, QStringLiteral("10"));
        EXPECT_EQ(box.text(), QStringLiteral("10")) << "a click placed the cursor inside the amount shown";
        if (common::characterLimit(box) >= 8) {
            typeAndLeave(box, QStringLiteral("1,299.00"));
            EXPECT_EQ(common::readNumberEntry(box.text()), 1299.0) << box.text().toStdString();
        }
        for (const char* wrong : {"2.499,00", "12o"}) {
            if (common::characterLimit(box) < int(qstrlen(wrong)))
                continue; // the box would cut it short as it is typed
            typeAndLeave(box, QString::fromLatin1(wrong));
            EXPECT_FALSE(common::readNumberEntry(box.text()).has_value())
                << wrong << " became " << box.text().toStdString();
        }
        box.clear();
    }

    // Every box bound to a Currency field (the binder's own list of a window) keeps the amount typed through the
    // window's own save: a row written holds what the rule reads, and the box shows again an amount that reads the
    // same, never its first digits. `saved` collects the boxes whose row was written. (The accounts windows' amount
    // boxes work out one another on a save; their own test follows each through it.)
    static void checkSave(QWidget& form, const QString& window, QStringList& saved)
    {
        auto* update = form.findChild<QAbstractButton*>(QStringLiteral("cmdUpdate"));
        if (!update)
            return;
        QList<QLineEdit*> boxes;
        for (QWidget* control : common::FieldBinder::currencyControls(form)) {
            if (auto* line = qobject_cast<QLineEdit*>(control))
                boxes << line;
        }
        for (QLineEdit* box : boxes) {
            SCOPED_TRACE(box->objectName().toStdString());
            const common::FieldBinder* binder = common::FieldBinder::of(box);
            const QString field = binder->fieldOf(box);
            bool written = false;
            const QMetaObject::Connection seen =
                QObject::connect(&binder->data(), &common::DataControl::written, [&written] { written = true; });
            typeAndLeave(*box, QStringLiteral("1,299.00"));
            update->setEnabled(true);
            update->click();
            QObject::disconnect(seen);
            EXPECT_EQ(common::readNumberEntry(box->text()), 1299.0)
                << "shown after the save as " << box->text().toStdString();
            if (!written)
                continue;
            saved << window + u'.' + box->objectName();
            EXPECT_DOUBLE_EQ(binder->data().value(field).toDouble(), 1299.0) << "stored";
        }
    }

    // A cell that takes typing keeps what is typed: the window's own work before a write (a line's rate and amount,
    // an expense's total) never replaces it. A column the window works out is read-only, so Tab passes over it and a
    // key typed into it is told why.
    static void checkTypedCellsKept(common::DataGrid& grid, const QString& where)
    {
        common::RecordsetModel& model = grid.model();
        // The row a cell is typed into: the add row, else the first; a grid without rows (a document not chosen
        // yet) is asked as for its add row.
        const int row = !model.allowAddNew() && model.recordCount() > 0 ? 0 : model.recordCount();
        for (int c = 0; c < model.columns().size(); ++c) {
            const common::GridColumn& column = model.columns().at(c);
            if (!column.visible || column.readOnly || column.field.isEmpty() ||
                column.kind != common::GridColumnKind::Text || column.cellButton || column.dropDown ||
                model.columnEntry(c) == common::EntryKind::Date)
                continue;
            const bool number = model.columnEntry(c) == common::EntryKind::Number;
            const std::optional<QVariant> typed =
                model.typedValue(c, number ? QStringLiteral("12") : QStringLiteral("Kl"));
            if (!typed)
                continue;
            const QVariant stored = model.valuesToWrite(row, c, *typed).value(column.field);
            const bool kept = number ? stored.toDouble() == typed->toDouble() : stored.toString() == typed->toString();
            EXPECT_TRUE(kept) << where.toStdString() << '.' << column.field.toStdString() << " takes typing but stores "
                              << stored.toString().toStdString() << " for " << typed->toString().toStdString()
                              << ": a column the window works out is read-only";
        }
    }

    // A column over a number field, or one that reads its own texts, refuses what is no number and stores what the
    // rule reads. A grid that shows no rows yet is checked by its columns alone.
    static void checkGrid(common::DataGrid& grid, const QString& where, QStringList& seen)
    {
        checkTypedCellsKept(grid, where);
        common::RecordsetModel& model = grid.model();
        const common::GridSource& source = model.source();
        std::optional<dao::TableDef> table;
        if (!source.table.isEmpty() && source.connect.isEmpty()) {
            dao::Result<dao::Database> db = data::openShared(source.databasePath);
            ASSERT_TRUE(db) << where.toStdString();
            dao::Result<dao::TableDef> def = db->tableDef(source.table);
            ASSERT_TRUE(def) << where.toStdString();
            table = std::move(*def);
        }
        for (int c = 0; c < model.columns().size(); ++c) {
            const common::GridColumn& column = model.columns().at(c);
            const dao::Field* field = table && !column.field.isEmpty() ? table->findField(column.field) : nullptr;
            // A name says "amount" of a text field or an unbound column; a yes/no or date field is none.
            const bool number =
                (field && dao::isNumberType(field->type())) || column.entry == common::EntryKind::Number ||
                ((!field || field->type() == dao::DataType::Text) && kMoneyField.match(column.field).hasMatch());
            const QString name = where + u'.' + column.field;
            if (!number || !column.visible || column.kind != common::GridColumnKind::Text || column.readOnly ||
                kTextColumns.contains(name))
                continue;
            SCOPED_TRACE(name.toStdString());
            seen << name;
            EXPECT_EQ(model.columnEntry(c), common::EntryKind::Number) << "a typed text that is no number is refused";
            // What the cell takes it stores as the number the rule reads, never as 0 nor rounded nor cut: a number
            // its field would keep as another (a fraction in a whole-number field, a fifth place in an amount, more
            // digits than a number keeps) is refused. A column over a text field may refuse what it cannot show.
            enum class Cell { Takes, TakesOrRefuses, Refuses };
            const dao::DataType type = field ? field->type() : dao::DataType::Text;
            const bool keepsNumber = dao::isNumberType(type);
            const bool whole =
                type == dao::DataType::Byte || type == dao::DataType::Integer || type == dao::DataType::Long;
            const bool money = type == dao::DataType::Currency;
            const std::pair<const char*, Cell> typed[] = {
                {"1,299.00", Cell::Takes},
                {"(12.50)", whole ? Cell::Refuses : Cell::Takes},
                {"12.5", whole ? Cell::Refuses : Cell::Takes},
                {"0.12345", whole || money ? Cell::Refuses : Cell::TakesOrRefuses},
                {"1000000000000000", Cell::TakesOrRefuses},
                {"1234567890123456", keepsNumber ? Cell::Refuses : Cell::TakesOrRefuses},
                {"12o", Cell::Refuses},
                {"2.499,00", Cell::Refuses}};
            for (auto [text, cell] : typed) {
                // A column with a rule of its own (a cheque number's digits) may refuse more.
                if (column.refuse && cell == Cell::Takes)
                    cell = Cell::TakesOrRefuses;
                const std::optional<QVariant> taken = model.typedValue(c, QString::fromLatin1(text));
                if (!taken) {
                    EXPECT_NE(cell, Cell::Takes) << text << " was refused";
                    continue;
                }
                EXPECT_NE(cell, Cell::Refuses) << text << " was taken";
                const std::optional<double> rule = common::readNumberEntry(QString::fromLatin1(text));
                if (rule) {
                    EXPECT_DOUBLE_EQ(taken->toDouble(), *rule)
                        << text << " was taken as " << taken->toString().toStdString();
                }
            }
            if (column.format) {
                const QString shown = column.format(1299.5);
                EXPECT_TRUE(shown.isEmpty() || common::readNumberEntry(shown) == 1299.5) << shown.toStdString();
            }
        }
    }
};

TEST_F(MoneyRuleTest, EveryMoneyAndNumberInputOfEveryWindowReadsTheTypedAmountRule)
{
    registerEveryForm();
    const QStringList before = common::RecordForms::instance().formCodes();
    const common::FormRegistry loaded;
    testsupport::SafeUser user;
    QStringList seen;
    QStringList saved;
    QStringList opened;
    for (const QString& code : common::RecordForms::instance().formCodes()) {
        common::RecordFormContext context;
        context.showModal = [&](QDialog& form) {
            opened << code;
            checkWindow(form, code + u'/' + form.objectName(), seen);
            checkSave(form, code + u'/' + form.objectName(), saved);
            if (auto* editor = qobject_cast<accounts::frmAdminEdit*>(&form))
                checkEveryTable(*editor, code + u'/' + form.objectName(), seen);
        };
        (void)(*common::RecordForms::instance().registered(code))(context, 0);
    }
    // The main window's due grids, the diary's bills among them, as the main window builds them.
    for (const mainwindow::DueGrid due :
         {mainwindow::DueGrid::Appointments, mainwindow::DueGrid::Bills, mainwindow::DueGrid::Events}) {
        common::DataGrid grid;
        grid.setObjectName(mainwindow::dueGridTable(due));
        grid.setColumns(mainwindow::dueGridColumns(due, {data::appGlobals().DateDisplay, QLocale()}));
        ASSERT_TRUE(grid.model()
                        .setSource({data::appGlobals().DataPath,
                                    mainwindow::dueGridTable(due),
                                    {QStringLiteral("SELECT * FROM [%1]").arg(mainwindow::dueGridTable(due)), {}}})
                        .ok());
        checkGrid(grid, QStringLiteral("main window.") + grid.objectName(), seen);
    }
    // The record-book browser's views that are typed into (the shopping list's prices and totals among them).
    for (const mainwindow::SubjectView& view : mainwindow::subjectViews()) {
        if (!view.edit || view.table.isEmpty() || data::databaseFileSpec(view.file).isProtected())
            continue;
        common::DataGrid grid;
        grid.setObjectName(view.code);
        grid.setColumns(mainwindow::subjectGridColumns(view, {data::appGlobals().DateDisplay, {}, {}, QLocale()}));
        ASSERT_TRUE(grid.model().setSource({data::appGlobals().databasePath(view.file), view.table, view.query}).ok())
            << view.code.toStdString();
        checkGrid(grid, QStringLiteral("browser.") + view.code, seen);
    }
    {
        diary::frmRecord& bill = diary::prepareEditor(QStringLiteral("B"), diary::wholeTableQuery("B"), 0);
        checkWindow(bill, QStringLiteral("diary bill"), seen);
        checkSave(bill, QStringLiteral("diary bill"), saved);
        bill.close();
    }
    for (const QString& code : common::RecordForms::instance().formCodes()) {
        if (!before.contains(code))
            common::RecordForms::instance().unregisterForm(code);
    }
    // The windows of the household's money all opened, and their amounts were found.
    for (const char* code : {"MV", "I", "O", "Q", "Z", "R", "EX", "IN", "Invoice", "AdminEdit"})
        EXPECT_TRUE(opened.contains(QLatin1String(code))) << code;
    for (const char* input : {"MV/frmVehicle.txtCost",
                              "MV/frmVehicle.txtSaleGST",
                              "MV/frmVehicle.grdExpenses.PARTSCOST",
                              "MV/frmVehicle.grdExpenses.PST",
                              "I/frmInventory.txtCost",
                              "I/frmInventory.txtInsuredAmt",
                              "Q/frmSport.txtHandicap",
                              "Q/frmSport.grdSport.SCORE",
                              "O/frmHealth.grdWeight.VALUE",
                              "EX/frmEnterBill.txtAmount",
                              "IN/frmIncome.txtDeductionAmt_9",
                              "Invoice/frmInvoiceStd.txtLabourAmount",
                              "diary bill.txtAmount",
                              "main window.BILLS.AMOUNT",
                              "browser.H.LASTCOST",
                              "browser.H.TOTAL",
                              "AdminEdit/frmAdminEdit.Bill.ChequeNumber",
                              "AdminEdit/frmAdminEdit.Bill.cheque",
                              "AdminEdit/frmAdminEdit.Payments.cheque",
                              "AdminEdit/frmAdminEdit.Bill.Type"}) {
        EXPECT_TRUE(seen.contains(QLatin1String(input)))
            << input << " was not found among " << seen.join(u' ').toStdString();
    }
    for (const char* input : {"diary bill.txtAmount"})
        EXPECT_TRUE(saved.contains(QLatin1String(input))) << input << " not among " << saved.join(u' ').toStdString();
}

TEST_F(MoneyRuleTest, WindowsThatAnotherWindowOpensReadTheRuleAndEveryWindowWithAnAmountIsReached)
{
    testsupport::SafeUser user;
    QStringList seen;
    for (const auto& window : kOpenedByOtherWindows) {
        const std::unique_ptr<QDialog> form = window.build();
        checkWindow(*form, QString::fromLatin1(window.name), seen);
    }
    for (const char* input : {"Pay Bill.txtAmount", "Receive Payment.txtAmount"})
        EXPECT_TRUE(seen.contains(QLatin1String(input))) << input << " not among " << seen.join(u' ').toStdString();

    // The record windows as the registry opens them, so that the check below knows every window reached.
    registerEveryForm();
    const QStringList before = common::RecordForms::instance().formCodes();
    {
        const common::FormRegistry loaded;
        for (const QString& code : common::RecordForms::instance().formCodes()) {
            common::RecordFormContext context;
            context.showModal = [&](QDialog& form) {
                m_reached << QString::fromLatin1(form.metaObject()->className()).section(u':', -1);
            };
            (void)(*common::RecordForms::instance().registered(code))(context, 0);
        }
        diary::frmRecord& bill = diary::prepareEditor(QStringLiteral("B"), diary::wholeTableQuery("B"), 0);
        m_reached << QString::fromLatin1(bill.metaObject()->className()).section(u':', -1);
        bill.close();
    }
    for (const QString& code : common::RecordForms::instance().formCodes()) {
        if (!before.contains(code))
            common::RecordForms::instance().unregisterForm(code);
    }
    // Every grid the program makes is in a window reached here, or built here as its window builds it.
    const QStringList gridFiles = filesMakingGrids();
    EXPECT_TRUE(gridFiles.contains(QStringLiteral("frmAdminEdit"))) << gridFiles.join(u' ').toStdString();
    for (const QString& name : gridFiles) {
        EXPECT_TRUE(m_reached.contains(name) || kGridsCheckedAsBuilt.contains(name))
            << name.toStdString() << " makes a grid but no window of this test opened it: open it in the walk";
    }
    const QStringList classes = windowClassesWithAmountBoxes();
    EXPECT_TRUE(classes.contains(QStringLiteral("frmPayBill"))) << classes.join(u' ').toStdString();
    for (const QString& name : classes) {
        EXPECT_TRUE(m_reached.contains(name) || kWindowsNotOpenedHere.contains(name))
            << name.toStdString() << " holds an amount box but no window of this test opened it: add it to "
            << "kOpenedByOtherWindows with a builder";
    }
}

} // namespace
