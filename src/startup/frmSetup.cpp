/*
 * Shows the program's settings in a tabbed dialog and writes them back as it closes. The
 * constructor builds the widgets and fills the lists before LoadSetupInfo reads the values, since
 * showValues picks entries out of those lists. The values as read stay in m_loaded; editedValues
 * lays the widgets' state over a copy of them, and SaveSetupValues is given both. Saving hangs on
 * done(), which first keeps the window open if an accounts box holds an entry its field refuses,
 * and afterwards ends the program when a database path was changed.
 */
#include "startup/frmSetup.h"

#include "common/ColourSample.h"
#include "common/FocusColouring.h"
#include "common/FormHelpers.h"
#include "common/PictureDisplay.h"
#include "common/WallpaperRotation.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "platform/TerminateWatch.h"
#include "platform/VbRuntime.h"
#include "platform/WaitCursor.h"
#include "platform/dao/DaoTypes.h"
#include "startup/SetupWidgets.h"
#include "startup/VaultCopy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace startup {

namespace {

// Used for two boxes, the calendar month and Combo1; the calendar box gets one more entry after
// December, at index 12.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
// The position is the value kept in weekDayIndex, with Sunday as 0 and Saturday as 6, so the order
// must not change.
const char* const kWeekDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
// The screen font colour is kept as a position in this list, for example 0 for Black, 4 for Red
// and 15 for Bright White. Reordering the names would change the meaning of values already saved.
const char* const kScreenColours[] = {
    "Black", "Blue",       "Green",       "Cyan",       "Red",       "Magenta",       "Yellow",       "White",
    "Grey",  "Light Blue", "Light Green", "Light Cyan", "Light Red", "Light Magenta", "Light Yellow", "Bright White"};

// Turns a stored 0, 1 or 2 into unticked, ticked or half ticked; a value outside these shows as
// unticked. checkState is its inverse, so a box nobody touches gives back the number it was given.
void setCheck(QCheckBox& box, CheckState state)
{
    // Switched off again for 0 and 1, so that clicking such a box moves between ticked and
    // unticked and cannot reach the half-ticked state.
    box.setTristate(state == 2);
    box.setCheckState(state == 2 ? Qt::PartiallyChecked : state == 1 ? Qt::Checked : Qt::Unchecked);
}

CheckState checkState(const QCheckBox& box)
{
    switch (box.checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

// Replaces the box's whole list, so it can be run again without doubling the entries. The texts
// are read as Latin-1.
void addItems(QComboBox& box, std::initializer_list<const char*> items)
{
    box.clear();
    for (const char* item : items)
        box.addItem(QString::fromLatin1(item));
}

// "Arial Size 9": a font's name and size as the sample label shows it.
QString fontCaption(const QFont& font, const QString& separator)
{
    return font.family() + separator + common::numberText(font.pointSizeF());
}

} // namespace

// An empty folder in the host means the standard place, so a caller can point the dialog at other
// folders. The initialisers read m_host because host has already been moved from; m_host must
// therefore stay declared ahead of the members that use it. In the body, m_focusColouring has to
// exist before LoadSetupInfo, whose colourEntryFields calls it.
frmSetup::frmSetup(SetupHost host, QWidget* parent)
    : QDialog(parent), m_host(std::move(host)),
      m_programFolder(m_host.programFolder.isEmpty() ? platform::appHome() : m_host.programFolder),
      m_programsFolder(m_host.programsFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                       : m_host.programsFolder),
      m_shortcuts(m_host.shortcutFolders.desktop.isEmpty() ? platform::ShortcutFolders::standard()
                                                           : m_host.shortcutFolders)
{
    // Lives to the end of the constructor, so the busy cursor covers the loading of the values and
    // the vault copy as well.
    const platform::WaitCursor busy;
    buildForm();
    fillDesignLists();
    common::sayWhenFullInside(*this); // a key its box cannot take is said
    m_focusColouring = new common::FocusColouring(this);
    connectHandlers();
    loadAccountsRow();
    SSTab1->setCurrentIndex(0);
    fillLists();
    LoadSetupInfo();
    fitToPages();
    if (m_host.mainWindow != nullptr)
        common::PlaceChildForm(*this, *m_host.mainWindow);
    else
        common::KeepOnScreen(*this);
}

frmSetup::~frmSetup() = default;

// Fills the lists that are numbered or depend on the global date formats. Each box is cleared
// first, so a second call leaves no duplicates.
void frmSetup::fillLists()
{
    const data::AppGlobals& g = data::appGlobals();
    cboBefore->clear();
    cboAfter->clear();
    // The leading space is part of each entry, so choosing five minutes makes editedValues return
    // " 5" and not "5".
    for (int minutes = 1; minutes <= 30; ++minutes) {
        cboBefore->addItem(QStringLiteral(" %1").arg(minutes));
        cboAfter->addItem(QStringLiteral(" %1").arg(minutes));
    }
    // A day above 12 cannot be mistaken for a month, so the sample shows plainly which order each
    // format uses. The short format goes in at index 0 and the long one at index 1, which
    // showValues and editedValues rely on.
    const QDateTime example = vb::makeDate(QDate(2003, 12, 25));
    cboDateDisplay->clear();
    cboDateDisplay->addItem(vb::Format(example, g.ShortDateFormat));
    cboDateDisplay->addItem(vb::Format(example, g.LongDateFormat));
    addItems(*cboNumberFormat, {"######0.00", "######0.000", "######0.0000"});
    addItems(*cboCategory, {"All", "Appointments", "Appointments and Bills", "Appointments and Events", "Bills",
                            "Bills and Events", "Events"});
    // Both lists start at 0, so an entry's index equals its number of days; the values are
    // nevertheless kept as text.
    for (QComboBox* days : {cboDeleteAfterDays, cboBackDays}) {
        days->clear();
        for (int day = 0; day <= 90; ++day)
            days->addItem(QString::number(day));
    }
}

// Fills the lists that are the same for every user. It is meant to run once for each dialog: the
// month and weekday loops append without clearing, so a second call would double those entries.
void frmSetup::fillDesignLists()
{
    for (const char* month : kMonths)
        cboMonth->addItem(QString::fromLatin1(month));
    cboMonth->addItem(QStringLiteral("CALCULATOR"));
    addItems(*cboDisplayPeriod, {"Today", "This Week", "This Month", "This Year"});
    addItems(*cboEmail, {"Outlook", "Outlook Express"});
    for (const char* day : kWeekDays)
        cboWeekDay->addItem(QString::fromLatin1(day));
    addItems(*cboWallpaper,
             {"  ", "Daily", "Weekly", "Fortnightly", "Monthly", "Quarterly", "Half Yearly", "Annually"});
    for (const char* month : kMonths)
        Combo1->addItem(QString::fromLatin1(month));
    addItems(*cboStartPercent, {"40", "50", "60 (default)", "70"});
    // A box that can be typed into shows no item until a value is given to it.
    for (QComboBox* box : {cboWallpaper, cboEmail, Combo1, cboStartPercent}) {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
}

// Brings the dialog up to date with the stored settings and the shortcuts that exist. A picture
// folder that cannot be made is only logged and the loading goes on.
void frmSetup::LoadSetupInfo()
{
    data::AppGlobals& g = data::appGlobals();
    if (m_host.detailsPicture) {
        if (const QPixmap picture = m_host.detailsPicture(); !picture.isNull()) {
            // At its own size and whole, so the panel's title and tips line read as on the main window.
            picLogo->setMinimumHeight(picture.height() / picture.devicePixelRatio() + 2 * picLogo->frameWidth());
            picLogo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter); // the texts stand at its left
            picLogo->setPixmap(picture);
        }
    }
    if (!common::CreatePictureFolders(m_programFolder))
        qWarning("Some picture folders could not be made in %s", qUtf8Printable(m_programFolder));
    // The copy into the vault is tried only when the vault file exists. It comes before the values
    // are shown, so a notice about a locked vault appears while the dialog is still loading.
    if (QFileInfo(g.DataPDBPath).isFile())
        UpdatePasswordData();

    // The boxes show which shortcuts exist; setting them here makes or removes nothing.
    chkDesktop->setChecked(m_shortcuts.bIsLink(0, QStringLiteral("zeltoplan")));
    chkStartup->setChecked(m_shortcuts.bIsLink(3, QStringLiteral("zeltoplan")));
    chkDesktopSticky->setChecked(m_shortcuts.bIsLink(0, QStringLiteral("zeltonote")));
    chkStickyStartup->setChecked(m_shortcuts.bIsLink(3, QStringLiteral("zeltonote")));
    chkZeltoscene->setChecked(m_shortcuts.bIsLink(0, QStringLiteral("zeltoscene")));

    colourEntryFields();
    // Kept unchanged as the starting point for the save: editedValues copies it, and
    // SaveSetupValues receives it beside the edited values.
    m_loaded = LoadSetupValues(g, m_programFolder);
    showValues(m_loaded);
}

// Gives the entry fields the user's default colour and has most of them watched for focus. The two
// lists differ on purpose of use: the font label and the two tick boxes are coloured but not
// watched.
void frmSetup::colourEntryFields()
{
    const QString& colour = data::appGlobals().DefaultFieldColour;
    // The element type is spelled out because the list mixes widget classes, from which the
    // compiler could not deduce a common pointer type.
    for (QWidget* field : std::initializer_list<QWidget*>{
             cboUsername, txtSoundFile, txtDataPath, txtContactsDB, txtCalPicturePath, cboBackDays, cboCategory,
             cboDateDisplay, cboDeleteAfterDays, cboDisplayPeriod, cboEmail, cboMonth, cboNumberFormat, cboWeekDay,
             lblFontname, chkCalendarStart, chkDesktop})
        common::setControlColour(*field, colour);
    for (QWidget* field : std::initializer_list<QWidget*>{cboCategory, cboDateDisplay, cboDisplayPeriod, cboEmail,
                                                          cboMonth, cboNumberFormat, cboUsername, cboWeekDay,
                                                          txtCalPicturePath, txtContactsDB, txtDataPath, txtSoundFile})
        m_focusColouring->watch(*field);
}

// Puts every value into its widget; editedValues is the way back. A new setting needs a line in
// both, or an edit to it would be lost at the save.
void frmSetup::showValues(const SetupValues& v)
{
    common::showComboText(*cboNumberFormat, v.numberFormat);
    txtEmailName->setText(v.emailName);
    cboUsername->clear();
    cboUsername->addItems(v.users);
    common::showComboText(*cboUsername, v.userName);
    cboDateDisplay->setCurrentIndex(v.longDateDisplay ? 1 : 0);

    common::showComboText(*cboEmail, v.emailClient);
    // The prompt's label and box appear or vanish together, but the box is set either way, so a
    // hidden one still returns its loaded value.
    lblOutlookPrompt->setVisible(v.outlookPromptVisible);
    chkOutlookPrompt->setVisible(v.outlookPromptVisible);
    chkOutlookPrompt->setChecked(v.outlookPrompt);

    cboScreenFontColor->clear();
    for (const char* colour : kScreenColours)
        cboScreenFontColor->addItem(QString::fromLatin1(colour));
    cboScreenFontColor->setCurrentIndex(v.screenFontColour);
    lblPictureFile->setText(v.setupPicture);
    ShowPic();

    lblDefaultColour->setColourNumber(v.defaultColour);
    lblEditColour->setColourNumber(v.editColour);
    for (std::size_t i = 0; i < kGridColourCount; ++i)
        gridColourLabels[i]->setColourNumber(v.gridColours[i]);

    // The label's own font stores the choice: editedValues reads family and size from it, not from
    // the caption. For Arial at 9 points the caption is "Arial Size 9".
    QFont gridFont(v.gridFontName);
    gridFont.setPointSizeF(v.gridFontSize);
    lblFontname->setFont(gridFont);
    lblFontname->setText(fontCaption(gridFont, QStringLiteral(" Size ")));
    QFont recipeFont(v.recipeFontName);
    recipeFont.setPointSizeF(v.recipeFontSize);
    lblRecipeFontName->setFont(recipeFont);
    lblRecipeFontName->setText(fontCaption(recipeFont, QStringLiteral(" Size ")));

    // Must be filled before the first path is shown at the end of this method.
    CalendarPicturePaths = v.calendarPictures;
    txtMailServer->setText(v.mailServer);
    common::showComboText(*cboDeleteAfterDays, v.deleteAfterDays);
    common::showComboText(*cboBackDays, v.backupDays);

    chkWallpaper->setChecked(v.wallpaper);
    common::showComboText(*cboWallpaper, v.wallpaperPeriod);
    // The note is read from the settings file and not from v, so it is not part of what gets
    // saved; an empty note hides its label.
    const QString desktopNote = common::WallpaperDesktopNote(data::appGlobals().IniPath);
    lblWallpaperDesktop->setText(desktopNote);
    lblWallpaperDesktop->setVisible(!desktopNote.isEmpty());
    setCheck(*chkSplash, v.showSplash);
    setCheck(*chkAssetPic, v.showAssetPic);
    setCheck(*chkBookPic, v.showBookPic);
    setCheck(*chkVehiclePic, v.showVehiclePic);
    chkFontBold->setChecked(v.fontBold);
    chkAutoEmails->setChecked(v.autoEmail);

    chkNetwork->setChecked(v.network);
    chkCalendarStart->setChecked(v.calendarStart);
    chkAppointWarning->setChecked(v.appointmentWarning);
    common::showComboText(*cboBefore, v.warningBefore);
    common::showComboText(*cboAfter, v.warningAfter);
    chkZeltoquiet->setChecked(v.zeltoquiet);

    chkScreen->setChecked(v.maximised);
    chkDisplayAds->setChecked(v.displayAds);
    chkSound->setChecked(v.playSound);
    chkTips->setChecked(v.tips);
    common::showComboText(*cboDisplayPeriod, v.displayPeriod);
    cboWeekDay->setCurrentIndex(v.weekDayIndex);
    common::showComboText(*cboCategory, v.category);

    for (int i = 0; i < common::kFeatureCount; ++i)
        chkFeature[std::size_t(i)]->setChecked(v.features[std::size_t(i)]);
    txtSoundFile->setText(v.soundFile);
    txtDataPath->setText(v.dataPath);
    txtContactsDB->setText(v.contactsPath);
    txtAddressBook->setText(v.addressBookFolder);

    // The path is set by hand because a box already standing at index 0 emits no change signal
    // when it is set to 0 again.
    cboMonth->setCurrentIndex(0);
    txtCalPicturePath->setText(CalendarPicturePaths[0]);
}

// Reads the widgets back into a set of values without writing anything. The shortcut boxes are not
// read here, so their state is not part of the saved values.
SetupValues frmSetup::editedValues() const
{
    // Starting from the loaded values keeps those that no widget gives back, such as the list of
    // users and whether the Outlook prompt is visible.
    SetupValues v = m_loaded;
    v.emailClient = cboEmail->currentText();
    v.outlookPrompt = chkOutlookPrompt->isChecked();
    v.numberFormat = cboNumberFormat->currentText();
    // Any index other than 1, including -1 for no selection, counts as the short date.
    v.longDateDisplay = cboDateDisplay->currentIndex() == 1;
    v.emailName = txtEmailName->text();
    v.autoEmail = chkAutoEmails->isChecked();

    v.defaultColour = lblDefaultColour->colourNumber();
    v.editColour = lblEditColour->colourNumber();
    for (std::size_t i = 0; i < kGridColourCount; ++i)
        v.gridColours[i] = gridColourLabels[i]->colourNumber();
    v.gridFontName = lblFontname->font().family();
    v.gridFontSize = lblFontname->font().pointSizeF();
    v.recipeFontName = lblRecipeFontName->font().family();
    v.recipeFontSize = lblRecipeFontName->font().pointSizeF();
    v.fontBold = chkFontBold->isChecked();
    v.setupPicture = lblPictureFile->text();
    v.screenFontColour = cboScreenFontColor->currentIndex();

    v.userName = cboUsername->currentText();
    v.calendarStart = chkCalendarStart->isChecked();
    v.maximised = chkScreen->isChecked();
    v.category = cboCategory->currentText();
    v.displayPeriod = cboDisplayPeriod->currentText();
    v.weekDayIndex = cboWeekDay->currentIndex();
    v.network = chkNetwork->isChecked();
    v.displayAds = chkDisplayAds->isChecked();
    v.playSound = chkSound->isChecked();
    v.tips = chkTips->isChecked();
    v.appointmentWarning = chkAppointWarning->isChecked();
    v.warningBefore = cboBefore->currentText();
    v.warningAfter = cboAfter->currentText();
    v.zeltoquiet = chkZeltoquiet->isChecked();

    v.showSplash = checkState(*chkSplash);
    v.showAssetPic = checkState(*chkAssetPic);
    v.showBookPic = checkState(*chkBookPic);
    v.showVehiclePic = checkState(*chkVehiclePic);
    for (int i = 0; i < common::kFeatureCount; ++i)
        v.features[std::size_t(i)] = chkFeature[std::size_t(i)]->isChecked();
    v.wallpaper = chkWallpaper->isChecked();
    v.wallpaperPeriod = cboWallpaper->currentText();

    v.calendarPictures = CalendarPicturePaths;
    v.soundFile = txtSoundFile->text();
    v.dataPath = txtDataPath->text();
    v.contactsPath = txtContactsDB->text();
    v.addressBookFolder = txtAddressBook->text();
    v.mailServer = txtMailServer->text();
    v.deleteAfterDays = cboDeleteAfterDays->currentText();
    v.backupDays = cboBackDays->currentText();
    return v;
}

// Saves the accounts row first, then the settings, and collects the failures of both so the user
// gets one message instead of several. A failure does not stop the remaining steps.
void frmSetup::SaveSetupInfo()
{
    data::AppGlobals& g = data::appGlobals();
    QStringList problems = saveAccountsRow();
    const SaveSetupOutcome saved = SaveSetupValues(m_loaded, editedValues(), g, m_programFolder);
    txtDataPath->setText(saved.dataPath);
    txtContactsDB->setText(saved.contactsPath);

    problems << saved.databaseFailures;
    // A file that can be neither read nor saved loses every key: the reason is said once, not each key.
    if (const QString unusable = platform::IniFile(g.IniPath).problem();
        !saved.failedKeys.isEmpty() && !unusable.isEmpty())
        problems << QStringLiteral("none of the settings in %1: %2").arg(g.IniPath, unusable);
    else if (!saved.failedKeys.isEmpty())
        problems << QStringLiteral("settings %1 in %2: %3")
                        .arg(saved.failedKeys.join(QStringLiteral(", ")), g.IniPath, saved.writeError);
    if (!problems.isEmpty())
        dialogs::message(QStringLiteral("Some of the settings could not be saved:\n\n") +
                             problems.join(QStringLiteral("\n")),
                         dialogs::Icon::Exclamation);
    if (saved.pathsChanged) {
        dialogs::message(
            QStringLiteral("One or more Database paths have been changed, therefore please re-run this software"),
            dialogs::Buttons::OK);
        // Only noted here; done() acts on it after the window has closed.
        m_endProgram = true;
    }
}

// Returns true when the window must stay open. It deals with the first refused box that can be
// mended and stops there, so several bad entries are put to the user one at a time.
bool frmSetup::refusesAccountsEntry()
{
    // A program being ended asks nothing: the row keeps what it can and the next start says what was left.
    if (platform::TerminateWatch::stopping())
        return false;
    for (const auto& [box, why] : m_accountsFields.refusals()) {
        // A box its tick hides cannot be mended here: its value is kept out of the row and said at the save.
        if (box->isHidden())
            continue;
        // The box may lie on a tab page that is not in front. isHidden() is false for such a box,
        // as only its page is hidden, so the page is brought forward before the user is sent to
        // the box.
        for (int page = 0; page < SSTab1->count(); ++page) {
            if (SSTab1->widget(page)->isAncestorOf(box))
                SSTab1->setCurrentIndex(page);
        }
        common::refuseEntry(*box, why);
        return true;
    }
    return false;
}

// Accepting, rejecting and closing the window all lead here, so the settings are saved whatever
// the result is; there is no way out that discards the edits.
void frmSetup::done(int result)
{
    // Nothing is written while a box holds what its field cannot take: the window stays open on that box.
    if (!m_unloaded && refusesAccountsEntry())
        return;
    if (!m_unloaded) {
        // Set before the save, because the save can show messages that keep handling events: a
        // second done() arriving meanwhile must neither check nor save again.
        m_unloaded = true;
        SaveSetupInfo();
    }
    // The dialog is hidden and its result set before the program is ended, and the flag is cleared
    // first so that a done() reached from endProgram does not end it twice.
    QDialog::done(result);
    if (m_endProgram) {
        m_endProgram = false;
        endProgram();
    }
}

// A locked vault is told to the user, since closing the other program helps. A password not given
// yet passes silently, because the copy has then been put off until the unlock. Other failures go
// to the log alone, and the dialog opens regardless.
void frmSetup::UpdatePasswordData()
{
    const VaultCopyResult copied = startup::UpdatePasswordDataNowOrAtUnlock();
    if (copied.vaultLocked)
        dialogs::message(vaultLockedNotice(data::appGlobals().DataPDBPath), dialogs::Icon::Information);
    else if (!copied.status && copied.status.number() != dao::Err::BadPassword)
        qWarning("Vault rows not copied: %s", qUtf8Printable(copied.status.error().description));
}

} // namespace startup
