#include "common/EditableOnDemand.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QStringList kTowns = {"Berlin", "Bern", "Hamburg", "bremen"};

// A box made editable on demand beside one made by setEditable, in one shown window.
struct Boxes
{
    QWidget window;
    QComboBox* lazy = new QComboBox;
    QComboBox* plain = new QComboBox;
    Boxes()
    {
        auto* layout = new QVBoxLayout(&window);
        // The window's focus starts elsewhere, as the boxes of a form are reached later.
        auto* first = new QLineEdit;
        layout->addWidget(first);
        first->setFocus();
        common::makeEditableOnDemand(*lazy);
        plain->setEditable(true);
        for (QComboBox* box : {lazy, plain}) {
            box->setInsertPolicy(QComboBox::NoInsert);
            box->addItems(kTowns);
            box->setCurrentText(QString());
            layout->addWidget(box);
        }
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // What the box shows after the keys, typed with the focus in it.
    static QString typed(QComboBox& box, const QString& keys)
    {
        box.setFocus();
        QApplication::processEvents();
        box.lineEdit()->clear();
        QTest::keyClicks(box.lineEdit(), keys);
        return box.currentText();
    }
};

TEST(EditableOnDemand, TypingCompletesFromTheListAsSetEditableDoes)
{
    Boxes boxes;
    EXPECT_TRUE(boxes.lazy->isEditable());
    const struct
    {
        const char* keys;
        const char* shown;
    } cases[] = {
        {"Ham", "Hamburg"},     // a value in the list completes
        {"hAM", "hAMburg"},     // whatever the case typed, the typed part is kept as typed
        {"Berl", "Berlin"},     //
        {"Bre", "Bremen"},      // the typed letters' case, the list's rest
        {"Hanover", "Hanover"}, // a value not in the list is kept as typed
        {"Bern", "Bern"},       // an entry that is the start of another completes to itself first
    };
    for (const auto& c : cases) {
        const QString lazy = Boxes::typed(*boxes.lazy, QLatin1String(c.keys));
        EXPECT_EQ(lazy, Boxes::typed(*boxes.plain, QLatin1String(c.keys))) << c.keys;
        EXPECT_EQ(lazy.left(qsizetype(qstrlen(c.keys))), QLatin1String(c.keys)) << c.keys;
    }
    // The completer is the one setEditable gives.
    const QCompleter* lazy = boxes.lazy->completer();
    const QCompleter* plain = boxes.plain->completer();
    ASSERT_TRUE(lazy && plain);
    EXPECT_EQ(lazy->model(), boxes.lazy->model());
    EXPECT_EQ(lazy->caseSensitivity(), plain->caseSensitivity());
    EXPECT_EQ(lazy->completionMode(), plain->completionMode());
    EXPECT_EQ(lazy->filterMode(), plain->filterMode());
    EXPECT_EQ(lazy->completionColumn(), plain->completionColumn());
    EXPECT_EQ(lazy->completionRole(), plain->completionRole());
    EXPECT_EQ(lazy->modelSorting(), plain->modelSorting());
}

TEST(EditableOnDemand, TheListIsBuiltAtItsFirstOpeningAndChoosesAsBefore)
{
    Boxes boxes;
    // Nothing built before the box is reached.
    EXPECT_EQ(boxes.lazy->findChild<QAbstractItemView*>(), nullptr);
    EXPECT_EQ(boxes.lazy->findChild<QCompleter*>(), nullptr);
    boxes.lazy->showPopup();
    QApplication::processEvents();
    QAbstractItemView* view = boxes.lazy->view();
    ASSERT_TRUE(view && view->isVisible());
    EXPECT_EQ(view->model()->rowCount(), kTowns.size());
    // A row chosen in the list is the box's value.
    view->setCurrentIndex(view->model()->index(2, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(boxes.lazy->currentText(), QStringLiteral("Hamburg"));
    EXPECT_FALSE(view->isVisible());
}

TEST(EditableOnDemand, TextSetFromOutsideIsKeptAsIs)
{
    Boxes boxes;
    // A stored value is shown as stored, not completed, before and after the box is reached.
    boxes.lazy->setCurrentText(QStringLiteral("Ber"));
    EXPECT_EQ(boxes.lazy->currentText(), QStringLiteral("Ber"));
    boxes.lazy->setFocus();
    QApplication::processEvents();
    boxes.lazy->setCurrentText(QStringLiteral("Ham"));
    EXPECT_EQ(boxes.lazy->currentText(), QStringLiteral("Ham"));
}

} // namespace
