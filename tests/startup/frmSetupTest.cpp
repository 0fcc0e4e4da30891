/*
 * Works the Setup window through its own controls and checks what a save leaves in the settings
 * file, the databases and the running globals. The fixture prepares known rows and globals, open()
 * builds the window with callbacks that record into the fixture, and closing it starts the save.
 * The rule tested most is that a value goes to storage when it was changed in this window, not
 * merely because it was shown. Answers to choosers and messages have to be queued before the
 * action that asks for them, and stored values are read after the window has closed.
 */
#include "startup/frmSetup.h"

#include "StartupFixture.h"
#include "common/ClickableLabel.h"
#include "common/ColourSample.h"
#include "common/FormRegistry.h"
#include "common/SettingsKeys.h"
#include "common/frmInformation.h"
#include "data/DatabaseRegister.h"
#include "data/DateFormats.h"
#include "data/Globals.h"
#include "support/DesktopFonts.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

using startup::frmSetup;

// Holds the two database paths and what the window's callbacks report: gridFont takes the font
// handed to the grids, programEnds counts the requests to end the program. The callbacks point
// back to the fixture, so a window must not outlive it.
class SetupDialog : public startuptest::StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        data::AppGlobals& g = data::appGlobals();
        // A fixed locale keeps the date texts, such as 25/12/2003, the same on every machine. It
        // has to come before the next line, which copies the short format it sets.
        data::SetDateFormats(g, QLocale(QLocale::English, QLocale::UnitedKingdom));
        g.DateDisplay = g.ShortDateFormat;
        g.FeatureFlags.fill(true); // as the main window read them from a file without switches
        main = makeDatabase(data::DatabaseFile::Main);
        makeDatabase(data::DatabaseFile::Contacts);
        accounts = makeDatabase(data::DatabaseFile::Accounts);
        // The 0 is there on purpose: the window shows it as 14 but must leave it stored as 0. The
        // 30 is shown as it is.
        insert(main, "Setup", {{"MailServer", "mail.example"}, {"DeleteAfterDays", 0}, {"BackupAfterDays", 30}});
        insert(main, "Users", {{"Name", "Alex"}});
        // 55 is not among the listed start percents, so it shows how a stored value off the list
        // is treated.
        insert(accounts, "SETUP",
               {{"TradingName", "Home Office"},
                {"GST", true},
                {"GSTDefault", 10.0},
                {"FiscalMonth", "July"},
                {"OtherStartPercent", 55}});
    }

    // Builds and shows the window as the main program would, with the launcher folders inside the
    // test's home so that the real desktop is left alone. Ending the program is merely counted
    // here.
    std::unique_ptr<frmSetup> open()
    {
        auto dialog = std::make_unique<frmSetup>(startup::SetupHost{
            .applyGridFont = [this](const QFont& font) { gridFont = font; },
            .endProgram = [this] { ++programEnds; },
            .shortcutFolders = {.desktop = homeFile("Desk top"),
                                .applications = homeFile("apps"),
                                .autostart = homeFile("config/autostart")},
            .programFolder = home(),
            .programsFolder = "/opt/zelto plan",
        });
        dialog->show();
        return dialog;
    }
    // The user closes the window, which saves.
    static void closeDialog(std::unique_ptr<frmSetup>& dialog)
    {
        // close() runs the save and may be refused; reset() then destroys the window either way. A
        // test that expects a refusal therefore calls close() on the dialog itself.
        dialog->close();
        dialog.reset();
    }
    // Sends real key presses, so the control's key handling and edit signals run as they do for a
    // user. The keys add to what the box holds, so a test that needs an empty box clears it first.
    static void typeInto(QWidget* control, const QString& text)
    {
        control->setFocus();
        QTest::keyClicks(control, text);
    }

    QString main;
    QString accounts;
    QFont gridFont;
    int programEnds = 0;
};

// A key the file lacks is shown as the program runs with it, so opening and closing the dialog changes nothing.
TEST_F(SetupDialog, AnEmptySettingsFileShowsTheRunningDefaultsAndASaveWritesThem)
{
    // Nothing but defaults can be shown here for most controls, as no settings key has been
    // written yet.
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "Setup");
    EXPECT_EQ(dialog->cboUsername->currentText(), "User");
    // The name shown, "User", is not one of the list's entries: the box is editable and the list
    // holds the table's single row.
    EXPECT_EQ(dialog->cboUsername->count(), 1) << "the Users table lists Alex";
    EXPECT_EQ(dialog->cboEmail->currentText(), "Outlook Express");
    EXPECT_TRUE(dialog->chkOutlookPrompt->isHidden());
    EXPECT_EQ(dialog->cboDisplayPeriod->currentText(), "This Week");
    EXPECT_EQ(dialog->cboCategory->currentText(), "All");
    EXPECT_EQ(dialog->cboWeekDay->currentText(), "Sunday");
    EXPECT_EQ(dialog->cboScreenFontColor->currentText(), "Black");
    EXPECT_EQ(dialog->lblFontname->text(), "Arial Size 9");
    EXPECT_EQ(dialog->lblRecipeFontName->text(), "Arial Size 9");
    // Colours are plain numbers with red in the lowest byte: 16777215 is 255 in all three bytes,
    // white, and 65535 is red and green at 255, yellow.
    EXPECT_EQ(dialog->lblDefaultColour->colourNumber(), 16777215);
    EXPECT_EQ(dialog->lblEditColour->colourNumber(), 65535);
    EXPECT_EQ(dialog->gridColourLabels[0]->colourNumber(), -2147483633) << "the button face of the start-up window";
    EXPECT_EQ(dialog->cboDeleteAfterDays->currentText(), "14") << "a Setup value of 0";
    EXPECT_EQ(dialog->cboBackDays->currentText(), "30");
    EXPECT_EQ(dialog->txtMailServer->text(), "mail.example");
    for (QCheckBox* ticked : {dialog->chkFontBold, dialog->chkNetwork, dialog->chkAppointWarning, dialog->chkDisplayAds,
                              dialog->chkSound, dialog->chkTips, dialog->chkSplash})
        EXPECT_TRUE(ticked->isChecked()) << ticked->objectName().toStdString();
    for (QCheckBox* clear : {dialog->chkCalendarStart, dialog->chkWallpaper, dialog->chkScreen, dialog->chkDesktop})
        EXPECT_FALSE(clear->isChecked()) << clear->objectName().toStdString();
    EXPECT_FALSE(dialog->cboBefore->isHidden()) << "shown with the warning box ticked";
    EXPECT_EQ(dialog->txtDataPath->text(), homeFile("ZELTO.MDB"));
    EXPECT_EQ(dialog->txtContactsDB->text(), homeFile("CONTACTS.MDB"));
    EXPECT_EQ(dialog->txtTradingName->text(), "Home Office");
    EXPECT_EQ(dialog->Combo1->currentText(), "July");
    EXPECT_EQ(dialog->cboStartPercent->currentText(), "55") << "a value off the list is shown as stored";
    EXPECT_FALSE(dialog->txtGST->isHidden());
    EXPECT_EQ(dialog->cboDateDisplay->itemText(0), "25/12/2003");
    EXPECT_EQ(dialog->cboDateDisplay->itemText(1), "25 Dec 2003");
    // DateDisplay was set to the short format at set-up, which is the first entry of the list.
    EXPECT_EQ(dialog->cboDateDisplay->currentIndex(), 0);

    EXPECT_TRUE(dialog->txtAddressBook->text().isEmpty()) << "no address book folder until one is chosen";
    dialog->txtAddressBook->setText(homeFile("old")); // the chooser opens there, not in the proposed folder
    // The click below opens a folder chooser and waits for it, so the answer has to be ready
    // beforehand.
    testsupport::ScriptedAnswers folder;
    folder.folder(homeFile("pim"));
    dialog->cmdAddressBook->click();
    EXPECT_EQ(dialog->txtAddressBook->text(), homeFile("pim"));

    closeDialog(dialog);
    // Only what was changed is written: the keys merely shown stay absent, and the program runs on as before.
    EXPECT_EQ(iniKeys("Settings"), QStringList{"PimStorePath"});
    EXPECT_EQ(ini("PimStorePath"), homeFile("pim"));
    EXPECT_TRUE(iniKeys("Features").isEmpty());
    const data::AppGlobals& g = data::appGlobals();
    // The globals are filled by the save even though no key was written for the week day.
    EXPECT_EQ(g.WeekStartDay, 1) << "Sunday";
    EXPECT_EQ(g.AWarningBefore, 3);
    EXPECT_EQ(g.AWarningAfter, 1);
    EXPECT_EQ(rows(main, "SELECT * FROM [Setup]").value(0).value("DELETEAFTERDAYS"), 0) << "shown as 14, stored as 0";
    const QVariantMap business = rows(accounts, "SELECT * FROM [SETUP]").value(0);
    EXPECT_EQ(business.value("FISCALMONTH"), "July") << "an untouched row is saved as it was";
    EXPECT_EQ(business.value("OTHERSTARTPERCENT"), 55);
    EXPECT_EQ(programEnds, 0);
}

// Over a main window that fills a small screen the dialog lies within both.
TEST_F(SetupDialog, TheDialogFitsOverTheMainWindowOnTheScreen)
{
    QWidget mainWindow;
    const QRect area = mainWindow.screen()->availableGeometry();
    // The main window takes the whole usable screen, so fitting inside both also means being
    // smaller than the main window.
    mainWindow.setGeometry(area);
    frmSetup dialog(startup::SetupHost{
        .mainWindow = &mainWindow,
        .shortcutFolders = {.desktop = homeFile("Desk top"),
                            .applications = homeFile("apps"),
                            .autostart = homeFile("config/autostart")},
        .programFolder = home(),
        .programsFolder = "/opt/zelto plan",
    });
    // frameGeometry() counts the window's frame as well. The dialog has not been shown, so its
    // size and place must already be settled by the constructor.
    EXPECT_TRUE(area.contains(dialog.frameGeometry()));
    EXPECT_LT(dialog.width(), mainWindow.width());
    EXPECT_LT(dialog.height(), mainWindow.height());
}

TEST_F(SetupDialog, TheColoursAndFontsPageShowsItsButtonsWholeAtTheDefaultSize)
{
    // Button texts differ in width from font to font, so the page is tried in each of the desktop
    // fonts.
    for (const QFont& font : testsupport::desktopFonts()) {
        SCOPED_TRACE(font.family().toStdString());
        // Declared before the dialog, so the dialog is destroyed first and lives wholly under this
        // font.
        const testsupport::AppFont shownIn(font);
        auto dialog = open();
        dialog->SSTab1->setCurrentIndex(1);
        dialog->show();
        // The page scrolls; what the user sees is its viewport.
        const auto* area = qobject_cast<QScrollArea*>(dialog->SSTab1->currentWidget());
        // The lines below go through the scroll area, so a page without one ends the test here.
        ASSERT_NE(area, nullptr);
        const QWidget* seen = area->viewport();
        for (const QPushButton* button : area->widget()->findChildren<QPushButton*>()) {
            // Buttons hidden on purpose are passed over. The question is asked relative to the
            // page, so it does not depend on the windows above it.
            if (!button->isVisibleTo(area->widget()))
                continue;
            // The button's corner is translated into the viewport's coordinates; a button reaching
            // past an edge of the visible part then falls outside its rectangle.
            const QRect shown(button->mapTo(seen, QPoint()), button->size());
            EXPECT_TRUE(seen->rect().contains(shown))
                << button->objectName().toStdString() << ' ' << button->text().toStdString();
        }
    }
}

// The main window's details panel stands in the title band whole, at its own size: its tips line is not cut.
TEST_F(SetupDialog, TheTitleBandShowsTheDetailsPanelWhole)
{
    // Declared before the dialog, whose callback refers to it.
    QPixmap details(900, 130);
    details.fill(Qt::darkCyan);
    frmSetup dialog(startup::SetupHost{
        .detailsPicture = [&details] { return details; },
        .shortcutFolders = {.desktop = homeFile("Desk top"),
                            .applications = homeFile("apps"),
                            .autostart = homeFile("config/autostart")},
        .programFolder = home(),
        .programsFolder = "/opt/zelto plan",
    });
    dialog.show();
    auto* band = dialog.findChild<QLabel*>("picLogo");
    ASSERT_NE(band, nullptr);
    // The same size as the source means the picture was not scaled down to fit the band.
    EXPECT_EQ(band->pixmap().size(), details.size());
    // An unscaled picture could still be cut by a low band, so the band's inner height must reach
    // the picture's 130.
    EXPECT_GE(band->contentsRect().height(), details.height());
}

TEST_F(SetupDialog, EveryChangedValueSurvivesASaveAndAReopen)
{
    // The sound file exists in the home, while the calculator's picture below is a path with no
    // file behind it. The save treats the two differently from a missing month picture.
    const QString sound = writeHomeFile("bell.wav", "RIFF");
    const QString calculatorPicture = homeFile("gone/calc.jpg");
    {
        testsupport::ScriptedAnswers script;
        // Queued in the order of use: the colour for GetColours(), then the font for the click on
        // cmdFont.
        script.colour(QColor(255, 0, 0)).font(QFont("Liberation Serif", 24));
        auto dialog = open();
        // Entry 14 is the label stored under BackUpGridColour, as the check after the save shows.
        dialog->GetColours(*dialog->gridColourLabels[14]);
        dialog->cmdFont->click();
        EXPECT_EQ(dialog->lblFontname->text(), "Liberation Serif Size: 9") << "sizes above 20 become 9";
        EXPECT_EQ(gridFont.pointSizeF(), 9) << "applied to the main window's grids at once";

        // Choosing Outlook brings up the prompt box, which is hidden for the default mail program;
        // the reopened window must show it again.
        dialog->cboEmail->setEditText("Outlook");
        dialog->chkOutlookPrompt->setChecked(true);
        dialog->cboUsername->setEditText("Sam");
        // The outer spaces are dropped by the save, giving "The Household".
        dialog->txtEmailName->setText("  The Household ");
        dialog->cboCategory->setCurrentText("Bills and Events");
        dialog->cboDisplayPeriod->setCurrentText("This Month");
        dialog->cboWeekDay->setCurrentText("Wednesday");
        dialog->chkScreen->setChecked(true);
        dialog->chkNetwork->setChecked(true);
        dialog->chkTips->setChecked(false);
        dialog->chkSplash->setChecked(false);
        dialog->chkFeature[3]->setChecked(false);
        // The list starts at 1, so index 4 is the entry " 5" and the save stores the number 5.
        dialog->cboBefore->setCurrentIndex(4);
        dialog->cboDateDisplay->setCurrentIndex(1);
        dialog->cboNumberFormat->setCurrentIndex(2);
        dialog->cboScreenFontColor->setCurrentIndex(5);
        dialog->chkWallpaper->click();
        dialog->txtSoundFile->setText(sound);
        dialog->cboDeleteAfterDays->setEditText("45");
        dialog->txtMailServer->setText("smtp.example");
        // One path box serves the months and the calculator, so the entry has to be chosen before
        // its path is typed. Index 2 is March and index 12 the calculator.
        dialog->cboMonth->setCurrentIndex(2);
        // Typed rather than set, so that the box reports an edit by the user.
        typeInto(dialog->txtCalPicturePath, homeFile("missing-march.jpg"));
        dialog->cboMonth->setCurrentIndex(12);
        typeInto(dialog->txtCalPicturePath, calculatorPicture);
        closeDialog(dialog);
    }
    const data::AppGlobals& g = data::appGlobals();
    // The file holds a short code for the category, not the text in the list; the reopened window
    // has to turn it back.
    EXPECT_EQ(ini("Category"), "BE");
    EXPECT_EQ(ini("Screen"), "2");
    // The file counts the week days from Sunday as 0 and the running program from Sunday as 1, so
    // Wednesday is 3 in one and 4 in the other.
    EXPECT_EQ(ini("WeekStartDay"), "3");
    EXPECT_EQ(g.WeekStartDay, 4) << "Wednesday counted from Sunday as 1";
    // Pure red: 255 + 0 x 256 + 0 x 65536 = 255.
    EXPECT_EQ(ini("BackUpGridColour"), "255");
    // The chosen size of 24 became 9, which is the size the program already ran with, so there was
    // no change to write.
    EXPECT_EQ(ini("GridFontSize"), startuptest::kMissing) << "the font was not changed";
    // Feature box 3 belongs to the key HowTo; the section holds switches as 0 or 1.
    EXPECT_EQ(ini("HowTo", "Features"), "0");
    EXPECT_EQ(ini("MarPicFile"), "DefaultL.jpg") << "a month whose picture is gone";
    EXPECT_EQ(ini("CalPicFile"), "gone/calc.jpg") << "the calculator's picture is kept, by its name in the home";
    EXPECT_EQ(ini("EmailName"), "The Household");
    EXPECT_EQ(g.UserName, "Sam");
    EXPECT_EQ(g.DateDisplay, g.LongDateFormat);
    EXPECT_EQ(g.AWarningBefore, 5);
    EXPECT_EQ(g.DeleteAfterDays, 45);
    EXPECT_EQ(g.SoundFile, sound);
    EXPECT_EQ(ini("SoundFile"), "bell.wav") << "the home's sound by its name, so a copy of the home plays its own";
    EXPECT_TRUE(g.Network);
    EXPECT_FALSE(g.Tips);
    // Alex from the set-up and the new name make two.
    EXPECT_EQ(rows(main, "SELECT [Name] FROM [Users]").size(), 2) << "Sam added";

    // The main window reads the switches again when the dialog has closed.
    common::readFeatureFlags(iniPath(), data::appGlobals().FeatureFlags);
    // A second window reads everything afresh, which checks the way back from the stored codes to
    // the texts shown.
    auto dialog = open();
    EXPECT_EQ(dialog->cboEmail->currentText(), "Outlook");
    EXPECT_FALSE(dialog->chkOutlookPrompt->isHidden());
    EXPECT_TRUE(dialog->chkOutlookPrompt->isChecked());
    EXPECT_EQ(dialog->cboUsername->currentText(), "Sam");
    EXPECT_EQ(dialog->txtEmailName->text(), "The Household");
    EXPECT_EQ(dialog->cboCategory->currentText(), "Bills and Events");
    EXPECT_EQ(dialog->cboDisplayPeriod->currentText(), "This Month");
    EXPECT_EQ(dialog->cboWeekDay->currentText(), "Wednesday");
    EXPECT_TRUE(dialog->chkScreen->isChecked());
    EXPECT_TRUE(dialog->chkNetwork->isChecked());
    EXPECT_FALSE(dialog->chkTips->isChecked());
    EXPECT_FALSE(dialog->chkSplash->isChecked());
    EXPECT_FALSE(dialog->chkFeature[3]->isChecked()) << "from the running flags the main window re-reads";
    // The entries of this list are padded with a blank in front of single digits.
    EXPECT_EQ(dialog->cboBefore->currentText(), " 5");
    EXPECT_EQ(dialog->cboDateDisplay->currentIndex(), 1);
    EXPECT_EQ(dialog->cboNumberFormat->currentText(), "######0.0000");
    EXPECT_EQ(dialog->cboScreenFontColor->currentText(), "Magenta");
    EXPECT_TRUE(dialog->chkWallpaper->isChecked());
    EXPECT_EQ(dialog->cboWallpaper->currentText(), "Weekly");
    EXPECT_EQ(dialog->gridColourLabels[14]->colourNumber(), 255);
    EXPECT_EQ(dialog->lblFontname->text(), "Liberation Serif Size 9");
    EXPECT_EQ(dialog->cboDeleteAfterDays->currentText(), "45");
    EXPECT_EQ(dialog->txtMailServer->text(), "smtp.example");
    EXPECT_EQ(dialog->txtSoundFile->text(), sound);
    dialog->cboMonth->setCurrentIndex(2);
    // The stored name has no folder; the window shows it as a file of the home.
    EXPECT_EQ(dialog->txtCalPicturePath->text(), homeFile("DefaultL.jpg"));
    closeDialog(dialog);
}

TEST_F(SetupDialog, ChoicesOffTheListAreShownAndKeptAsStored)
{
    // These texts are neither codes nor entries of the lists, so they must be carried through a
    // save unaltered.
    setIni("Category", "Events");
    setIni("DisplayPeriod", "Next Month");
    setIni("ScreenFontColour", "16");
    auto dialog = open();
    EXPECT_EQ(dialog->cboCategory->currentText(), "Events");
    EXPECT_EQ(dialog->cboDisplayPeriod->currentText(), "Next Month");
    // With no entry selected the box has no number to offer, and a save that took the index would
    // write a wrong colour over the 16.
    EXPECT_EQ(dialog->cboScreenFontColor->currentIndex(), -1) << "no colour 16";
    closeDialog(dialog);
    EXPECT_EQ(ini("Category"), "Events");
    EXPECT_EQ(ini("DisplayPeriod"), "Next Month");
    EXPECT_EQ(ini("ScreenFontColour"), "16") << "not changed, so kept as stored";
}

// Pictures on a drive that is not plugged in are shown as the files of the home that share their names; closing the
// dialog keeps their own names.
TEST_F(SetupDialog, PicturesThatAreAwayKeepTheirNamesWhenTheDialogCloses)
{
    // The home has files of the same names, so the window has something to show in place of the
    // absent ones; those substitutes must not reach the settings file.
    writeHomeFile("jan.jpg", "x");
    writeHomeFile("back.jpg", "x");
    setIni("JanPicFile", "/media/not-plugged-in/jan.jpg");
    setIni("SetupPicture", "/media/not-plugged-in/back.jpg");
    auto dialog = open();
    closeDialog(dialog);
    EXPECT_EQ(ini("JanPicFile"), "/media/not-plugged-in/jan.jpg");
    EXPECT_EQ(ini("SetupPicture"), "/media/not-plugged-in/back.jpg");
}

TEST_F(SetupDialog, CountBoxesTakeDigitsOnlyAndAStoredWordKeepsTheRunningValue)
{
    // The stored word cannot be read as a number, so the running value 3 is shown in its place.
    setIni("AWarningBefore", "abc");
    data::appGlobals().AWarningBefore = 3;
    auto dialog = open();
    EXPECT_EQ(dialog->cboBefore->currentText(), " 3");
    for (QComboBox* box : {dialog->cboBefore, dialog->cboAfter, dialog->cboDeleteAfterDays, dialog->cboBackDays}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setEditText(QString());
        // Sent to the inner line edit, where the digit filter sits: of "a1b2c" the letters are
        // refused and "12" remains.
        QTest::keyClicks(box->lineEdit(), QStringLiteral("a1b2c"));
        EXPECT_EQ(box->currentText(), QStringLiteral("12"));
    }
    closeDialog(dialog);
    // What was typed wins over both the stored word and the earlier running value.
    EXPECT_EQ(data::appGlobals().AWarningBefore, 12);
}

TEST_F(SetupDialog, ChangeOffersTheTenStockPicturesInTurnAndRemoveClearsThePicture)
{
    auto dialog = open();
    // Moves the colour off Black first, so that the return to Black by a stock picture can be
    // seen.
    dialog->cboScreenFontColor->setCurrentIndex(3);
    // With ten pictures, press 11 lands on (11 - 1) mod 10 + 1 = 1.
    for (int press = 1; press <= 11; ++press)
        dialog->cmdDefaultScreen->click();
    EXPECT_EQ(dialog->lblPictureFile->text(), homeFile("defaultscreen1.jpg")) << "the eleventh press starts again";
    EXPECT_EQ(dialog->cboScreenFontColor->currentText(), "Black");
    EXPECT_TRUE(dialog->lblNoImage->isHidden());
    dialog->cmdRemovePic->click();
    EXPECT_TRUE(dialog->cmdRemovePic->isHidden());
    EXPECT_FALSE(dialog->lblNoImage->isHidden());
    closeDialog(dialog);
    // The picture chosen in between counts for nothing: the save compares the state at the opening
    // with the state at the close.
    EXPECT_EQ(ini("SetupPicture"), startuptest::kMissing) << "no picture before, none after: nothing to write";
}

TEST_F(SetupDialog, CancelledChoosersChangeNothing)
{
    testsupport::ScriptedAnswers script;
    // One cancel for each chooser, in the order in which the three are opened below.
    script.cancel(testsupport::DialogKind::Colour)
        .cancel(testsupport::DialogKind::Font)
        .cancel(testsupport::DialogKind::OpenFile);
    auto dialog = open();
    dialog->GetColours(*dialog->lblEditColour);
    dialog->cmdRecipeFont->click();
    dialog->cmdDataFile->click();
    EXPECT_EQ(dialog->lblEditColour->colourNumber(), 65535);
    EXPECT_EQ(dialog->lblRecipeFontName->text(), "Arial Size 9");
    EXPECT_EQ(dialog->txtDataPath->text(), homeFile("ZELTO.MDB"));
    // The third call is the file chooser. Its filter names the file in small and in capital
    // letters, for file systems that tell them apart.
    EXPECT_EQ(script.calls().at(2).filter, "Database(zelto.mdb)|zelto.mdb;ZELTO.MDB");
    closeDialog(dialog);
    EXPECT_EQ(programEnds, 0);
}

TEST_F(SetupDialog, SelectAllTicksAndClearsEveryFeature)
{
    auto dialog = open();
    // The features take the places 0 to kFeatureCount - 1, and the box that ticks them together
    // comes right after them.
    QCheckBox* selectAll = dialog->chkFeature[common::kFeatureCount];
    EXPECT_EQ(selectAll->text(), "Select All");
    // The box starts unticked although the features are on, so it takes two clicks to clear them.
    selectAll->click(); // ticked
    selectAll->click(); // cleared
    for (int i = 0; i < common::kFeatureCount; ++i)
        EXPECT_FALSE(dialog->chkFeature[std::size_t(i)]->isChecked()) << i;
    selectAll->click();
    for (int i = 0; i < common::kFeatureCount; ++i)
        EXPECT_TRUE(dialog->chkFeature[std::size_t(i)]->isChecked()) << i;
    // Box 24 belongs to the key Accounts. Changed after the last click on Select All, it ends up
    // as the one feature that differs from the running flags.
    dialog->chkFeature[24]->setChecked(false);
    closeDialog(dialog);
    // The feature was cleared and ticked again in between, yet the save sees the same value at
    // both ends.
    EXPECT_EQ(ini("Passwords", "Features"), startuptest::kMissing) << "on before and after: not written";
    EXPECT_EQ(ini("Accounts", "Features"), "0");
}

TEST_F(SetupDialog, ShortcutBoxesMakeFindAndRemoveLauncherFiles)
{
    // The file has a header and nothing else, so the ticked box below shows that finding the
    // launcher does not depend on what the program writes into one.
    writeHomeFile("config/autostart/zeltonote.desktop", "[Desktop Entry]\n"); // made by hand
    auto dialog = open();
    EXPECT_TRUE(dialog->chkStickyStartup->isChecked());
    EXPECT_FALSE(dialog->chkDesktop->isChecked());

    // The launcher is written at the click, not at the save: the file is looked for while the
    // window is still open.
    dialog->chkDesktop->click();
    const QString desktopFile = homeFile("Desk top/zeltoplan.desktop");
    ASSERT_TRUE(QFileInfo(desktopFile).isFile());
    // The program's folder has a space in its name, so without the quotes the command would be
    // split in two.
    EXPECT_TRUE(readHomeFile("Desk top/zeltoplan.desktop").contains("Exec=\"/opt/zelto plan/zeltoplan\"\n"));
    EXPECT_TRUE(readHomeFile("Desk top/zeltoplan.desktop").contains("Name=Zelto Reminder\n"));
    dialog->chkZeltoscene->click();
    EXPECT_TRUE(QFileInfo(homeFile("Desk top/zeltoscene.desktop")).isFile());
    dialog->chkStickyStartup->click();
    // Clearing the tick removes the file even though it was made by hand.
    EXPECT_FALSE(QFileInfo::exists(homeFile("config/autostart/zeltonote.desktop")));
    closeDialog(dialog);

    // The ticks of the new window come from the files found in the folders.
    dialog = open();
    EXPECT_TRUE(dialog->chkDesktop->isChecked());
    EXPECT_TRUE(dialog->chkZeltoscene->isChecked());
    EXPECT_FALSE(dialog->chkStickyStartup->isChecked());
    dialog->chkDesktop->click();
    EXPECT_FALSE(QFileInfo::exists(desktopFile));
    closeDialog(dialog);
}

TEST_F(SetupDialog, UserNamesReachTheDatabaseAsTheyAreTypedAndOnlyOnce)
{
    auto dialog = open();
    // Empties the box first, as the keys that follow are added to its text.
    dialog->cboUsername->setEditText(QString());
    typeInto(dialog->cboUsername, "O'Neil");
    EXPECT_EQ(dialog->cboUsername->currentText(), "O`Neil") << "an apostrophe is typed as a backquote";
    closeDialog(dialog);

    dialog = open();
    // setEditText() goes round the key handling, so the apostrophe stays an apostrophe. It must
    // reach the table as part of a value and not as SQL.
    dialog->cboUsername->setEditText("Robert'); DROP TABLE Users; --"); // pasted, not typed
    closeDialog(dialog);
    dialog = open();
    dialog->cboUsername->setEditText("alex"); // already listed, in other letter case
    closeDialog(dialog);

    QStringList names;
    for (const QVariantMap& row : rows(main, "SELECT [Name] FROM [Users] ORDER BY [Name]"))
        names << row.value("NAME").toString();
    // Alex is listed once, in the spelling first stored, and the pasted text is a name like the
    // others.
    EXPECT_EQ(names, (QStringList{"Alex", "O`Neil", "Robert'); DROP TABLE Users; --"}));
}

// Opened and closed without a change, the dialog leaves the settings file and the Setup row as they are, byte for
// byte: in a run on stand-in files too, whose database keys name the family's files that are away.
TEST_F(SetupDialog, ClosedUntouchedItWritesNothing)
{
    // The family's folder is another program's home, back after a run on stand-ins of the same names here.
    QTemporaryDir familyDir;
    const QString family = familyDir.path();
    // Empty files are enough here; they give the other folder the names of a program's home.
    for (const char* name : {"zeltoreminder.ini", "ZELTO.MDB", "CONTACTS.MDB"}) {
        QFile f(QDir(family).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The first pass uses names relative to the home, the second full paths into the other folder,
    // with the running program on the same main database in both.
    for (const bool standIn : {false, true}) {
        setIni("DataPath", standIn ? family + "/ZELTO.MDB" : "ZELTO.MDB");
        setIni("ContactsDBPath", standIn ? family + "/CONTACTS.MDB" : "CONTACTS.MDB");
        setIni("DateDisplay", "yyyy.mm.dd"); // a format of the user's own, on no list
        setIni("GridFontSize", "9.0");       // another spelling of the dialog's number
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        // Closed so that the second open() below reads the file as the dialog left it.
        file.close();
        const QList<QVariantMap> rowBefore = rows(main, "SELECT * FROM [Setup]");
        const QList<QVariantMap> subjectsBefore = rows(main, "SELECT * FROM [Subjects]");
        auto dialog = open();
        if (standIn) {
            EXPECT_EQ(dialog->txtDataPath->text(), family + "/ZELTO.MDB") << "the key as it stands";
            EXPECT_EQ(dialog->txtContactsDB->text(), family + "/CONTACTS.MDB");
        }
        closeDialog(dialog);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Comparing bytes also catches a key rewritten with an equal value, such as 9 in place of
        // 9.0.
        EXPECT_EQ(file.readAll(), before) << standIn;
        file.close();
        EXPECT_EQ(rows(main, "SELECT * FROM [Setup]"), rowBefore);
        EXPECT_EQ(rows(main, "SELECT * FROM [Subjects]"), subjectsBefore);
        EXPECT_EQ(programEnds, 0) << "no path was changed, so no new start is asked for";
        // The keys name the other folder in the second pass, but the running program must keep the
        // file it has open.
        EXPECT_EQ(data::appGlobals().DataPath, main);
    }
}

// Two programs show Setup on one family's files: what one saved is not put back by the other, which changed
// nothing; a field both changed is asked about, by its label, and each answer does what it says.
TEST_F(SetupDialog, TwoWindowsWriteOnlyWhatEachChangedAndAskAboutTheSame)
{
    // Both windows are opened before either saves, so both start from the same stored row.
    auto first = open();
    auto second = open();
    first->txtMailServer->setText("smtp.family.example");
    first->cboBackDays->setEditText("7");
    closeDialog(first);
    // This window still shows the old mail server and the old 30 days. Writing what it shows would
    // undo the first window's save.
    closeDialog(second);
    QVariantMap row = rows(main, "SELECT * FROM [Setup]").value(0);
    EXPECT_EQ(row.value("MAILSERVER"), "smtp.family.example");
    EXPECT_EQ(row.value("BACKUPAFTERDAYS"), 7);
    EXPECT_EQ(row.value("DELETEAFTERDAYS"), 0);

    // No keeps the other window's value and Yes writes this window's own; the row is checked for
    // both.
    for (const auto answer : {dialogs::Answer::No, dialogs::Answer::Yes}) {
        // The text differs between the rounds because the first round ends with "mail.first.test"
        // stored. Setting that again would be no change, and no question would come up.
        const QString theirs = answer == dialogs::Answer::Yes ? "mail.first.example" : "mail.first.test";
        first = open();
        second = open();
        first->txtMailServer->setText(theirs);
        // Saved first, so that the second window finds a value which is neither the one it read
        // nor the one it wants to write.
        closeDialog(first);
        second->txtMailServer->setText("mail.second.example");
        second->cboDeleteAfterDays->setEditText("30"); // changed by this window alone: written either way
        testsupport::ScriptedAnswers script;
        script.answer(answer);
        closeDialog(second);
        // The question gives the box's label with both values, so the user can choose without
        // knowing the field's name.
        EXPECT_TRUE(
            script.lastMessage().contains("Mail Server: yours \"mail.second.example\", theirs \"" + theirs + "\""))
            << script.lastMessage().toStdString();
        row = rows(main, "SELECT * FROM [Setup]").value(0);
        EXPECT_EQ(row.value("MAILSERVER"), answer == dialogs::Answer::Yes ? "mail.second.example" : theirs);
        EXPECT_EQ(row.value("DELETEAFTERDAYS"), 30);
        EXPECT_EQ(row.value("BACKUPAFTERDAYS"), 7);
        // The running value follows the row as it was finally stored, whichever answer was given.
        EXPECT_EQ(data::appGlobals().MailServer, row.value("MAILSERVER").toString());
    }
}

TEST_F(SetupDialog, AnotherDatabaseFileAsksForARestartAndEndsTheProgram)
{
    // Creates the folder along with an empty file. QFile::copy() does not overwrite, so that file
    // has to go before the database is copied to its place.
    const QString other = writeHomeFile("elsewhere/ZELTO.MDB", "");
    QFile::remove(other);
    ASSERT_TRUE(QFile::copy(main, other));
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    auto dialog = open();
    dialog->txtDataPath->setText(other);
    closeDialog(dialog);
    EXPECT_EQ(script.lastMessage(),
              "One or more Database paths have been changed, therefore please re-run this software");
    // Asked for once, after the message has been answered.
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(ini("DataPath"), "elsewhere/ZELTO.MDB"); // inside the program folder: relative to it
    EXPECT_EQ(data::appGlobals().DataPath, main) << "the running program keeps its file until it ends";
}

TEST_F(SetupDialog, SameFileOrAMissingOneIsNoChange)
{
    auto dialog = open();
    dialog->txtDataPath->setText(home() + "/./ZELTO.MDB"); // another spelling of the same file
    // The folder does not exist, so the path cannot be taken over.
    dialog->txtContactsDB->setText(homeFile("no such folder/CONTACTS.MDB"));
    closeDialog(dialog);
    EXPECT_EQ(programEnds, 0);
    EXPECT_EQ(ini("ContactsDBPath"), startuptest::kMissing) << "a missing file saves as the file in use: no change";
}

TEST_F(SetupDialog, AccountsDetailsAreSavedAndBadNumbersReported)
{
    testsupport::ScriptedAnswers script;
    // Two answers, one for the message of the refused close and one for that of the close which
    // succeeds.
    script.answer(dialogs::Answer::OK).answer(dialogs::Answer::OK);
    auto dialog = open();
    dialog->SSTab1->setCurrentIndex(4);
    dialog->activateWindow();
    // Keyboard focus needs an active window; the check of the focused box further down depends on
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    typeInto(dialog->txtPostcode, "ab1 2cd");
    // The postcode is put into capitals when the focus leaves its box, not while it is typed.
    dialog->txtStreet->setFocus(); // leaving the box
    EXPECT_EQ(dialog->txtPostcode->text(), "AB1 2CD");
    dialog->cboStartPercent->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which a choice by the user would, so the signal
    // is sent by hand.
    Q_EMIT dialog->cboStartPercent->activated(2);
    EXPECT_EQ(dialog->cboStartPercent->currentText(), "60");
    dialog->chkGST->setChecked(false);
    EXPECT_TRUE(dialog->txtGST->isHidden());
    dialog->txtGST->setText("lots"); // hidden by its tick: kept out and said at the save, never a reason to stay
    dialog->txtInvoiceTopMargin->setText("abc");
    // Leaves the accounts page, so that the jump back to page 4 on the refused close can be seen.
    dialog->SSTab1->setCurrentIndex(0);
    // Not closeDialog(), which would destroy the window this test expects to stay.
    dialog->close();

    // The window stays open on the box it cannot save, named by its caption, and nothing is written yet.
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(script.lastMessage(), "\"abc\" is not a number.\nPlease type a number in \"Invoice Top Margin\".");
    EXPECT_EQ(dialog->SSTab1->currentIndex(), 4);
    EXPECT_EQ(QApplication::focusWidget(), dialog->txtInvoiceTopMargin);
    // The postcode was good in itself, yet it is not stored: one box that holds the window back
    // keeps the whole row back.
    EXPECT_EQ(rows(accounts, "SELECT * FROM [SETUP]").value(0).value("POSTCODE"), QVariant());

    dialog->txtInvoiceTopMargin->setText("12");
    closeDialog(dialog);
    const QString said = script.lastMessage();
    // This time the hidden tax box is the one reported, but it does not stop the close.
    EXPECT_TRUE(said.contains("\"lots\" is not a number.\nPlease type a number in \"Tax Percent\"."))
        << said.toStdString();
    EXPECT_FALSE(said.contains("conversion")) << said.toStdString();
    const QVariantMap row = rows(accounts, "SELECT * FROM [SETUP]").value(0);
    EXPECT_EQ(row.value("POSTCODE"), "AB1 2CD");
    // The entry picked by index 2 is stored as its number, 60.
    EXPECT_EQ(row.value("OTHERSTARTPERCENT"), 60);
    EXPECT_EQ(row.value("INVOICETOPMARGIN"), 12);
    EXPECT_EQ(row.value("GST"), false);
    EXPECT_EQ(row.value("GSTDEFAULT"), 10.0) << "hiding the tax fields keeps their values";
    EXPECT_EQ(row.value("TRADINGNAME"), "Home Office");
}

// "19abc" in a tax box keeps the window open on that box with every other value unwritten, the settings file
// included; each number box of the row is said by its label, never by its field's name.
TEST_F(SetupDialog, ABoxItsFieldCannotTakeKeepsTheWindowOpenOnItWithNothingWritten)
{
    auto dialog = open();
    // This name hides the fixture's ini() inside the test; the file is compared as a whole instead
    // of key by key.
    const QString ini = data::appGlobals().IniPath;
    const auto readIni = [&ini] {
        QFile file(ini);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray iniBefore = readIni();
    struct Case
    {
        // A pointer to the member rather than to a widget, so that one loop body can serve the
        // three boxes.
        QLineEdit* frmSetup::*box;
        const char* label;
        const char* mended;
    };
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    for (const Case& c :
         {Case{&frmSetup::txtGST, "Tax Percent", "7.5"}, Case{&frmSetup::txtPST, "Other Tax Percent", "7.5"},
          Case{&frmSetup::txtInvoiceTopMargin, "Invoice Top Margin", "7"}}) {
        SCOPED_TRACE(c.label);
        // In the test above a tax box hidden by its cleared tick did not keep the window open, so
        // the tick is set before this page's boxes are tried.
        dialog->chkPST->setChecked(true);
        // Starts from another page, so that each pass proves the switch to page 4 anew.
        dialog->SSTab1->setCurrentIndex(1);
        // A good value in the same row: if it were stored in spite of the refused close, the check
        // on TRADINGNAME below would show it.
        dialog->txtTradingName->setText("Zum Adler");
        (dialog.get()->*c.box)->setText("19abc");
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        dialog->close();
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(script.lastMessage(),
                  QStringLiteral("\"19abc\" is not a number.\nPlease type a number in \"%1\".").arg(c.label));
        EXPECT_EQ(dialog->SSTab1->currentIndex(), 4);
        EXPECT_EQ(QApplication::focusWidget(), dialog.get()->*c.box);
        // The text is selected, so the next key typed replaces it.
        EXPECT_EQ((dialog.get()->*c.box)->selectedText(), "19abc");
        // Still the name from the set-up, not the one entered in this pass.
        EXPECT_EQ(rows(accounts, "SELECT * FROM [SETUP]").value(0).value("TRADINGNAME"), "Home Office");
        EXPECT_EQ(readIni(), iniBefore);
        (dialog.get()->*c.box)->setText(QLatin1String(c.mended));
    }
    // With the three boxes mended the same window can close, and the name and numbers are stored
    // together.
    closeDialog(dialog);
    const QVariantMap row = rows(accounts, "SELECT * FROM [SETUP]").value(0);
    EXPECT_EQ(row.value("TRADINGNAME"), "Zum Adler");
    EXPECT_EQ(row.value("GSTDEFAULT"), 7.5);
    EXPECT_EQ(row.value("PROVDEFAULT"), 7.5);
    EXPECT_EQ(row.value("INVOICETOPMARGIN"), 7);
}

TEST_F(SetupDialog, OldVaultRowsAreCopiedWhenTheDialogOpens)
{
    // The fixture's set-up leaves the vault out, so this test makes it.
    const QString vault = makeDatabase(data::DatabaseFile::Passwords);
    {
        auto db = dao::Engine::instance().openDatabase(main);
        ASSERT_TRUE(db->execute("CREATE TABLE PASSWORDS (ID INTEGER PRIMARY KEY, ORGANISATION TEXT, WEBSITE TEXT, "
                                "USERNAME TEXT, PASSWORD TEXT, REGONUMBER TEXT)")
                        .ok());
    }
    insert(main, "PASSWORDS", {{"ORGANISATION", "Bank"}, {"PASSWORD", "it's"}});
    // Opened twice: the first opening copies the row, and the second must not add it again.
    auto dialog = open();
    closeDialog(dialog);
    dialog = open();
    closeDialog(dialog);
    const QList<QVariantMap> copied =
        rows(vault, "SELECT * FROM [PASSWORDS]", data::databaseFileSpec(data::DatabaseFile::Passwords).connect);
    // One row after two openings.
    ASSERT_EQ(copied.size(), 1);
    EXPECT_EQ(copied[0].value("PASSWORD"), "it's");
}

TEST_F(SetupDialog, InfoShowsTheSettingsHelpInTheInformationWindow)
{
    common::FormRegistry registry;
    writeHomeFile("INFOACCOUNTSSETUP.RTF", "{\\rtf1 \\b Accounts\\b0  setup}");
    data::appGlobals().SectionCode = "K"; // the book in front does not matter
    auto dialog = open();
    QString shown;
    // The click below does not return while the information window is open. The timer, set
    // beforehand, fires inside that window's event loop, reads the text and closes it so that the
    // test can go on.
    QTimer::singleShot(0, [&] {
        frmInformation& info = frmInformation::instance();
        shown = info.txtInfo()->toPlainText();
        info.reject();
    });
    QTest::mouseClick(dialog->cmdInfo, Qt::LeftButton);
    // The formatting codes are gone. In the source the first blank after \b0 ends the code and the
    // second is text, which leaves one blank between the words.
    EXPECT_EQ(shown, "Accounts setup");
    // Closing the window also unloads it, so the next request starts with a new one.
    EXPECT_FALSE(common::isFormLoaded<frmInformation>());
    closeDialog(dialog);
}

} // namespace
