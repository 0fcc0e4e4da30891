/*
 * Drives the calculator window through its own widgets with simulated clicks and keys, and checks
 * what it shows, what reaches the ini file and whether the form stays loaded. Each test runs with
 * a settings file in a temporary home and a fresh form registry, opens the default window instance
 * and finds controls by object name. Dialogs hold up the click that opens them, so their answers
 * are queued, or a handler is registered, beforehand. A closed window goes away when its deferred
 * deletion is delivered, which is why tests settle before asking whether the form is still loaded.
 */
#include "mainwindow/frmCalculator.h"

#include "common/FormRegistry.h"
#include "common/frmDataPath.h"
#include "data/Globals.h"
#include "support/ModalUser.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

using testsupport::DialogKind;
using testsupport::ScriptedAnswers;

namespace {

// Swaps the process-wide ini path for one in the test's home, so that a colour or picture stored
// by one test can't turn up in the next. The registry is passed to no call here; it just has to
// exist for as long as windows are opened.
class CalculatorWindowTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The base class goes first because homeFile() depends on the temporary home. The old path
        // is kept since the globals outlive the test.
        m_previousIniPath = data::appGlobals().IniPath;
        data::appGlobals().IniPath = homeFile(QStringLiteral("zeltoreminder.ini"));
        m_registry = std::make_unique<common::FormRegistry>();
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the registry goes while the ini path and the home still exist,
        // so nothing that runs on its destruction meets the restored path.
        m_registry.reset();
        data::appGlobals().IniPath = m_previousIniPath;
        TempHomeTest::TearDown();
    }

    // Returns a reference to the shared default instance, which the test doesn't own. After the
    // window has closed and settle() has run, the reference dangles and open() has to be called
    // again.
    static frmCalculator& open()
    {
        frmCalculator& window = common::defaultInstance<frmCalculator>();
        window.show();
        return window;
    }

    // Deletes the windows that closed themselves, as the event loop would.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Uses EXPECT, as an ASSERT can't be used in a function that returns a value. A wrong name is
    // therefore reported, but the caller still receives null, and most callers dereference it
    // straight away.
    template <typename T> static T* child(QWidget& window, const QString& name)
    {
        T* found = window.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    static void click(QWidget& window, const QString& name)
    {
        QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton);
    }

    static QString display(QWidget& window) { return child<QLabel>(window, QStringLiteral("Readout"))->text(); }

    static QColor background(QWidget& window) { return window.palette().color(QPalette::Window); }

    QString settings() const { return QString::fromUtf8(readHomeFile(QStringLiteral("zeltoreminder.ini"))); }

    // Clicks the row of a list that shows the text, as the user does.
    static void clickItem(QListWidget* list, const QString& text)
    {
        // The text must match one row exactly. A failed ASSERT leaves this helper only, not the
        // test that called it. visualItemRect() is in viewport coordinates, hence the click on the
        // viewport, and nothing scrolls first, so the row has to be in view.
        const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.front()).center());
    }

    static QStringList texts(const QListWidget* list)
    {
        QStringList result;
        for (int i = 0; i < list->count(); ++i) {
            result.append(list->item(i)->text());
        }
        return result;
    }

    // No selection gives a null string, which compares equal to QString(); tests use that to check
    // that no unit is picked.
    static QString selected(const QListWidget* list)
    {
        const QList<QListWidgetItem*> items = list->selectedItems();
        return items.isEmpty() ? QString() : items.front()->text();
    }

private:
    QString m_previousIniPath;
    std::unique_ptr<common::FormRegistry> m_registry;
};

TEST_F(CalculatorWindowTest, KeypadClicksAndTypedKeysDriveTheDisplay)
{
    frmCalculator& window = open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Calculator"));
    EXPECT_EQ(display(window), QStringLiteral("0."));

    // Enters 12, then 7: Operator(1) adds and Operator(4) acts as the equals key, so the result is
    // 19. A result is shown without the trailing point that an entry such as "0." carries.
    for (const char* key : {"Number(1)", "Number(2)", "Operator(1)", "Number(7)", "Operator(4)"}) {
        click(window, QString::fromLatin1(key));
    }
    EXPECT_EQ(display(window), QStringLiteral("19"));

    // The digits typed after a finished result start a new number, so the 19 is dropped and 8/2
    // gives 4.
    QTest::keyClicks(&window, QStringLiteral("8/2"));
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(display(window), QStringLiteral("4"));
    // Operators work from left to right on the running result: 4 x 3 is 12, less 2 is 10.
    QTest::keyClicks(&window, QStringLiteral("x3-2="));
    EXPECT_EQ(display(window), QStringLiteral("10"));
    // Percent takes its share of the running result: 50% of 10 shows 5, and the pending plus then
    // makes 10 + 5 = 15 on the equals key.
    QTest::keyClicks(&window, QStringLiteral("+50%"));
    EXPECT_EQ(display(window), QStringLiteral("5"));
    QTest::keyClicks(&window, QStringLiteral("="));
    EXPECT_EQ(display(window), QStringLiteral("15"));

    // Backspace removes one character, so 12.5 becomes "12." with its point kept, while Delete
    // drops the whole entry. The 6 that follows stands alone, with nothing left over from 12.
    QTest::keyClicks(&window, QStringLiteral("12.5"));
    QTest::keyClick(&window, Qt::Key_Backspace);
    EXPECT_EQ(display(window), QStringLiteral("12."));
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_EQ(display(window), QStringLiteral("0."));
    QTest::keyClicks(&window, QStringLiteral("6="));
    EXPECT_EQ(display(window), QStringLiteral("6"));
    // Escape closes the window, as it closes every other one.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CalculatorWindowTest, DivisionByZeroWarnsAndKeepsTheRunningResult)
{
    frmCalculator& window = open();
    ScriptedAnswers script;
    // Queued before the keys are clicked, because the message appears inside the click on the
    // equals key. Operator(0) divides, so the sequence is 8 / 0.
    script.answer(dialogs::Answer::OK);
    for (const char* key : {"Number(8)", "Operator(0)", "Number(0)", "Operator(4)"}) {
        click(window, QString::fromLatin1(key));
    }
    EXPECT_EQ(display(window), QStringLiteral("8"));
    // An ASSERT, since the lines below index the first call and must not run when no message was
    // shown.
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_EQ(script.calls()[0].text, QStringLiteral("Can't divide by zero"));
    EXPECT_EQ(script.calls()[0].title, QStringLiteral("Calculator"));
    EXPECT_EQ(script.calls()[0].style, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

TEST_F(CalculatorWindowTest, ClearAllKeepsTheRunningResultAndResetsTheConverter)
{
    frmCalculator& window = open();
    auto* lstFrom = child<QListWidget>(window, QStringLiteral("lstFrom"));
    // Moves the selection away from its starting row; otherwise finding Celsius selected after
    // Cancel would prove nothing.
    clickItem(lstFrom, QStringLiteral("Miles"));
    for (const char* key : {"Number(1)", "Number(0)", "Number(0)", "Operator(1)", "Number(5)", "Operator(4)"}) {
        click(window, QString::fromLatin1(key));
    }
    EXPECT_EQ(display(window), QStringLiteral("105"));
    click(window, QStringLiteral("Cancel"));
    EXPECT_EQ(display(window), QStringLiteral("0."));
    EXPECT_EQ(selected(lstFrom), QStringLiteral("Celsius"));
    // Shows that Cancel cleared the entry but not the result behind it: 50% is taken of the
    // earlier 105, which gives 52.5.
    for (const char* key : {"Number(5)", "Number(0)", "Percent"}) {
        click(window, QString::fromLatin1(key));
    }
    EXPECT_EQ(display(window), QStringLiteral("52.5"));
}

TEST_F(CalculatorWindowTest, BackgroundColourIsBlackByDefaultAndTheChosenOneIsKept)
{
    {
        // The inner scope ends the use of this window and of the scripted answers before the form
        // is opened a second time.
        frmCalculator& window = open();
        EXPECT_EQ(background(window), QColor(Qt::black));

        ScriptedAnswers script;
        script.colour(QColor(255, 0, 0));
        click(window, QStringLiteral("cmdColor"));
        // The chooser is offered the colour in use, here the black default, as its starting point.
        EXPECT_EQ(script.calls().front().colour, QColor(Qt::black));
        EXPECT_EQ(background(window), QColor(255, 0, 0));
        EXPECT_TRUE(child<QWidget>(window, QStringLiteral("panConversion"))->isVisible());
        // The colour is stored as one number with red in the lowest byte, so pure red is 255.
        // Compare 65280, which is 255 * 256 and reads back as green.
        EXPECT_TRUE(settings().contains(QStringLiteral("CalculatorBackColour=255")));
        window.QuitMe();
        settle();
    }
    EXPECT_FALSE(common::isFormLoaded<frmCalculator>());
    frmCalculator& reopened = open();
    EXPECT_EQ(background(reopened), QColor(255, 0, 0));
}

TEST_F(CalculatorWindowTest, CancelledColourChooserChangesNothing)
{
    // Written before the window opens, because the colour is already expected right after open().
    writeHomeFile(QStringLiteral("zeltoreminder.ini"), "[Settings]\r\nCalculatorBackColour=65280\r\n");
    frmCalculator& window = open();
    EXPECT_EQ(background(window), QColor(0, 255, 0));
    ScriptedAnswers script;
    script.cancel(DialogKind::Colour);
    click(window, QStringLiteral("cmdColor"));
    EXPECT_EQ(background(window), QColor(0, 255, 0));
    EXPECT_TRUE(child<QWidget>(window, QStringLiteral("panConversion"))->isVisible());
    // Compares the whole file, so an extra key or a changed line ending would fail as well.
    EXPECT_EQ(settings(), QStringLiteral("[Settings]\r\nCalculatorBackColour=65280\r\n"));
}

TEST_F(CalculatorWindowTest, AClickOnTheBareWindowClosesItButNotOnAControl)
{
    frmCalculator& window = open();
    QTest::mouseClick(child<QLabel>(window, QStringLiteral("Readout")), Qt::LeftButton);
    QTest::mouseClick(child<QWidget>(window, QStringLiteral("panConversion")), Qt::LeftButton, {}, QPoint(4, 4));
    // Delivers any deletion the two clicks might have caused, so that a window closed by mistake
    // is noticed here. The ASSERT then keeps the test from using a dangling reference.
    settle();
    ASSERT_TRUE(common::isFormLoaded<frmCalculator>());
    EXPECT_TRUE(window.isVisible());

    // The point (2, 2) lies near the corner, clear of the controls, so the window itself receives
    // the click.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(2, 2));
    settle();
    EXPECT_FALSE(common::isFormLoaded<frmCalculator>());
}

TEST_F(CalculatorWindowTest, AClickOnThePictureChoosesItInThePickerAndTheSettingKeepsIt)
{
    const QString picture = homeFile(QStringLiteral("lake.jpg"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    const auto clickPicture = [](frmCalculator& window) {
        QTest::mouseClick(child<QLabel>(window, QStringLiteral("picImage")), Qt::LeftButton, {}, QPoint(1, 1));
    };

    {
        frmCalculator& window = open();
        ScriptedAnswers script;
        script.openFile(picture);
        // Registered before the click, as the picker is modal and clickPicture() returns once it
        // has closed. The handler therefore does all the user's work: the search takes the queued
        // file and Apply accepts it.
        testsupport::whenModalOpens<common::frmDataPath>([](common::frmDataPath& picker) {
            EXPECT_EQ(picker.windowTitle(), QStringLiteral("CalcPic"));
            // A default picture on show is no choice of the user's: the picker starts with none.
            EXPECT_TRUE(picker.lblCurrentPath->text().isEmpty());
            EXPECT_TRUE(picker.cmdRemove->isVisible());
            picker.cmdSearch->click();
            picker.cmdApply->click();
        });
        clickPicture(window);
        // For this picture in the home folder the ini holds the bare name, while pictureFile()
        // gives the full path.
        EXPECT_TRUE(settings().contains(QStringLiteral("CalPicFile=lake.jpg")));
        EXPECT_EQ(window.pictureFile(), picture);
        // Shown at its own size, not enlarged to the area.
        EXPECT_EQ(child<QLabel>(window, QStringLiteral("picImage"))->pixmap().size(), QSize(40, 20));

        // Closing the picker without a choice keeps picture and setting.
        const QString before = settings();
        testsupport::whenModalOpens<common::frmDataPath>([&picture](common::frmDataPath& picker) {
            EXPECT_EQ(picker.lblCurrentPath->text(), picture);
            EXPECT_TRUE(picker.cmdAutoSearch->isEnabled());
        });
        clickPicture(window);
        EXPECT_EQ(settings(), before);
        EXPECT_EQ(window.pictureFile(), picture);
        window.QuitMe();
        settle();
    }
    // A new instance, so the picture it reports has to come from the ini file and not from the
    // window before it.
    frmCalculator& again = open();
    EXPECT_EQ(again.pictureFile(), picture);
    // Remove: the setting empties and a default picture shows again.
    testsupport::whenModalOpens<common::frmDataPath>([](common::frmDataPath& picker) { picker.cmdRemove->click(); });
    clickPicture(again);
    // The line ending belongs to the search text: without it, "CalPicFile=" would also match a
    // line that still names a picture.
    EXPECT_TRUE(settings().contains(QStringLiteral("CalPicFile=\r\n"))) << settings().toStdString();
    EXPECT_NE(again.pictureFile(), picture);
}

TEST_F(CalculatorWindowTest, ConverterStartsOnCelsiusAndConvertsAsKeysAreReleased)
{
    frmCalculator& window = open();
    auto* lstFrom = child<QListWidget>(window, QStringLiteral("lstFrom"));
    auto* lstTo = child<QListWidget>(window, QStringLiteral("lstTo"));
    auto* number = child<QLineEdit>(window, QStringLiteral("txtConvert"));
    auto* result = child<QLabel>(window, QStringLiteral("lblResult"));
    EXPECT_EQ(lstFrom->count(), 17);
    EXPECT_EQ(selected(lstFrom), QStringLiteral("Celsius"));
    // Celsius has a single target, and it is not selected. The conversions below work all the
    // same, unlike those from a unit with several targets.
    EXPECT_EQ(texts(lstTo), QStringList{QStringLiteral("Farenheight")});
    EXPECT_EQ(selected(lstTo), QString());

    number->setFocus();
    // 100 * 9 / 5 + 32 = 212. The text is converted again on each key release, so no button is
    // needed.
    QTest::keyClicks(number, QStringLiteral("100"));
    EXPECT_EQ(result->text(), QStringLiteral("212"));
    // The converter's keys stay in the converter.
    EXPECT_EQ(display(window), QStringLiteral("0."));

    // Minus signs and letters are discarded; the release still converts.
    number->clear();
    // The minus and the letter never reach the field, which leaves 10.5: 18.9 + 32 = 50.9.
    QTest::keyClicks(number, QStringLiteral("-1a0.5"));
    EXPECT_EQ(number->text(), QStringLiteral("10.5"));
    EXPECT_EQ(result->text(), QStringLiteral("50.9"));

    // A decimal comma is read as one; a text that could mean two numbers is refused in words, never guessed.
    const std::pair<const char*, const char*> typed[] = {{"1,5", "34.7"}, {"1,000.5", "Not a number"}};
    // 1,5 counts as 1.5, so 2.7 + 32 = 34.7. With both a comma and a point the text stays in the
    // field as typed, and the result is words in place of a number.
    for (const auto& [text, shown] : typed) {
        number->clear();
        QTest::keyClicks(number, QString::fromLatin1(text));
        EXPECT_EQ(number->text(), QString::fromLatin1(text));
        EXPECT_EQ(result->text(), QString::fromLatin1(shown)) << text;
    }
}

TEST_F(CalculatorWindowTest, PickingUnitsRebuildsTheToListAndConverts)
{
    frmCalculator& window = open();
    auto* lstFrom = child<QListWidget>(window, QStringLiteral("lstFrom"));
    auto* lstTo = child<QListWidget>(window, QStringLiteral("lstTo"));
    auto* number = child<QLineEdit>(window, QStringLiteral("txtConvert"));
    auto* result = child<QLabel>(window, QStringLiteral("lblResult"));
    QTest::keyClicks(number, QStringLiteral("1"));
    EXPECT_EQ(result->text(), QStringLiteral("33.8"));

    clickItem(lstFrom, QStringLiteral("Feet"));
    // The To list leaves out the unit chosen in the From list, and its order is part of the check.
    EXPECT_EQ(texts(lstTo), QStringList({"Centimetres", "Inches", "Metres", "Miles", "Millimetres", "Yards"}));
    EXPECT_EQ(result->text(), QStringLiteral("33.8")); // the last result stays until the next conversion
    click(window, QStringLiteral("cmdConvert"));
    EXPECT_EQ(result->text(), QStringLiteral("0")); // no To unit picked

    // Picking a target converts at once, without the button: 1 foot is 30.48 centimetres.
    clickItem(lstTo, QStringLiteral("Centimetres"));
    EXPECT_EQ(result->text(), QStringLiteral("30.48"));

    // The keyboard picks units too: one row down from Feet is Gallons.
    lstFrom->setFocus();
    QTest::keyClick(lstFrom, Qt::Key_Down);
    EXPECT_EQ(selected(lstFrom), QStringLiteral("Gallons"));
    EXPECT_EQ(texts(lstTo), QStringList({"Pints", "Quarts"}));
    lstTo->setFocus();
    // The list has two rows, so two presses end on the last one, whether the first press enters
    // the list at the top or moves on from there. 1 gallon is 4 quarts.
    QTest::keyClick(lstTo, Qt::Key_Down);
    QTest::keyClick(lstTo, Qt::Key_Down);
    EXPECT_EQ(selected(lstTo), QStringLiteral("Quarts"));
    EXPECT_EQ(result->text(), QStringLiteral("4"));
}

TEST_F(CalculatorWindowTest, OpensModallyOverTheMainWindowAndUnloadsWhenClosed)
{
    QWidget mainWindow;
    mainWindow.setGeometry(50, 40, 700, 520);
    mainWindow.show();
    bool wasModal = false;
    QRect placed;
    // Has to be queued before showCalculator(), which blocks until the window closes. The timer
    // fires in the modal event loop, records what can be seen only while the window is open, then
    // closes it so that the call returns.
    QTimer::singleShot(0, [&] {
        frmCalculator& window = common::defaultInstance<frmCalculator>();
        wasModal = window.isModal() && window.isVisible() && window.parentWidget() == &mainWindow;
        placed = window.frameGeometry();
        window.QuitMe();
    });
    frmCalculator::showCalculator(&mainWindow);
    settle();
    EXPECT_TRUE(wasModal);
    // Only the top left corner has to lie over the main window; had the timer never run, wasModal
    // would still be false and fail first.
    EXPECT_TRUE(mainWindow.frameGeometry().contains(placed.topLeft()));
    EXPECT_LT(placed.width(), mainWindow.frameGeometry().width());
    EXPECT_FALSE(common::isFormLoaded<frmCalculator>());
}

} // namespace
