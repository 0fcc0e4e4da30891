#include "books/BookForms.h"
#include "books/RecordBookForm.h"
#include "common/DataGrid.h"
#include "common/RecordForms.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The record books as the main window opens them: through their registered openers, on a record or a new one.
class BookEntriesTest : public testdb::DatabaseHomeTest
{
protected:
    void SetUp() override
    {
        DatabaseHomeTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        g.UserName = "Ann";
        g.DateDisplay = "dd/mm/yyyy";
        g.ShortDateFormat = "dd/mm/yyyy";
        g.NumberFormat = "######0.00";
        g.AdminAccessGranted = true;
        makeAllDatabases(true);
        books::registerBookForms();
    }

    // Opens the book of `code` on record `id` (0: a new one), runs `inside` while it is shown, then closes it.
    static void open(const QString& code, qint64 id, const std::function<void(books::RecordBookForm&)>& inside)
    {
        const common::RecordFormOpener* opener = common::RecordForms::instance().opener(code);
        ASSERT_NE(opener, nullptr) << code.toStdString();
        common::RecordFormContext context;
        context.showModal = [&inside](QDialog& dialog) {
            auto& form = dynamic_cast<books::RecordBookForm&>(dialog);
            form.show();
            inside(form);
            form.close();
        };
        (*opener)(context, id);
    }
};

// Keys typed as a user types them: each to the control that has the focus then.
void typeKeys(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
}

// The first shown column a user types text into.
int textColumn(const common::DataGrid& grid)
{
    const common::RecordsetModel& model = grid.model();
    for (int c = 0; c < model.columns().size(); ++c) {
        const common::GridColumn& spec = model.columns().at(c);
        if (spec.visible && !spec.readOnly && spec.kind == common::GridColumnKind::Text && !spec.cellButton &&
            !spec.dropDown && !spec.format)
            return c;
    }
    return -1;
}

QStringList columnTexts(const common::DataGrid& grid, int column)
{
    QStringList out;
    for (int row = 0; row < grid.model().recordCount(); ++row)
        out << grid.model().index(row, column).data().toString();
    out.sort();
    return out;
}

// A double click on the "*" line of a book's grid starts a new row there; the rows it had keep their texts.
TEST_F(BookEntriesTest, DoubleClickOnAGridsNewRecordLineStartsANewRow)
{
    int grids = 0;
    for (const char* code : {"U", "R", "O", "Q", "MV"}) {
        open(QString::fromLatin1(code), 0, [&](books::RecordBookForm& form) {
            const auto title = form.def().newRowFocus.isEmpty() ? QStringLiteral("txtTitle") : form.def().newRowFocus;
            if (auto* box = form.control<QLineEdit>(title))
                box->setText(QStringLiteral("Pat"));
            ASSERT_TRUE(form.Save());
            for (common::DataGrid* grid : form.findChildren<common::DataGrid*>()) {
                // The vehicle's expenses post to the accounts and take a date first: not a list of texts.
                if (grid->objectName() == u"grdExpenses")
                    continue;
                SCOPED_TRACE(std::string(code) + ' ' + grid->objectName().toStdString());
                const int column = textColumn(*grid);
                ASSERT_GE(column, 0);
                for (const int tab : {1, 2, 3, 4, 5, 6}) {
                    if (grid->isVisible())
                        break;
                    form.ShowInfo(tab);
                }
                ASSERT_TRUE(grid->isVisible());
                common::RecordsetModel& model = grid->model();
                for (const char* text : {"Reifen wechseln", "Milch kaufen"})
                    ASSERT_TRUE(model.setData(model.index(model.recordCount(), column), QString::fromLatin1(text)));
                ++grids;
                const QRect star = grid->view().visualRect(model.index(model.recordCount(), column));
                QTest::mouseDClick(grid->view().viewport(), Qt::LeftButton, {}, star.center());
                QApplication::processEvents();
                EXPECT_TRUE(grid->isEditing());
                typeKeys("Brot");
                grid->commitPendingEdit();
                EXPECT_EQ(columnTexts(*grid, column), QStringList({"Brot", "Milch kaufen", "Reifen wechseln"}));
            }
        });
    }
    EXPECT_EQ(grids, 6);
}

int rowCount(const books::BookDef& def)
{
    const QList<QVariantMap> rows = testdb::rows(data::appGlobals().databasePath(def.file),
                                                 QStringLiteral("SELECT COUNT(*) AS N FROM [%1]").arg(def.table), {},
                                                 data::databaseFileSpec(def.file).connect);
    return rows.isEmpty() ? -1 : rows.first().value("N").toInt();
}

// New, then close, keeps nothing in any book: a record left as New made it is dropped, and so is one left by a
// second New. Once something is typed it is kept.
TEST_F(BookEntriesTest, AnUntouchedNewRecordIsDroppedInEveryBook)
{
    const char* const codes[] = {"K", "V", "U", "W", "N", "J", "Y", "Z", "MV", "I", "F", "R", "L", "O", "Q"};
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        testsupport::ScriptedAnswers script;
        if (qstrcmp(code, "L") == 0)
            script.answer(dialogs::Answer::No).answer(dialogs::Answer::No); // the profile's example data, twice
        int withNew = -1;
        qint64 firstNew = 0;
        const books::BookDef* def = nullptr;
        open(QString::fromLatin1(code), 0, [&](books::RecordBookForm& form) {
            def = &form.def();
            withNew = rowCount(form.def());
            firstNew = form.navigator().currentKey();
            form.AddNewRecord(); // a second New leaves the first
            EXPECT_EQ(rowCount(form.def()), withNew);
            EXPECT_NE(form.navigator().currentKey(), firstNew);
        });
        ASSERT_GT(withNew, 0);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(rowCount(*def), withNew - 1) << "nothing of New is left";
    }
}

TEST_F(BookEntriesTest, ANewRecordWithSomethingTypedIsKept)
{
    for (const char* code : {"K", "I", "L"}) {
        SCOPED_TRACE(code);
        testsupport::ScriptedAnswers script;
        if (qstrcmp(code, "L") == 0)
            script.answer(dialogs::Answer::No);
        int withNew = -1;
        const books::BookDef* def = nullptr;
        open(QString::fromLatin1(code), 0, [&](books::RecordBookForm& form) {
            def = &form.def();
            withNew = rowCount(form.def());
            const QString focus =
                form.def().newRowFocus.isEmpty() ? QStringLiteral("txtTitle") : form.def().newRowFocus;
            QWidget* box = form.control(focus);
            ASSERT_NE(box, nullptr);
            if (auto* line = qobject_cast<QLineEdit*>(box))
                line->setText("Kettle");
            else if (auto* combo = qobject_cast<QComboBox*>(box))
                combo->setEditText("Kettle");
        });
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(rowCount(*def), withNew);
    }
}

} // namespace
