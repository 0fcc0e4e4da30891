// What the settings dialog's controls do at once, and its bound accounts row.
#include "common/ClickableLabel.h"
#include "common/ColourSample.h"
#include "common/FormHelpers.h"
#include "common/SectionHelp.h"
#include "common/SettingsFile.h"
#include "common/TextHelpers.h"
#include "common/frmDataPath.h"
#include "data/Globals.h"
#include "platform/Launcher.h"
#include "platform/PictureFile.h"
#include "platform/Prompter.h"
#include "platform/pim/PimStore.h"
#include "startup/SetupWidgets.h"
#include "startup/frmSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace startup {

namespace {

// Carries out what the settings dialog does while it is open, and moves the business details
// between their controls and the accounts database. connectHandlers ties the controls' signals to
// the methods after it, so the controls must be built before it runs. Shortcuts, the grid font and
// its bold style take effect at once; other choices only change a control or a slot of
// CalendarPicturePaths. The picture methods share the text of lblPictureFile, which ShowPic turns
// into the preview. loadAccountsRow binds controls to columns and opens the row; saveAccountsRow
// relies on that binding and returns what could not be stored.
constexpr double kLargestFontSize = 20;
// A size above the largest is replaced by this one, not cut down to the limit: 20 stays 20, 24
// becomes 9.
constexpr double kFallbackFontSize = 9;
// The pictures are numbered from 1 to this number, and showNextDefaultScreen starts again at 1
// after the last.
constexpr int kDefaultScreens = 10;

// Ties one check box to the shortcut it makes or removes; connectHandlers and shortcutClicked both
// walk the table of these.
struct ShortcutBox
{
    // The object name the layout gives the box. It is matched as text, so renaming a box there
    // means changing it here too.
    const char* box;
    // The folder number handed to the shortcut operations: 0 for the boxes captioned as desktop
    // ones, 3 for those of the startup folder.
    std::int32_t destination;
    const char* name;
    // Serves as the file name in the programs folder, as the icon, as the key of the comment text
    // and as the key for removing the shortcut.
    const char* program;
};
// The five boxes, their folder, the shortcut's name and the program it starts.
constexpr ShortcutBox kShortcutBoxes[] = {
    {"chkDesktop", 0, "Zelto Reminder", "zeltoplan"},  {"chkStartup", 3, "Zelto Reminder", "zeltoplan"},
    {"chkDesktopSticky", 0, "Zeltonote", "zeltonote"}, {"chkStickyStartup", 3, "Zeltonote", "zeltonote"},
    {"chkZeltoscene", 0, "Zeltoscene", "zeltoscene"},
};

QString text(const QLineEdit& box)
{
    return box.text();
}

} // namespace

// The choice of signal matters here. toggled also fires when code changes a tick, so loading the
// settings updates what depends on it; clicked, activated and textEdited answer the user alone.
void frmSetup::connectHandlers()
{
    connect(cmdDataFile, &QToolButton::clicked, this,
            [this] { chooseFile(*txtDataPath, QStringLiteral("Database(zelto.mdb)|zelto.mdb;ZELTO.MDB")); });
    connect(cmdContactsDB, &QToolButton::clicked, this,
            [this] { chooseFile(*txtContactsDB, QStringLiteral("Database(contacts.mdb)|contacts.mdb;CONTACTS.MDB")); });
    connect(cmdSound, &QToolButton::clicked, this,
            [this] { chooseFile(*txtSoundFile, QStringLiteral("Sound(*.wav)|*.wav")); });
    // A double click presses the chooser button instead of calling chooseFile itself, so both ways
    // share one path and a disabled button blocks both.
    new DoubleClickAction(*txtDataPath, [this] { cmdDataFile->click(); });
    new DoubleClickAction(*txtContactsDB, [this] { cmdContactsDB->click(); });
    new DoubleClickAction(*txtSoundFile, [this] { cmdSound->click(); });
    connect(cmdAddressBook, &QToolButton::clicked, this, [this] { chooseAddressBook(); });
    new DoubleClickAction(*txtAddressBook, [this] { cmdAddressBook->click(); });
    // The logo box has no chooser button beside it, so the double click opens the chooser
    // directly.
    new DoubleClickAction(*txtInvoiceLogo,
                          [this] { chooseFile(*txtInvoiceLogo, QString::fromLatin1(common::kPictureFilter)); });

    // The list position is the slot in CalendarPicturePaths. An emptied list reports -1, which the
    // range test keeps away from the array. Setting the text from code does not emit textEdited,
    // so showing a month's path does not write it back.
    connect(cboMonth, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < kMonthPictureSlots)
            txtCalPicturePath->setText(CalendarPicturePaths[std::size_t(index)]);
    });
    // A path typed into the box is kept for its month like a chosen one.
    connect(txtCalPicturePath, &QLineEdit::textEdited, this, [this](const QString& path) {
        const int index = cboMonth->currentIndex();
        if (index >= 0 && index < kMonthPictureSlots)
            CalendarPicturePaths[std::size_t(index)] = path;
    });
    connect(cmdCalPicPath, &QToolButton::clicked, this, &frmSetup::chooseCalendarPicture);
    new DoubleClickAction(*txtCalPicturePath, [this] { chooseCalendarPicture(); });

    connect(cmdFont, &QPushButton::clicked, this, [this] { chooseFont(*lblFontname, true); });
    connect(cmdRecipeFont, &QPushButton::clicked, this, [this] { chooseFont(*lblRecipeFontName, false); });
    // Passed on with every change of the tick, also one made by code, so the main window's grids
    // follow the box.
    connect(chkFontBold, &QCheckBox::toggled, this, [this](bool bold) {
        if (m_host.applyGridBold)
            m_host.applyGridBold(bold);
    });

    connect(picImage, &common::ClickableLabel::clicked, this, &frmSetup::chooseSetupPicture);
    connect(lblNoImage, &common::ClickableLabel::clicked, this, &frmSetup::chooseSetupPicture);
    connect(cmdDefaultScreen, &QPushButton::clicked, this, &frmSetup::showNextDefaultScreen);
    connect(cmdRemovePic, &QPushButton::clicked, this, &frmSetup::removePicture);

    // The minute boxes and their label are shown only while the warning is ticked.
    connect(chkAppointWarning, &QCheckBox::toggled, this, [this](bool on) {
        cboBefore->setVisible(on);
        cboAfter->setVisible(on);
        lblWarning->setVisible(on);
    });
    connect(chkGST, &QCheckBox::toggled, this, [this](bool on) {
        txtGST->setVisible(on);
        txtGovTaxName->setVisible(on);
    });
    connect(chkPST, &QCheckBox::toggled, this, [this](bool on) {
        txtPST->setVisible(on);
        txtOtherTaxName->setVisible(on);
    });
    // toggled stays silent when a box is set to the state it already has. The boxes start
    // unticked, so without hiding these here, loading an unticked setting would leave its
    // dependent controls in view.
    for (QWidget* dependent :
         {static_cast<QWidget*>(cboBefore), static_cast<QWidget*>(cboAfter), static_cast<QWidget*>(lblWarning),
          static_cast<QWidget*>(txtGST), static_cast<QWidget*>(txtGovTaxName), static_cast<QWidget*>(txtPST),
          static_cast<QWidget*>(txtOtherTaxName)})
        dependent->setVisible(false);

    // Ticking proposes a period and unticking empties the text. Neither setEditText nor setChecked
    // sends the signals used by this pair, so the two handlers cannot set each other off.
    connect(chkWallpaper, &QCheckBox::clicked, this,
            [this](bool on) { cboWallpaper->setEditText(on ? QStringLiteral("Weekly") : QString()); });
    connect(cboWallpaper, &QComboBox::activated, this,
            [this] { chkWallpaper->setChecked(!cboWallpaper->currentText().trimmed().isEmpty()); });
    // Copies its own state to the switches 0 to kFeatureCount - 1, but does not follow them back.
    // As a change made by code does the same, code that sets both must set this box before the
    // single switches.
    connect(chkFeature[common::kFeatureCount], &QCheckBox::toggled, this, [this](bool on) {
        for (int i = 0; i < common::kFeatureCount; ++i)
            chkFeature[std::size_t(i)]->setChecked(on);
    });
    // The list item marked as the default carries words after its value; they are swapped for the
    // bare number 60.
    connect(cboStartPercent, &QComboBox::activated, this, [this] {
        if (cboStartPercent->currentText().endsWith(QStringLiteral("(default)")))
            cboStartPercent->setEditText(QStringLiteral("60"));
    });
    // Runs on Enter or when the box loses the focus; saveAccountsRow repeats it for a text still
    // being edited.
    connect(txtPostcode, &QLineEdit::editingFinished, this,
            [this] { txtPostcode->setText(common::UpperCaseLetters(txtPostcode->text())); });
    // The user name stands in SQL texts of older files, which quote it with apostrophes.
    connect(cboUsername->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (!typed.contains(u'\''))
            return;
        // setText moves the cursor to the end, so its place is put back. One character replaces
        // one, so the place still fits: an apostrophe typed after "it" leaves the cursor at 3.
        // setText does not emit textEdited, so the handler does not call itself.
        QLineEdit* line = cboUsername->lineEdit();
        const int cursor = line->cursorPosition();
        line->setText(QString(typed).replace(u'\'', u'`'));
        line->setCursorPosition(cursor);
    });
    connect(cmdInfo, &QPushButton::clicked, this, &frmSetup::showAccountsInfo);

    // Only the user's own click makes or removes a shortcut; the load's ticks do not.
    for (const ShortcutBox& entry : kShortcutBoxes) {
        // Looked up by object name; a name in the table that no box bears gives a null pointer,
        // and that shortcut would not react to clicks.
        auto* box = findChild<QCheckBox*>(QString::fromLatin1(entry.box));
        connect(box, &QCheckBox::clicked, this, [this, box] { shortcutClicked(*box); });
    }
}

// The box has already changed when clicked arrives, so its tick is what the user wants. If the
// operation fails, the tick is turned back; setChecked does not emit clicked, so that does not
// start the opposite operation.
void frmSetup::shortcutClicked(QCheckBox& box)
{
    for (const ShortcutBox& entry : kShortcutBoxes) {
        if (box.objectName() != QLatin1String(entry.box))
            continue;
        const QString name = QString::fromLatin1(entry.name);
        const QString target = QDir(m_programsFolder).filePath(QString::fromLatin1(entry.program));
        if (box.isChecked()) {
            const QString program = QString::fromLatin1(entry.program);
            const platform::ShortcutProperties properties{.name = name,
                                                          .target = target,
                                                          .iconLocation = program,
                                                          .workingFolder = m_programFolder,
                                                          .comment = platform::programComment(program)};
            if (!m_shortcuts.CreateLink(entry.destination, properties)) {
                // Turned back before the message, so the box already shows the true state while
                // the user reads it.
                box.setChecked(false);
                dialogs::message(QStringLiteral("The shortcut \"%1\" could not be made in %2.")
                                     .arg(name, m_shortcuts.folderFor(entry.destination)),
                                 dialogs::Icon::Exclamation);
            }
        } else if (!m_shortcuts.DeleteLink(entry.destination, QString::fromLatin1(entry.program))) {
            // The shortcut is still there, so the tick returns. Removal and the path in the
            // message both go by the program's name, not by the display name.
            box.setChecked(true);
            dialogs::message(QStringLiteral("The shortcut %1 could not be removed.")
                                 .arg(m_shortcuts.shortcutPath(entry.destination, QString::fromLatin1(entry.program))),
                             dialogs::Icon::Exclamation);
        }
        return;
    }
}

// An empty answer means the chooser was cancelled, and the box keeps its path. Only the box
// changes here; storing it is left to the save.
void frmSetup::chooseFile(QLineEdit& box, const QString& filter)
{
    const QString chosen = dialogs::openFile({.filter = filter, .fileName = text(box)});
    if (!chosen.isEmpty())
        box.setText(chosen);
}

void frmSetup::chooseAddressBook()
{
    // Without a folder yet, the chooser opens in the proposed one, made for it (private, as the store keeps it).
    QString start = text(*txtAddressBook).trimmed();
    if (start.isEmpty()) {
        start = platform::pim::defaultStoreFolder();
        // mkpath also succeeds for a folder that already exists, so its permissions are narrowed
        // to the owner then too. The execute right is what lets the owner enter a folder.
        if (QDir().mkpath(start))
            QFile::setPermissions(start, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString chosen = dialogs::chooseFolder({.title = QStringLiteral("Address Book Folder"), .folder = start});
    if (!chosen.isEmpty())
        txtAddressBook->setText(chosen);
}

// Called by the arrow button beside each sample. A cancelled chooser gives an invalid colour, and
// the sample keeps its own.
void frmSetup::GetColours(common::ColourSample& sample)
{
    const QColor chosen = dialogs::chooseColour({.initial = common::ColourFromNumber(sample.colourNumber())});
    if (chosen.isValid())
        sample.setColourNumber(common::ColourNumber(chosen));
}

// The sample label holds the choice: its font is the starting point of the chooser and receives
// the result.
void frmSetup::chooseFont(QLabel& sample, bool gridFont)
{
    const std::optional<QFont> chosen = dialogs::chooseFont({.initial = sample.font()});
    if (!chosen)
        return;
    // Starts from the sample's font and takes over only family and size, so a bold or italic style
    // picked in the chooser is dropped; bold has its own check box.
    QFont font = sample.font();
    font.setFamily(chosen->family());
    font.setPointSizeF(chosen->pointSizeF() > kLargestFontSize ? kFallbackFontSize : chosen->pointSizeF());
    sample.setFont(font);
    sample.setText(font.family() + QStringLiteral(" Size: ") + common::numberText(font.pointSizeF()));
    // Only the grid font reaches the main window at once; the recipe font changes no more than its
    // sample.
    if (gridFont && m_host.applyGridFont)
        m_host.applyGridFont(font);
}

void frmSetup::chooseCalendarPicture()
{
    // The box keeps what Apply wrote into it; the path handed back is not read.
    common::ShowFilePicker({.kind = QStringLiteral("Calendar Picture"),
                            .path = txtCalPicturePath->text(),
                            .applyTarget = [this](const QString& path) { txtCalPicturePath->setText(path); }},
                           this);
    // Applying a path sets the text from code, which does not emit textEdited, so the month's slot
    // must be filled here.
    const int index = cboMonth->currentIndex();
    if (index >= 0 && index < kMonthPictureSlots)
        CalendarPicturePaths[std::size_t(index)] = txtCalPicturePath->text();
}

// Unlike the calendar picture, the path handed back is taken as the result, even after Apply has
// written one.
void frmSetup::chooseSetupPicture()
{
    const common::FilePickerResult chosen =
        common::ShowFilePicker({.kind = QStringLiteral("Setup Picture"),
                                .path = lblPictureFile->text(),
                                .info = QStringLiteral("SETUP PICTURE"),
                                .applyTarget = [this](const QString& path) { lblPictureFile->setText(path); }},
                               this);
    lblPictureFile->setText(chosen.path);
    // Must follow the change of the label, because ShowPic reads the path from there.
    ShowPic();
    cmdRemovePic->setVisible(!lblPictureFile->text().isEmpty());
}

// Shows one of three things for the path in lblPictureFile: the "no picture" label when it is
// empty, a text when the file gives no picture, or the picture itself.
void frmSetup::ShowPic()
{
    const QString path = lblPictureFile->text();
    if (path.isEmpty()) {
        picImage->clear();
        lblNoImage->show();
        return;
    }
    lblNoImage->hide();
    // The picture is fitted into the square of picImage with its proportions kept, so 800 by 600
    // becomes 200 by 150. Smaller pictures are enlarged: 100 by 50 becomes 200 by 100.
    const QPixmap picture = QPixmap::fromImage(platform::readPicture(path));
    if (picture.isNull())
        picImage->setText(QStringLiteral("(picture not found)"));
    else
        picImage->setPixmap(picture.scaled(picImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void frmSetup::showNextDefaultScreen()
{
    // Counts 1 to 10 and round again: 0, the starting value, gives 1, 9 gives 10 and 10 gives 1.
    DefaultScreenNumber = DefaultScreenNumber >= kDefaultScreens ? 1 : DefaultScreenNumber + 1;
    lblPictureFile->setText(
        QDir(m_programFolder).filePath(QStringLiteral("defaultscreen%1.jpg").arg(DefaultScreenNumber)));
    ShowPic();
    // Each step also sets the font colour back to the first entry of its list.
    cboScreenFontColor->setCurrentIndex(0);
    cmdRemovePic->show();
}

// Only forgets the path; the picture file stays on the disk.
void frmSetup::removePicture()
{
    lblPictureFile->clear();
    ShowPic();
    cmdRemovePic->hide();
}

void frmSetup::showAccountsInfo()
{
    if (m_host.showSectionInfo) {
        m_host.showSectionInfo();
        return;
    }
    // The settings' own help, whatever section the main window shows.
    common::ShowSectionInfo(this, data::appGlobals().SectionCode, QStringLiteral("X"), m_programFolder);
}

// The host's own way of ending comes first; without one, all windows are closed from the event
// loop, after the current handler has returned.
void frmSetup::endProgram()
{
    if (m_host.endProgram) {
        m_host.endProgram();
        return;
    }
    // Every window closes in the usual way, saving what it holds, before the program ends.
    QTimer::singleShot(0, qApp, [] {
        // The timer belongs to the application object, not to this dialog, so the call still comes
        // if the dialog has been destroyed by then.
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
}

// Can run again for a new path: the controls are bound only the first time, then the row is opened
// afresh.
void frmSetup::loadAccountsRow()
{
    const QString& path = data::appGlobals().AccountsDBPath;
    // An empty list of fields means nothing is bound yet; without the test a second load would
    // bind each control again.
    if (m_accountsFields.fields().isEmpty()) {
        const std::initializer_list<std::pair<QWidget*, const char*>> bindings{
            {cboCountry, "Country"},
            {txtTradingName, "TradingName"},
            {txtStreet, "Street"},
            {txtSuburb, "Suburb"},
            {txtPostcode, "Postcode"},
            {txtPhone, "Phone"},
            {txtMobile, "Mobile"},
            {txtFax, "Fax"},
            {txtEmail, "Email"},
            {txtRegoNum, "ABN"},
            {Combo1, "FiscalMonth"},
            {chkGST, "GST"},
            {txtGovTaxName, "TAXNAME1"},
            {txtGST, "GSTDefault"},
            {chkPST, "PST"},
            {txtOtherTaxName, "TAXNAME2"},
            {txtPST, "ProvDefault"},
            {chkCashSys, "CashSystem"},
            {cboStartPercent, "OtherStartPercent"},
            {txtInvoiceLogo, "Logo"},
            {txtInvoiceHeading, "InvoiceHeading"},
            {txtInvoiceTopMargin, "InvoiceTopMargin"},
            {chkPrintName, "PrintName"},
            {chkPrintLines, "Lines"},
        };
        for (const auto& [control, field] : bindings)
            m_accountsFields.bind(control, QString::fromLatin1(field));
    }
    dtaSetup.setDatabaseName(path);
    // The dialog stays open on a refused value it can show (refusesAccountsEntry); one it cannot (a box its tick
    // hides, a program being ended) is kept out of the row, said, and the accepted values are written.
    dtaSetup.setWritesWhatItCan(true);
    dtaSetup.setRecordSource({QStringLiteral("SELECT * FROM [SETUP]"), {}});
    // A failure to open is only logged and the dialog goes on; saveAccountsRow then finds no open
    // row source and writes nothing.
    if (const dao::Status opened = dtaSetup.refresh(); !opened) {
        qWarning("Accounts details not read from %s: %s", qUtf8Printable(path),
                 qUtf8Printable(opened.error().description));
    }
}

// Returns one text for each problem. An empty list also stands for having nothing to save, as when
// the database did not open.
QStringList frmSetup::saveAccountsRow()
{
    if (!dtaSetup.isOpen() || dtaSetup.fieldNames().isEmpty())
        return {};
    txtPostcode->setText(common::UpperCaseLetters(txtPostcode->text()));
    dao::Status saved;
    if (dtaSetup.hasRow()) {
        saved = dtaSetup.updateRecord();
    } else {
        // No row yet: the details typed become the first one. Nothing typed writes nothing.
        QList<std::pair<QString, QVariant>> values;
        bool typed = false;
        for (const QString& field : m_accountsFields.fields()) {
            const QVariant value = common::FieldBinder::controlValue(m_accountsFields.controlOf(field));
            // A text of blanks alone does not count as typed. Once one field counts, all bound
            // fields go into the new row, the blank ones included.
            typed = typed || !value.toString().trimmed().isEmpty();
            values.append({field, value});
        }
        if (typed)
            saved = dtaSetup.addNew(values);
    }
    // Asked for even when the save succeeded, because the accepted values are written while a
    // refused entry is left out.
    QStringList problems = m_accountsFields.entryRefusals();
    if (!saved) {
        // The description may hold several reasons, one to a line; two lines become two entries,
        // each with its own "accounts details" in front.
        for (const QString& reason : saved.error().description.split(u'\n'))
            problems << QStringLiteral("accounts details, %1").arg(reason);
    }
    return problems;
}

} // namespace startup
