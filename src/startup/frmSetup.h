#pragma once

#include "common/DataControl.h"
#include "common/FieldBinder.h"
#include "platform/Shortcuts.h"
#include "startup/SetupSettings.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace common {
class ClickableLabel;
class ColourSample;
class FocusColouring;
} // namespace common

namespace startup {

// What the settings dialog needs of the window that opens it. Every member may be left empty.
struct SetupHost
{
    // The main window: the dialog is placed over it.
    QWidget* mainWindow = nullptr;
    // Applied to the main window's four grids at once: the chosen grid font, and its bold style.
    std::function<void(const QFont& font)> applyGridFont{};
    std::function<void(bool bold)> applyGridBold{};
    // The picture the main window's details panel shows, for the title panel.
    std::function<QPixmap()> detailsPicture{};
    // The Info button: the accounts set-up help; empty opens INFOACCOUNTSSETUP.RTF of the program folder.
    std::function<void()> showSectionInfo{};
    // Ends the program after the user was told that a database path changed; empty closes every window.
    std::function<void()> endProgram{};
    // Where shortcuts go; empty folders take the user's standard ones.
    platform::ShortcutFolders shortcutFolders{};
    // The program folder; empty: the app home.
    QString programFolder{};
    // The folder of the three programs, the shortcuts' targets; empty: this program's own folder.
    QString programsFolder{};
};

// The settings dialog "Setup": every option of the settings file, the Setup and Users rows of ZELTO.MDB, the
// business row of ACCOUNTS.MDB and the shortcuts. It has no OK or Cancel: closing it saves everything.
class frmSetup : public QDialog
{
    Q_OBJECT

public:
    explicit frmSetup(SetupHost host = {}, QWidget* parent = nullptr);
    ~frmSetup() override;

    void LoadSetupInfo();
    void SaveSetupInfo();
    void ShowPic();
    void GetColours(common::ColourSample& sample);
    void UpdatePasswordData();
    // The shortcut operations on the dialog's own folders.
    [[nodiscard]] const platform::Shortcuts& shortcuts() const { return m_shortcuts; }

    // Unloading: saves, then closes. Runs once, however the dialog is closed.
    void done(int result) override;

    // ---- Controls, by tab ----
    QTabWidget* SSTab1 = nullptr;

    QLineEdit* txtDataPath = nullptr;
    QToolButton* cmdDataFile = nullptr;
    QLineEdit* txtContactsDB = nullptr;
    QToolButton* cmdContactsDB = nullptr;
    QLineEdit* txtAddressBook = nullptr;
    QToolButton* cmdAddressBook = nullptr;
    QLineEdit* txtSoundFile = nullptr;
    QToolButton* cmdSound = nullptr;
    QComboBox* cboMonth = nullptr;
    QLineEdit* txtCalPicturePath = nullptr;
    QToolButton* cmdCalPicPath = nullptr;
    QComboBox* cboDeleteAfterDays = nullptr;
    QComboBox* cboBackDays = nullptr;
    QLabel* picLogo = nullptr;
    QCheckBox* chkNetwork = nullptr;
    QLineEdit* txtMailServer = nullptr;

    common::ColourSample* lblDefaultColour = nullptr;
    common::ColourSample* lblEditColour = nullptr;
    std::array<common::ColourSample*, kGridColourCount> gridColourLabels{};
    QLabel* lblFontname = nullptr;
    QPushButton* cmdFont = nullptr;
    QCheckBox* chkFontBold = nullptr;
    QLabel* lblRecipeFontName = nullptr;
    QPushButton* cmdRecipeFont = nullptr;
    QCheckBox* chkRecipeFontbold = nullptr;
    common::ClickableLabel* picImage = nullptr;
    common::ClickableLabel* lblNoImage = nullptr;
    QLabel* lblPictureFile = nullptr;
    QPushButton* cmdDefaultScreen = nullptr;
    QPushButton* cmdRemovePic = nullptr;
    QComboBox* cboScreenFontColor = nullptr;

    QCheckBox* chkSplash = nullptr;
    QCheckBox* chkCalendarStart = nullptr;
    QCheckBox* chkScreen = nullptr;
    QComboBox* cboCategory = nullptr;
    QComboBox* cboDisplayPeriod = nullptr;
    QCheckBox* chkDesktop = nullptr;
    QCheckBox* chkStartup = nullptr;
    QCheckBox* chkDesktopSticky = nullptr;
    QCheckBox* chkStickyStartup = nullptr;
    QCheckBox* chkZeltoscene = nullptr;
    QLineEdit* txtEmailName = nullptr;
    QCheckBox* chkAppointWarning = nullptr;
    QComboBox* cboBefore = nullptr;
    QComboBox* cboAfter = nullptr;
    QLabel* lblWarning = nullptr;
    QCheckBox* chkZeltoquiet = nullptr;
    QComboBox* cboEmail = nullptr;
    QComboBox* cboDateDisplay = nullptr;
    QComboBox* cboNumberFormat = nullptr;
    QCheckBox* chkOutlookPrompt = nullptr;
    QLabel* lblOutlookPrompt = nullptr;
    QCheckBox* chkAutoEmails = nullptr;
    QComboBox* cboWeekDay = nullptr;
    QComboBox* cboUsername = nullptr;
    QCheckBox* chkTips = nullptr;
    QCheckBox* chkSound = nullptr;
    QCheckBox* chkDisplayAds = nullptr;
    QCheckBox* chkWallpaper = nullptr;
    QComboBox* cboWallpaper = nullptr;
    QLabel* lblWallpaperDesktop = nullptr; // why this desktop's wallpaper cannot be changed; hidden when it can

    QCheckBox* chkVehiclePic = nullptr;
    QCheckBox* chkAssetPic = nullptr;
    QCheckBox* chkBookPic = nullptr;
    QWidget* picFeatures = nullptr;
    QLabel* lblFeatures = nullptr;
    // 0 to 24 the switches of section Features, 25 "Select All".
    std::array<QCheckBox*, common::kFeatureCount + 1> chkFeature{};

    QComboBox* cboCountry = nullptr;
    QLineEdit* txtTradingName = nullptr;
    QLineEdit* txtStreet = nullptr;
    QLineEdit* txtSuburb = nullptr;
    QLineEdit* txtPostcode = nullptr;
    QLineEdit* txtPhone = nullptr;
    QLineEdit* txtMobile = nullptr;
    QLineEdit* txtFax = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtRegoNum = nullptr;
    QComboBox* Combo1 = nullptr;
    QCheckBox* chkGST = nullptr;
    QLineEdit* txtGovTaxName = nullptr;
    QLineEdit* txtGST = nullptr;
    QCheckBox* chkPST = nullptr;
    QLineEdit* txtOtherTaxName = nullptr;
    QLineEdit* txtPST = nullptr;
    QCheckBox* chkCashSys = nullptr;
    QComboBox* cboStartPercent = nullptr;
    QLineEdit* txtInvoiceLogo = nullptr;
    QLineEdit* txtInvoiceHeading = nullptr;
    QLineEdit* txtInvoiceTopMargin = nullptr;
    QCheckBox* chkPrintName = nullptr;
    QCheckBox* chkPrintLines = nullptr;
    QPushButton* cmdInfo = nullptr;

private:
    // Layout, one tab each (frmSetupLayout.cpp).
    void buildForm();
    void fitToPages();
    QWidget* buildFilesTab();
    QWidget* buildColoursTab();
    QWidget* buildOtherTab();
    QWidget* buildFeaturesTab();
    QWidget* buildAccountsTab();
    void connectHandlers();
    void fillDesignLists(); // the lists the form is designed with
    void fillLists();       // the lists the load handler fills

    // Moving values between the controls and the stored forms (frmSetup.cpp).
    void showValues(const SetupValues& values);
    [[nodiscard]] SetupValues editedValues() const;
    void loadAccountsRow();
    [[nodiscard]] QStringList saveAccountsRow();
    // Says the first accounts box whose text its field cannot take and puts the cursor into it; true when one did.
    [[nodiscard]] bool refusesAccountsEntry();
    void colourEntryFields();

    // Handlers (frmSetupHandlers.cpp).
    void chooseFile(QLineEdit& box, const QString& filter);
    // The address book folder's chooser, opening in the folder set or the proposed one.
    void chooseAddressBook();
    void chooseFont(QLabel& sample, bool gridFont);
    void chooseCalendarPicture();
    void chooseSetupPicture();
    void showNextDefaultScreen();
    void removePicture();
    void shortcutClicked(QCheckBox& box);
    void showAccountsInfo();
    void endProgram();

    SetupHost m_host;
    QString m_programFolder;
    QString m_programsFolder;
    platform::Shortcuts m_shortcuts;
    common::DataControl dtaSetup;
    common::FieldBinder m_accountsFields{dtaSetup};
    SetupValues m_loaded; // what was read, for the values the dialog has no control of its own
    std::array<QString, kMonthPictureSlots> CalendarPicturePaths;
    int DefaultScreenNumber = 0;
    common::FocusColouring* m_focusColouring = nullptr;
    bool m_unloaded = false;
    bool m_endProgram = false;
};

} // namespace startup
