#include "books/AllBooks.h"
#include "books/DefInventory.h"
#include "books/EveryFormHome.h"
#include "books/GardenDefs.h"
#include "books/frmBackup.h"
#include "books/frmBooks.h"
#include "books/frmGarden.h"
#include "books/frmHealth.h"
#include "books/frmHowTo.h"
#include "books/frmInventory.h"
#include "books/frmNotes.h"
#include "books/frmPasswords.h"
#include "books/frmProfile.h"
#include "books/frmRecipes.h"
#include "books/frmSport.h"
#include "books/frmVehicle.h"
#include "common/RecordDetails.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/AppHome.h"
#include "platform/Prompter.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// Presses Enter in every message box: the answer of its default button, as the box on screen gives it (a default
// named beyond the buttons shown falls back to the first).
class EnterKey final : public dialogs::Prompter
{
public:
    // Installs itself as the program's prompter for as long as it lives, so no box waits for a
    // user.
    EnterKey() : m_scope(*this) {}

    // Notes the style and text of the delete question for the test and then answers by the box's
    // own default button. Boxes that are not Yes/No get the answer safeAnswer picks for their
    // buttons.
    dialogs::Answer message(const dialogs::MessageRequest& request) override
    {
        if (request.text.startsWith(QLatin1String("Do you want to Delete this Record ?"))) {
            deleteStyle = request.style;
            deleteText = request.text;
        }
        if (request.style.buttons() != dialogs::Buttons::YesNo)
            return dialogs::safeAnswer(request.style.buttons());
        return request.style.defaultButton() == dialogs::DefaultButton::Second ? dialogs::Answer::No
                                                                               : dialogs::Answer::Yes;
    }
    dialogs::InputAnswer input(const dialogs::InputRequest&) override { return {{}, true}; }
    QString openFile(const dialogs::FileRequest&) override { return {}; }
    QString saveFile(const dialogs::FileRequest&) override { return {}; }
    QString chooseFolder(const dialogs::FolderRequest&) override { return {}; }
    QColor chooseColour(const dialogs::ColourRequest&) override { return {}; }
    std::optional<QFont> chooseFont(const dialogs::FontRequest&) override { return std::nullopt; }

    // Empty until a delete question has been asked, which is how the test notices that none came.
    std::optional<dialogs::Style> deleteStyle;
    QString deleteText;

private:
    dialogs::ScopedPrompter m_scope;
};

class BookDefinitionsTest : public EveryFormHomeTest
{
};

struct BookCase
{
    const char* book;
    // A function and not a finished window, so each window is built only when its case runs and
    // after the prompter is in place.
    std::function<std::unique_ptr<books::RecordBookForm>()> open;
    bool enterKeeps; // No is the default button of the delete question
};

// Returns a maker for windows that need no constructor argument; frmNotes takes a flag and gets
// its own lambdas in the test.
template <typename Form> std::function<std::unique_ptr<books::RecordBookForm>()> opener()
{
    return [] { return std::make_unique<Form>(); };
}

// Books with detail rows lose more with a record, so Enter must mean No there; in the others it
// means Yes and the record goes.
TEST_F(BookDefinitionsTest, EnterInTheDeleteQuestionKeepsTheRecordOfTheBooksWithDetailRows)
{
    const std::function<std::unique_ptr<books::RecordBookForm>()> notes = [] {
        return std::make_unique<books::frmNotes>(false);
    };
    const std::function<std::unique_ptr<books::RecordBookForm>()> journal = [] {
        return std::make_unique<books::frmNotes>(true);
    };
    const BookCase cases[] = {
        {"recipes", opener<books::frmRecipes>(), true},
        {"profile", opener<books::frmProfile>(), true},
        {"health", opener<books::frmHealth>(), true},
        {"golf", opener<books::frmSport>(), true},
        {"books", opener<books::frmBooks>(), false},
        {"movies", opener<books::frmMovies>(), false},
        {"music", opener<books::frmMusic>(), false},
        {"inventory", opener<books::frmInventory>(), false},
        {"passwords", opener<books::frmPasswords>(), false},
        {"backup", opener<books::frmBackup>(), false},
        {"notes", notes, false},
        {"journal", journal, false},
        {"how-to", opener<books::frmHowTo>(), false},
        {"garden", opener<books::frmGarden>(), false},
        {"vehicle", opener<books::frmVehicle>(), false},
    };
    for (const BookCase& c : cases) {
        SCOPED_TRACE(c.book);
        // Made before the window and so destroyed after it, which means that questions asked while
        // the window opens or closes are answered too.
        EnterKey enter;
        const std::unique_ptr<books::RecordBookForm> form = c.open();
        form->AddNewRecord();
        // Read before Delete, because afterwards the window may stand on another record or on
        // none.
        const qint64 id = form->navigator().currentKey();
        ASSERT_GT(id, 0);
        form->Delete();
        ASSERT_TRUE(enter.deleteStyle.has_value());
        // The two values differ only in the default button: 276 is 256 + 20 and 532 is 512 + 20.
        // The first makes No the default. The second names a third button, which a Yes/No box does
        // not have, so the first one, Yes, takes its place.
        EXPECT_EQ(enter.deleteStyle->value(), c.enterKeeps ? 276 : 532);
        // The question names the record it deletes (a new one may have no name yet).
        static const QRegularExpression named(
            QStringLiteral("^Do you want to Delete this Record \\?\n\n(\"[^\n]+\"|\\(a record without a name\\))"));
        EXPECT_TRUE(named.match(enter.deleteText).hasMatch()) << enter.deleteText.toStdString();
        // The rows of the book's detail grids go with it.
        for (const books::DetailGridDef& grid : form->def().detailGrids) {
            const QList<common::RecordDetailTable> tables = common::recordDetailTables(form->def().code);
            EXPECT_TRUE(std::ranges::any_of(tables, [&](const common::RecordDetailTable& t) {
                return t.table == grid.table && t.keyField == grid.linkField;
            })) << grid.table.toStdString();
        }
        const QString table = form->def().table;
        // Reads the book's own database file with the connect setting registered for it, and not
        // through the window.
        const auto left = testdb::rows(data::appGlobals().databasePath(form->def().file),
                                       QStringLiteral("SELECT [ID] FROM [%1] WHERE [ID]=?").arg(table), {id},
                                       data::databaseFileSpec(form->def().file).connect);
        EXPECT_EQ(left.size(), c.enterKeeps ? 1 : 0);
    }
}

TEST_F(BookDefinitionsTest, ThePictureHintsStandWholeAndApartOverTheDefaultPicture)
{
    const std::pair<const char*, std::function<std::unique_ptr<books::RecordBookForm>()>> cases[] = {
        {"recipes", opener<books::frmRecipes>()}, {"golf", opener<books::frmSport>()},
        {"health", opener<books::frmHealth>()},   {"profile", opener<books::frmProfile>()},
        {"books", opener<books::frmBooks>()},     {"garden", opener<books::frmGarden>()},
    };
    for (const auto& [book, open] : cases) {
        SCOPED_TRACE(book);
        const std::unique_ptr<books::RecordBookForm> form = open();
        form->show();
        // Pending events are handled first, so that sizes are those of the window as shown and not
        // those from before its layout.
        QApplication::processEvents();
        const auto* first = form->control<QLabel>(QStringLiteral("lblPicInfo1"));
        const auto* second = form->control<QLabel>(QStringLiteral("lblPicInfo2"));
        ASSERT_TRUE(first && second);
        ASSERT_TRUE(first->isVisible() && second->isVisible());
        EXPECT_FALSE(first->geometry().intersects(second->geometry()))
            << first->text().toStdString() << " over " << second->text().toStdString();
        for (const QLabel* label : {first, second}) {
            EXPECT_LE(label->geometry().right(), label->parentWidget()->width()) << label->text().toStdString();
            // At its present width the label must be high enough for its wrapped text, or the last
            // line would be cut off.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
    }
}

TEST(ShippedPictures, EveryHeaderPictureShipsAndLoads)
{
    for (const books::BookDef* def : {&books::booksBook(), &books::inventoryBook(), &books::vehicleBook()}) {
        SCOPED_TRACE(def->formName.toStdString());
        ASSERT_FALSE(def->headerPicture.isEmpty());
        const QImage picture(QDir(platform::shippedResourcesDir()).filePath(def->headerPicture));
        // QImage is null both when the file is missing and when it cannot be decoded, so one check
        // covers shipping and loading.
        EXPECT_FALSE(picture.isNull()) << def->headerPicture.toStdString();
    }
}

} // namespace
