/*
 * Runs the window that moves records between the databases and exchange files or the address book,
 * one category at a time. Each category registers preview and run routines under its displayed
 * name. Choosing a category or direction resets the controls and calls the preview, which fills
 * the list; the run button then calls the routine for the ticked rows. For appointments and events
 * the row keys are indexes into m_exportRows or m_importRecords, so a run relies on the preview
 * before it and on those lists staying unchanged. setBusyInputs and m_running keep a second run
 * from starting meanwhile.
 */
#include "exchange/frmImportEvents.h"

#include "common/AlertSounds.h"
#include "common/BusyProgress.h"
#include "common/DbValues.h"
#include "common/EventSubjects.h"
#include "common/FormHelpers.h"
#include "common/OutlookHelpers.h"
#include "common/RecordForms.h"
#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "common/frmInformation.h"
#include "data/Globals.h"
#include "data/basDatabase.h"
#include "exchange/ContactsExchange.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/LostLetters.h"
#include "exchange/OutlookRoutines.h"
#include "exchange/PreviewList.h"
#include "exchange/RecordRoutines.h"
#include "platform/AppHome.h"
#include "platform/Launcher.h"
#include "platform/MailLink.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "print/ui/frmEmail.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace exchange {

namespace {

// What the address-book categories do, in place of the old program's note on the mail program's security.
const QString kContactsImportNote = QStringLiteral(
    "The contacts are read from the address book folder set in Setup. Contacts appearing in the list are either NEW "
    "contacts created in your address book or amended existing ones. A card's notes come into the contact's notes "
    "box; of a contact already linked to its card, only what the card changed comes in.");
const QString kContactsExportNote =
    QStringLiteral("The contacts listed are those not yet in the address book folder set in Setup, and linked ones "
                   "changed here; each one ticked is written there as a card. A contact's notes box and picture go "
                   "into its card too, where any program, phone or server reading the folder can see them.");
const QString kTasksNote = QStringLiteral("The tasks are read from the Tasks folder of the address book folder set in "
                                          "Setup; each one ticked becomes a to-do item.");
const QString kCorrupted = QStringLiteral("YOUR IMPORT FILE IS CORRUPTED AND THEREFORE YOU CANNOT IMPORT IT. ENSURE "
                                          "THE FILE WAS CREATED WITH THIS SOFTWARE VERSION");
const QString kNoFile = QStringLiteral("File Does not exist");

// A name that common::featureIndex does not know counts as switched on, so a misspelt name shows
// its category instead of hiding it.
bool featureOn(const char* name)
{
    const int index = common::featureIndex(QString::fromLatin1(name));
    return index < 0 || data::appGlobals().FeatureFlags.at(static_cast<std::size_t>(index));
}

QToolButton* pictureButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumSize(platform::twipsToPixels(645), platform::twipsToPixels(500));
    return button;
}

QLabel* label(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// The result is kept in m_folder, where the diary files are both looked for and written.
QString folderOf(const TransferHost& host)
{
    return host.programFolder.isEmpty() ? platform::appHome() : host.programFolder;
}

} // namespace

// m_folder is worked out from m_host because the parameter has been moved from by then. That needs
// m_host declared before m_folder, since members are initialised in order of declaration. The
// routines must be installed before loadWindow, which previews the first category at once and
// would otherwise find none.
frmImportEvents::frmImportEvents(TransferHost host, QWidget* parent)
    : QDialog(parent), m_host(std::move(host)), m_folder(folderOf(m_host))
{
    setObjectName(QStringLiteral("frmImportEvents"));
    setWindowTitle(QStringLiteral("IMPORT DATA"));
    setModal(true);
    buildControls();
    installDiaryRoutines();
    installRecordRoutines(*this);
    installOutlookRoutines(*this);
    loadWindow();
}

frmImportEvents::~frmImportEvents() = default;

// Each widget gets the dialog or the frame as its parent, which deletes it, so the member pointers
// own nothing. The signals are connected last, after the starting values are set.
void frmImportEvents::buildControls()
{
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Category"), this);
    cboCategory = new QComboBox(this);
    cboCategory->setObjectName(QStringLiteral("cboCategory"));
    cboCategory->setMinimumWidth(platform::twipsToPixels(1785));
    Label3->setBuddy(cboCategory);

    SSFrame1 = new QGroupBox(this);
    SSFrame1->setObjectName(QStringLiteral("SSFrame1"));
    auto* frameLayout = new QHBoxLayout(SSFrame1);
    frameLayout->setContentsMargins(4, 2, 4, 2);
    optPort[0] = new QRadioButton(QStringLiteral("&Export"), SSFrame1);
    optPort[0]->setObjectName(QStringLiteral("optPort0"));
    optPort[0]->setToolTip(QStringLiteral(" Export the Data by Category "));
    optPort[1] = new QRadioButton(QStringLiteral("I&mport"), SSFrame1);
    optPort[1]->setObjectName(QStringLiteral("optPort1"));
    optPort[1]->setToolTip(QStringLiteral(" Import the Data by Category"));
    // Qt makes radio buttons with the same parent exclusive, so checking one unchecks the other;
    // direction() therefore looks at this one alone.
    optPort[0]->setChecked(true);
    frameLayout->addWidget(optPort[0]);
    frameLayout->addWidget(optPort[1]);

    chkGridLines = new QCheckBox(QStringLiteral("&Grid Lines"), this);
    chkGridLines->setObjectName(QStringLiteral("chkGridLines"));
    chkGridLines->setChecked(true);

    cmdEmail = pictureButton(QStringLiteral("cmdEmail"), QStringLiteral("Email"), this);
    cmdEmail->setToolTip(QStringLiteral(" Email the data "));
    cmdImport = pictureButton(QStringLiteral("cmdImport"), QStringLiteral("Import"), this);
    cmdInfo = pictureButton(QStringLiteral("cmdInfo"), QStringLiteral("Info"), this);
    cmdInfo->setToolTip(QStringLiteral(" Displays or Closes Information "));
    cmdOutlook = pictureButton(QStringLiteral("cmdOutlook"), QStringLiteral("Outlook"), this);
    cmdOutlook->setVisible(false);

    lblSubjects = label(QStringLiteral("lblSubjects"), QStringLiteral("Subjects"), this);
    cboSubjects = new QComboBox(this);
    cboSubjects->setObjectName(QStringLiteral("cboSubjects"));
    cboSubjects->setMinimumWidth(platform::twipsToPixels(2235));
    lblSubjects->setBuddy(cboSubjects);
    lblSubjects->setVisible(false);
    cboSubjects->setVisible(false);

    Label2 = label(QStringLiteral("Label2"), QString(), this);
    lblRecords = label(QStringLiteral("lblRecords"), QStringLiteral("0"), this);
    lblRecords->setStyleSheet(QStringLiteral("color: blue;"));
    lblRecords->setMinimumWidth(platform::twipsToPixels(645));
    chkRecords = new QCheckBox(QStringLiteral("&Check All Records"), this);
    chkRecords->setObjectName(QStringLiteral("chkRecords"));
    chkRecords->setToolTip(QStringLiteral("Check or Uncheck all records"));
    chkRecords->setChecked(true);
    lblUncheck =
        label(QStringLiteral("lblUncheck"), QStringLiteral("Check those records that you  wish to be exported"), this);
    lblUncheck->setStyleSheet(QStringLiteral("color: blue;"));
    lblUncheck->setVisible(false);
    lblInfo = label(QStringLiteral("lblInfo"), QString(), this);
    lblInfo->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold; font-family: Arial;"));
    lblInfo->setWordWrap(true);
    lblInfo->setMinimumHeight(platform::twipsToPixels(435));
    lvExport = new PreviewList(this);
    lvExport->setObjectName(QStringLiteral("lvExport"));
    lvExport->setGridLines(true);

    auto* top = new QHBoxLayout;
    top->addWidget(Label3);
    top->addWidget(cboCategory);
    top->addWidget(SSFrame1);
    top->addWidget(chkGridLines);
    top->addStretch(1);
    top->addWidget(cmdEmail);
    top->addWidget(cmdImport);
    top->addWidget(cmdInfo);
    top->addWidget(cmdOutlook);

    auto* second = new QHBoxLayout;
    second->addWidget(lblSubjects);
    second->addWidget(cboSubjects);
    second->addStretch(1);
    second->addWidget(Label2);
    second->addWidget(lblRecords);

    auto* third = new QHBoxLayout;
    third->addWidget(lblUncheck);
    third->addStretch(1);
    third->addWidget(chkRecords);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addLayout(second);
    layout->addLayout(third);
    layout->addWidget(lblInfo);
    layout->addWidget(lvExport, 1);
    // While the list is hidden the rows above keep to the top rather than spreading over the window.
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    resize(platform::twipsToPixels(8220), platform::twipsToPixels(6135));

    // activated and clicked answer to the user's action, not to setCurrentIndex or setChecked.
    // Code that changes a choice therefore calls the handler itself, as loadWindow and
    // selectOutlookImport do.
    connect(cboCategory, &QComboBox::activated, this, [this] { cboCategory_Click(); });
    connect(cboSubjects, &QComboBox::activated, this, [this] { cboSubjects_Click(); });
    for (QRadioButton* option : optPort)
        connect(option, &QRadioButton::clicked, this, [this] { optPort_Click(); });
    connect(chkGridLines, &QCheckBox::clicked, this, [this](bool on) { lvExport->setGridLines(on); });
    connect(chkRecords, &QCheckBox::clicked, this, [this](bool on) { SetAllChecks(on); });
    connect(cmdImport, &QToolButton::clicked, this, [this] { cmdImport_Click(); });
    connect(cmdInfo, &QToolButton::clicked, this, [this] { cmdInfo_Click(); });
    connect(cmdEmail, &QToolButton::clicked, this, [this] { cmdEmail_Click(); });
    connect(cmdOutlook, &QToolButton::clicked, this, [this] { cmdOutlook_Click(); });
    connect(lvExport, &PreviewList::clicked, this, [this] { lvExport_Click(); });
    connect(lvExport, &PreviewList::rowClicked, this, [this](qsizetype row) { lvExport_ItemClick(row); });
}

void frmImportEvents::loadWindow()
{
    if (m_host.mainWindow)
        common::PlaceChildForm(*this, *m_host.mainWindow);
    // The category list is still empty, so category() gives an empty string: no subjects are read,
    // no file is looked for, and the run button ends up disabled.
    GetSubjects(true);
    TransferSwitches switches;
    switches.appointments = featureOn("Appointments");
    switches.books = featureOn("Books");
    switches.contacts = featureOn("Contacts");
    switches.events = featureOn("Events");
    switches.movies = featureOn("Movies");
    switches.music = featureOn("Music");
    switches.recipes = featureOn("Recipes");
    switches.addressBookFolder = common::IsOutlookAvailable(data::appGlobals().IniPath);
    const QString client = switches.contacts ? emailClient() : QString();
    {
        const QSignalBlocker block(cboCategory);
        cboCategory->clear();
        cboCategory->addItems(transferCategories(switches, client));
        // Index 0 exists whatever the switches say, since the contacts category is always listed.
        // With everything switched on it is "Appointments".
        cboCategory->setCurrentIndex(0);
    }
    // setCurrentIndex starts no handler, so the first preview is asked for here. DisplayOptions
    // then puts the labels back to their starting state and, through GetSubjects, may disable the
    // run button again.
    cboCategory_Click();
    DisplayOptions();
    // The last step decides the button by the exchange file, which an export does not need: rows listed for
    // export may go at once.
    if (direction() == Direction::Export)
        allowRunOnListedRows();
}

QString frmImportEvents::emailClient() const
{
    return common::ReadIniSetting(data::appGlobals().IniPath, QStringLiteral("Settings"), QStringLiteral("EmailClient"),
                                  {});
}

// The visible text is also the key into m_routines and the value that the category comparisons
// use, so entries must keep the exact wording of the constants.
QString frmImportEvents::category() const
{
    return cboCategory->currentText();
}

Direction frmImportEvents::direction() const
{
    return optPort[0]->isChecked() ? Direction::Export : Direction::Import;
}

// Does by code what a user does with two clicks, category first and then direction. Each handler
// runs a preview, so the export preview is made and then replaced by the import one. If the
// category is not offered, findText gives -1 and the window stays as it was.
void frmImportEvents::selectOutlookImport()
{
    const int index = cboCategory->findText(QString::fromUtf16(category::kOutlookContacts));
    if (index < 0)
        return;
    cboCategory->setCurrentIndex(index);
    cboCategory_Click();
    optPort[1]->setChecked(true);
    optPort_Click();
}

// DisplayOptions has to come before FillDataList: it clears lblInfo, to which the preview writes,
// and the corrupt flag, which FillDataList reads after the preview.
void frmImportEvents::cboCategory_Click()
{
    cmdEmail->setEnabled(true);
    lblInfo->clear();
    DisplayOptions();
    lblSubjects->setVisible(false);
    cboSubjects->setVisible(false);
    if (category() == category::kOutlookContacts) {
        cmdEmail->setEnabled(false);
    } else if (category() == category::kEvents) {
        lblSubjects->setVisible(true);
        cboSubjects->setVisible(true);
    }
    // Lets the window repaint before a preview that may take time. User input is held back, so no
    // click can change the category in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FillDataList();
}

// Does not go through DisplayOptions: that calls GetSubjects, which refills cboSubjects and sets
// its index to -1, so the subject just chosen would be lost.
void frmImportEvents::cboSubjects_Click()
{
    lblInfo->clear();
    FillDataList();
}

// For events the direction changes which subjects are offered, so DisplayOptions refills them with
// none selected. The preview that follows finds an empty subject and lists nothing until one is
// chosen.
void frmImportEvents::optPort_Click()
{
    DisplayOptions();
    FillDataList();
}

void frmImportEvents::DisplayOptions()
{
    optPort[0]->setVisible(true);
    optPort[1]->setVisible(true);
    m_importFileCorrupt = false;
    lblInfo->clear();
    const QString upper = category().toUpper();
    if (upper == u"OUTLOOK - TASKS") {
        lblInfo->setText(kTasksNote);
        optPort[0]->setVisible(false);
        // Tasks can be imported only. If export was still chosen, optPort_Click runs this method
        // again with import checked, which does the rest of the set-up, and then the preview;
        // returning here keeps this outer pass from repeating the set-up. The second pass finds
        // the option checked, so it goes no deeper.
        if (!optPort[1]->isChecked()) {
            optPort[1]->setChecked(true);
            optPort_Click();
            return;
        }
    }
    if (upper == u"OUTLOOK - CONTACTS")
        lblInfo->setText(direction() == Direction::Export ? kContactsExportNote : kContactsImportNote);
    cmdOutlook->setVisible(false);
    lblRecords->setText(QStringLiteral("0"));
    chkRecords->setChecked(true);
    if (direction() == Direction::Export) {
        // An export offers the home's subjects whether or not a file exists; the import branch
        // passes true and gets only those with a file waiting.
        GetSubjects(false);
        cmdImport->setText(QStringLiteral("Export"));
        cmdImport->setToolTip(QStringLiteral("Click to Export the Selected Category Data to a Text File that can be "
                                             "imported by other Zelto Reminder users"));
        Label2->setText(QStringLiteral("# of Records Exported:"));
        setWindowTitle(QStringLiteral("EXPORT ") + upper);
        lvExport->setVisible(true);
        lblUncheck->setVisible(true);
    } else {
        lvExport->setVisible(false);
        lblUncheck->setVisible(false);
        GetSubjects(true);
        // cmdImport_Click compares this caption with "Import" to decide which way to run. Other
        // wording, or an ampersand for a shortcut, would send an import down the export path.
        cmdImport->setText(QStringLiteral("Import"));
        cmdImport->setToolTip(QStringLiteral("Click to Import the Selected Category Data into the Zelto Reminder "
                                             "Database"));
        Label2->setText(QStringLiteral("# of Records Imported:"));
        setWindowTitle(QStringLiteral("IMPORT ") + upper);
    }
}

// Does two jobs: for events it refills the subjects, and for every category it sets the run button
// by whether an exchange file is in the folder. FillDataList later sets the button again by what
// the preview listed.
void frmImportEvents::GetSubjects(bool importOnly)
{
    if (category() == category::kEvents) {
        const QSignalBlocker block(cboSubjects);
        cboSubjects->clear();
        m_homeSubjects.clear();
        auto opened = common::db::open(data::appGlobals().DataPath);
        bool read = false;
        if (opened) {
            // The home's subjects: its list of subjects, those its events hold and those every home has, as the
            // main window lists them.
            const auto add = [this](const QString& subject) {
                // Keeps the first spelling met: "Birthday" from the subjects table and "BIRTHDAY"
                // from the events give the one entry "Birthday". Blank subjects are dropped.
                if (!subject.trimmed().isEmpty() && !m_homeSubjects.contains(subject, Qt::CaseInsensitive))
                    m_homeSubjects << subject;
            };
            dao::Status status =
                data::forEachRow(*opened, QStringLiteral("SELECT [SUBJECT] FROM [SUBJECTS]"), {},
                                 [&](const dao::Recordset& rs) { add(common::db::text(rs.get("SUBJECT"))); });
            if (status)
                status = data::forEachRow(
                    *opened, QStringLiteral("SELECT DISTINCT [SUBJECT] FROM [EVENTS] ORDER BY [SUBJECT]"), {},
                    [&](const dao::Recordset& rs) { add(common::db::text(rs.get("SUBJECT"))); });
            for (const QString& subject : common::fixedEventSubjects())
                add(subject);
            for (const QString& subject : std::as_const(m_homeSubjects)) {
                // The test for a problem comes first, so that subjectFileName is not asked about a
                // subject that cannot make a file name.
                if (!importOnly ||
                    (subjectFileProblem(subject).isEmpty() && !findFile(m_folder, subjectFileName(subject)).isEmpty()))
                    cboSubjects->addItem(subject);
            }
            read = status.ok();
            if (!status)
                showFailure(QStringLiteral("The subjects could not be read."), status.error().description);
        } else {
            showFailure(QStringLiteral("The subjects could not be read."), opened.error().description);
        }
        // A file received for a subject this home lacks is offered too; its import makes the subject.
        if (importOnly && read)
            cboSubjects->addItems(newSubjectsOfEventFiles(m_folder, m_homeSubjects));
        // Index -1 leaves currentText empty, so the user has to choose a subject before events are
        // previewed.
        cboSubjects->setCurrentIndex(-1);
    }
    cmdImport->setEnabled(false);
    QStringList files = categoryFiles(category());
    if (category() == category::kEvents && subjectFileProblem(cboSubjects->currentText()).isEmpty())
        files << subjectFileName(cboSubjects->currentText());
    // One file is enough: with only RECIPESB.TXT in the folder the recipes button is enabled. A
    // category without files leaves it disabled.
    for (const QString& file : files) {
        if (!findFile(m_folder, file).isEmpty())
            cmdImport->setEnabled(true);
    }
}

void frmImportEvents::setBusyInputs(bool busy)
{
    // The busy indicator lets window messages through: nothing may start a second run meanwhile.
    for (QWidget* w : std::initializer_list<QWidget*>{cboCategory, SSFrame1, cboSubjects, cmdEmail, cmdImport, cmdInfo,
                                                      cmdOutlook, chkRecords, lvExport})
        w->setAttribute(Qt::WA_TransparentForMouseEvents, busy);
    // The attribute above holds back the mouse, also for the two options inside the frame, but not
    // the keyboard; cmdImport_Click asks this flag as well. The widgets' enabled states are
    // untouched, so nothing has to be restored afterwards.
    m_running = busy;
}

// Starts from nothing: both record lists are emptied together with the list on screen, because the
// keys of old rows would point at the wrong records. The button and the list come back only if the
// preview ended and gave at least one row.
void frmImportEvents::FillDataList()
{
    cmdImport->setEnabled(false);
    lvExport->setVisible(false);
    lvExport->clear();
    m_exportRows.clear();
    m_importRecords.clear();
    bool ended = true;
    {
        const common::BusyProgressScope busy(m_host.busy);
        setBusyInputs(true);
        const Routines routines = m_routines.value(category());
        // A category that was not registered gives an empty Routines, whose empty function is
        // skipped; ended stays true and the empty list keeps the button off.
        const auto& preview = direction() == Direction::Export ? routines.previewExport : routines.previewImport;
        if (preview)
            ended = preview();
        setBusyInputs(false);
    }
    // Only an empty label is filled, so a reason that the preview gave itself is kept.
    if (direction() == Direction::Import && lvExport->rowCount() == 0 && lblInfo->text().isEmpty()) {
        // An empty window says why: the file the import looked for is not there.
        const QStringList files = categoryFiles(category());
        if (!files.isEmpty() && findFile(m_folder, files.constFirst()).isEmpty())
            lblInfo->setText(missingFileText(files.constFirst()));
    }
    // A preview that returned false keeps the button off and the list hidden even if it had
    // already added rows.
    if (!ended || lvExport->rowCount() == 0)
        return;
    cmdImport->setEnabled(!m_importFileCorrupt);
    if (m_importFileCorrupt)
        lblInfo->setText(kCorrupted);
    lvExport->setVisible(true);
}

// A contacts database that cannot be opened or read gives the same empty list as another category,
// with no message.
QStringList frmImportEvents::GetFieldNames(const QString& categoryName) const
{
    if (categoryName != category::kContacts)
        return {};
    auto opened = common::db::open(data::appGlobals().ContactsDBPath);
    if (!opened)
        return {};
    auto names = contactFieldNames(*opened);
    return names ? *names : QStringList();
}

void frmImportEvents::SetAllChecks(bool value)
{
    lvExport->setAllChecks(value);
}

QString frmImportEvents::GetSubItem(qsizetype row, qsizetype column) const
{
    return lvExport->subItem(row, column);
}

void frmImportEvents::cmdImport_Click()
{
    if (m_running)
        return;
    if (cmdImport->text() == u"Import")
        ImportData();
    else
        ExportData();
    // Off after a run, also one that failed, so a second press does not send the same rows again.
    // A click in the list turns it on through allowRunOnListedRows.
    cmdImport->setEnabled(false);
    if (m_host.playAlertSound)
        m_host.playAlertSound(2);
    else
        (void)common::PlayAlertSound(2);
}

// The routine returns an error text. An empty one means there is nothing more to report, which
// covers both a finished import and a question answered with No. lblInfo is not cleared, because
// importDiary adds its result after the preview's remarks there.
void frmImportEvents::ImportData()
{
    const platform::WaitCursor wait;
    const Routines routines = m_routines.value(category());
    if (!routines.runImport)
        return;
    // A run that stops before its count shows that nothing was added, never the preview's count.
    lblRecords->setText(QStringLiteral("0"));
    setBusyInputs(true);
    const QString error = routines.runImport();
    setBusyInputs(false);
    if (!error.isEmpty())
        showFailure(QStringLiteral("The import of %1 stopped.").arg(category()), error);
}

void frmImportEvents::ExportData()
{
    const platform::WaitCursor wait;
    // Cleared here, unlike in ImportData, because the diary export writes a result of its own into
    // the label through tellWritten.
    lblInfo->clear();
    const Routines routines = m_routines.value(category());
    if (!routines.runExport)
        return;
    lblRecords->setText(QStringLiteral("0"));
    setBusyInputs(true);
    const QString error = routines.runExport();
    setBusyInputs(false);
    if (!error.isEmpty())
        showFailure(QStringLiteral("The export of %1 stopped.").arg(category()), error);
}

void frmImportEvents::showFailure(const QString& what, const QString& error)
{
    dialogs::message(what + QStringLiteral("\r\n") + error, dialogs::Icon::Exclamation);
}

void frmImportEvents::cmdInfo_Click()
{
    const QString text = transferHelpText(category(), direction());
    // When the host supplies this function it takes the text in place of the shared information
    // window.
    if (m_host.showInformation) {
        m_host.showInformation(QStringLiteral("Information"), text);
        return;
    }
    frmInformation& info = frmInformation::instance();
    info.setWindowTitle(QStringLiteral("Information"));
    info.setText(text);
    common::showInformation();
}

// Writes no file itself, so the files must already be in the folder, for example from an earlier
// export. Three ways are tried in turn: the program's own mail window if a mail server is set,
// then xdg-email with the files attached, then a mail link that carries only the subject and body.
void frmImportEvents::cmdEmail_Click()
{
    const QString cat = category();
    const QString subject = cboSubjects->currentText();
    QStringList files = categoryFiles(cat);
    if (cat == category::kEvents) {
        if (const QString problem = subjectFileProblem(subject); !problem.isEmpty()) {
            dialogs::message(problem);
            return;
        }
        files << subjectFileName(subject);
    }
    QStringList found;
    for (const QString& file : files) {
        if (const QString path = findFile(m_folder, file); !path.isEmpty())
            found << path;
    }
    // Complains only when the category has files and none is there. If one of the two recipes
    // files is missing, the other goes alone.
    if (!files.isEmpty() && found.isEmpty()) {
        dialogs::message(kNoFile);
        return;
    }
    const QString fileText = mailOutFileText(cat, subject);
    const QString path = QDir::toNativeSeparators(m_folder) + QDir::separator() + fileText;
    const MailOutText mail = mailOutText(cat, fileText, path);
    if (!data::appGlobals().MailServer.trimmed().isEmpty()) {
        // A mail server is set: the program sends the file(s) itself.
        if (m_host.mailForm)
            m_host.mailForm(mail.subject, mail.body, found);
        else
            printing::emailWindow().showWithFiles(mail.subject, mail.body, found, m_host.mainWindow);
        return;
    }
    dialogs::message(mailOutMessage(path));
    // The desktop's helper ends in failure when no mail program is set up; the user hears of it.
    const auto noMailProgram = [](int exitCode) {
        if (exitCode == 0)
            return;
        // Exit code 3 of xdg-email means that a tool it needs was not found; a negative code is
        // what the last line of this method passes in. Another code, such as 4, is shown as a
        // number.
        const QString why =
            exitCode == 3 || exitCode < 0
                ? QStringLiteral("no mail program is set up on this computer to write a message")
                : QStringLiteral("the mail program could not write the message (code %1)").arg(exitCode);
        dialogs::message(QStringLiteral("No mail server is set in Setup, and %1. Set the mail server in Setup to send "
                                        "the file/s from here.")
                             .arg(why),
                         dialogs::Icon::Exclamation);
    };
    if (platform::isProgramAvailable(QStringLiteral("xdg-email"))) {
        QStringList arguments{QStringLiteral("--subject"), mail.subject, QStringLiteral("--body"), mail.body};
        for (const QString& file : found)
            arguments << QStringLiteral("--attach") << file;
        // A true result ends the method, and how the helper finished reaches noMailProgram.
        // Otherwise control goes on to the mail link.
        if (platform::launcher().startWatched(QStringLiteral("xdg-email"), arguments, noMailProgram))
            return;
    }
    if (!platform::openMailMessage({}, mail.subject, mail.body))
        noMailProgram(-1);
}

void frmImportEvents::cmdOutlook_Click()
{
    QString client = emailClient();
    if (client.isEmpty())
        client = QStringLiteral("Outlook Express");
    if (client != u"Outlook Express") {
        common::ShowOutlookContact(data::appGlobals().IniPath, {}, true);
        return;
    }
    // The desktop's own mail program stands for the old one.
    (void)platform::launcher().open(QStringLiteral("mailto:"));
}

void frmImportEvents::lvExport_Click()
{
    allowRunOnListedRows();
}

// The rule shared by the first load and by clicks in the list. It can only enable the button;
// switching it off is left to FillDataList, GetSubjects and cmdImport_Click.
void frmImportEvents::allowRunOnListedRows()
{
    if (!m_running && lvExport->rowCount() > 0 && !m_importFileCorrupt)
        cmdImport->setEnabled(true);
}

void frmImportEvents::lvExport_ItemClick(qsizetype row)
{
    lvExport_Click();
    if (lvExport->rowCount() > 0 && category() == category::kOutlookContacts && cmdOutlook->isVisible())
        common::ShowOutlookContact(data::appGlobals().IniPath, GetSubItem(row, 107), true);
}

void frmImportEvents::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        optPort[0]->setVisible(true);
        optPort[1]->setVisible(true);
    }
    QDialog::mousePressEvent(event);
}

// ---- Appointments and events ----

void frmImportEvents::installDiaryRoutines()
{
    // kind is captured by value because the loop variable is gone by the time the routines run.
    // The captured window pointer holds because the window keeps the routines itself.
    for (const DiaryKind kind : {DiaryKind::Appointments, DiaryKind::Events}) {
        Routines r;
        r.previewExport = [this, kind] { return previewDiaryExport(kind); };
        r.previewImport = [this, kind] { return previewDiaryImport(kind); };
        r.runExport = [this, kind] { return exportDiary(kind); };
        r.runImport = [this, kind] { return importDiary(kind); };
        setRoutines(QString::fromUtf16(kind == DiaryKind::Appointments ? category::kAppointments : category::kEvents),
                    std::move(r));
    }
}

// The titles stand in the order of a row's fields: the previews hand the fields to addRow by
// position, without looking at names. A new column therefore needs its place in the rows too.
void frmImportEvents::addDiaryColumns(DiaryKind kind)
{
    if (kind == DiaryKind::Appointments) {
        // The time column holds a time with its seconds and AM or PM, "12:59:59 PM".
        const std::pair<const char*, int> columns[] = {{"DATE", 1300},        {"DAY", 600}, {"TIME", 1600},
                                                       {"APPOINTMENT", 4800}, {"MET", 700}, {"DELETE", 900}};
        for (const auto& [title, width] : columns)
            lvExport->addColumn(QString::fromLatin1(title), width);
    } else {
        const std::pair<const char*, int> columns[] = {
            {"DATE", 1300}, {"DAY", 600}, {"SUBJECT", 2000}, {"EVENT", 5700}};
        for (const auto& [title, width] : columns)
            lvExport->addColumn(QString::fromLatin1(title), width);
    }
}

// An empty result means that there is no usable subject; the reason goes into *problem if the
// caller passed one. For appointments the name is fixed and problem is left untouched.
QString frmImportEvents::diaryFileName(DiaryKind kind, QString* problem) const
{
    if (kind == DiaryKind::Appointments)
        return QStringLiteral("APPOINTS.TXT");
    const QString subject = cboSubjects->currentText();
    if (const QString p = subjectFileProblem(subject); !p.isEmpty()) {
        if (problem)
            *problem = p;
        return {};
    }
    return subjectFileName(subject);
}

// Ignores letter case as GetSubjects does, so "birthday" is not new beside "BIRTHDAY". An empty
// choice is not new either.
bool frmImportEvents::subjectIsNew() const
{
    const QString subject = cboSubjects->currentText();
    return !subject.trimmed().isEmpty() && !m_homeSubjects.contains(subject, Qt::CaseInsensitive);
}

// On false the user has already been told, in lblInfo or by a message, so importDiary ends without
// an error text of its own.
bool frmImportEvents::makeNewSubject()
{
    const QString subject = cboSubjects->currentText();
    const dialogs::Answer answer =
        dialogs::message(QStringLiteral("\"%1\" is not one of your subjects yet. Make it a subject and import its "
                                        "events?")
                             .arg(subject),
                         dialogs::Buttons::YesNo | dialogs::Icon::Question);
    if (answer != dialogs::Answer::Yes) {
        lblInfo->setText(QStringLiteral("Nothing was imported."));
        return false;
    }
    auto opened = common::db::open(data::appGlobals().DataPath);
    // The subject goes in as a parameter, so quotes in it cannot break the statement. A database
    // that does not open becomes a failed status, which lets both failures share the message
    // below.
    const dao::Status made = opened ? opened->execute(QStringLiteral("INSERT INTO [SUBJECTS] ([SUBJECT]) VALUES (?)"),
                                                      {common::db::textParam(subject)})
                                    : dao::Status(opened.error());
    if (!made) {
        showFailure(QStringLiteral("The subject \"%1\" could not be made.").arg(subject), made.error().description);
        return false;
    }
    // Done only after the insert succeeded. From here on subjectIsNew gives false, so a second
    // import of this subject does not ask again.
    m_homeSubjects << subject;
    lblInfo->setText(QStringLiteral("\"%1\" is now one of your subjects.").arg(subject));
    return true;
}

// Each way out returns true, failures included: it is the empty list that keeps the run button off
// in FillDataList.
bool frmImportEvents::previewDiaryExport(DiaryKind kind)
{
    if (kind == DiaryKind::Events && cboSubjects->currentText().trimmed().isEmpty())
        return true; // the list fills once a subject is chosen
    auto opened = common::db::open(data::appGlobals().DataPath);
    if (!opened) {
        showFailure(QStringLiteral("The diary could not be opened."), opened.error().description);
        return true;
    }
    const QString format = data::appGlobals().ShortDateFormat;
    auto rows = kind == DiaryKind::Appointments ? appointmentRows(*opened, format)
                                                : eventRows(*opened, cboSubjects->currentText(), format);
    if (!rows) {
        showFailure(QStringLiteral("The diary could not be read."), rows.error().description);
        return true;
    }
    addDiaryColumns(kind);
    // The rows move into the member first, and the loop passes each row's index there as its key,
    // by which exportDiary fetches the whole row again. constFirst needs every row to have at
    // least one field.
    m_exportRows = std::move(*rows);
    lvExport->beginFill();
    for (qsizetype i = 0; i < m_exportRows.size(); ++i) {
        const QStringList& row = m_exportRows.at(i);
        lvExport->addRow(row.constFirst(), row.mid(1), i);
    }
    lvExport->endFill();
    return true;
}

bool frmImportEvents::previewDiaryImport(DiaryKind kind)
{
    if (kind == DiaryKind::Events && cboSubjects->currentText().trimmed().isEmpty()) {
        // For an import cboSubjects holds only subjects with a file waiting, so its count picks
        // the wording: 0 tells where to save a file, and 3 gives "choose one of the 3 subjects".
        const int offered = cboSubjects->count();
        lblInfo->setText(
            QStringLiteral("No Subject Data File available for Import") +
            (offered == 1 ? QStringLiteral(" yet: choose the subject whose file is in %1.")
                                .arg(QDir::toNativeSeparators(m_folder))
             : offered > 1 ? QStringLiteral(" yet: choose one of the %1 subjects whose files are in %2.")
                                 .arg(QString::number(offered), QDir::toNativeSeparators(m_folder))
                           : QStringLiteral(": there is no events file in %1. Save the file you received there, named "
                                            "after its subject (BIRTHDAY.TXT), then choose the category again.")
                                 .arg(QDir::toNativeSeparators(m_folder))));
        return false;
    }
    QString problem;
    const QString name = diaryFileName(kind, &problem);
    if (name.isEmpty()) {
        lblInfo->setText(problem);
        return false;
    }
    const QString path = findFile(m_folder, name);
    if (path.isEmpty()) {
        if (kind == DiaryKind::Appointments)
            dialogs::message(kNoFile);
        lblInfo->setText(
            (kind == DiaryKind::Events ? QStringLiteral("No Data File available for Import. ") : QString()) +
            missingFileText(name));
        return false;
    }
    QByteArray bytes;
    if (const QString error = readExchangeFile(path, bytes); !error.isEmpty()) {
        showFailure(QStringLiteral("%1 could not be read.").arg(name), error);
        return false;
    }
    DiaryFile read = readDiaryFile(kind, bytes, data::appGlobals().ShortDateFormat);
    bytes = {};
    addDiaryColumns(kind);
    m_importRecords = std::move(read.records);
    QStringList problems;
    lvExport->beginFill();
    for (qsizetype i = 0; i < m_importRecords.size(); ++i) {
        const DiaryRecord& r = m_importRecords.at(i);
        QStringList cells = r.fields;
        // Fills a short record up to the header's length, so that each column has a cell and the
        // write to cells[1] stays inside the list.
        while (cells.size() < diaryHeader(kind).size())
            cells << QString();
        // The day shown is worked out from the date and replaces what the file had in that place.
        // cells is a copy, so the record in m_importRecords keeps its own fields.
        if (kind == DiaryKind::Events)
            cells[1] = shortWeekday(r.date);
        const qsizetype row = lvExport->addRow(cells.constFirst(), cells.mid(1), i);
        // Such a record stays in the list, unticked, so the user can see what is left out;
        // importDiary takes ticked rows only.
        if (!r.importable()) {
            lvExport->setChecked(row, false);
            problems << QStringLiteral("line %1: %2").arg(r.line).arg(r.problem);
        }
    }
    lvExport->endFill();
    if (!read.error.isEmpty())
        problems << read.error;
    QStringList told;
    if (!problems.isEmpty()) {
        // With five bad records the text says "5 records" but gives the reasons for the first
        // three.
        told << QStringLiteral("%1 of %2 cannot be imported and %3 left unchecked (%4).")
                    .arg(counted(problems.size(), QStringLiteral("record"), QStringLiteral("records")), name,
                         problems.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                         problems.mid(0, 3).join(QStringLiteral("; ")));
    }
    // An entry of the diary that comes back with "?" for its lost letters is no new entry. Only a file that holds a
    // "?" can hold one: the diary is read for them only then.
    QList<QStringList> keys;
    keys.reserve(m_importRecords.size());
    bool questionMarks = false;
    // Makes one key for each record, in list order; untickDamaged relies on that to find the row.
    for (const DiaryRecord& r : m_importRecords) {
        keys << diaryEntryTexts(kind, r);
        questionMarks = questionMarks || keys.last().join(QString()).contains(u'?');
    }
    LostLetters book;
    if (questionMarks) {
        // If the diary cannot be opened or read, book keeps its starting state and the preview
        // goes on without a message.
        if (auto diary = common::db::open(data::appGlobals().DataPath)) {
            if (auto held = diaryLostLetters(*diary, kind))
                book = std::move(*held);
        }
    }
    const bool appointments = kind == DiaryKind::Appointments;
    if (const QString damaged =
            untickDamaged(keys, book, appointments ? QStringLiteral("appointment") : QStringLiteral("event"),
                          appointments ? QStringLiteral("appointments") : QStringLiteral("events"));
        !damaged.isEmpty())
        told << damaged;
    if (kind == DiaryKind::Events && subjectIsNew())
        told.prepend(QStringLiteral("\"%1\" is not one of your subjects yet: the import offers to make it.")
                         .arg(cboSubjects->currentText()));
    lblInfo->setText(told.join(u' '));
    return true;
}

// counted groups the digits by locale while lblRecords gets the plain number, so 2000 may stand
// beside "2,000 events". Two places are joined with "and".
void frmImportEvents::tellWritten(qsizetype count, const QString& one, const QString& many, const QStringList& places)
{
    lblRecords->setText(QString::number(count));
    QStringList shown;
    for (const QString& place : places)
        shown << QDir::toNativeSeparators(place);
    lblInfo->setText(QStringLiteral("%1 %2 written to %3.")
                         .arg(counted(count, one, many), count == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                              shown.join(QStringLiteral(" and "))));
}

QString frmImportEvents::missingFileText(const QString& name) const
{
    return QStringLiteral("There is no %1 in %2. Save the file you received into that folder, then choose the "
                          "category again.")
        .arg(name, QDir::toNativeSeparators(m_folder));
}

// Expects the keys in the order in which the rows were added: keys.at(i) belongs to row i + 1,
// because the list counts from 1. A record whose first text is lost counts as lost, and the book
// is not asked about it. With three keys of which the second is lost, row 2 is unticked and the
// text speaks of 1 record. Other rows keep their ticks.
QString frmImportEvents::untickDamaged(const QList<QStringList>& keys, const LostLetters& book, const QString& one,
                                       const QString& many)
{
    qsizetype lost = 0;
    qsizetype held = 0;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (nameLostInFile(keys.at(i).value(0)))
            ++lost;
        else if (book.isBooksRecord(keys.at(i)))
            ++held;
        else
            continue;
        lvExport->setChecked(i + 1, false);
    }
    QStringList why;
    if (lost == 1)
        why << QStringLiteral("1 %1 is left unticked: its name arrived as question marks, because the file could not "
                              "carry its letters.")
                   .arg(one);
    else if (lost > 1)
        why << QStringLiteral("%1 are left unticked: their names arrived as question marks, because the file could "
                              "not carry their letters.")
                   .arg(counted(lost, one, many));
    if (held == 1)
        why << QStringLiteral("1 %1 is left unticked: the book holds it already, with the letters that the file could "
                              "not carry and that arrived as \"?\".")
                   .arg(one);
    else if (held > 1)
        why << QStringLiteral("%1 are left unticked: the book holds them already, with the letters that the file "
                              "could not carry and that arrived as \"?\".")
                   .arg(counted(held, one, many));
    return why.join(u' ');
}

namespace {

// The first records of a list, and how many more.
QString namedRecords(const QStringList& records)
{
    // Limits the length of the question: 18 records give 15 lines and "... and 3 more".
    constexpr qsizetype kNamed = 15;
    QStringList named = records.mid(0, kNamed);
    if (records.size() > kNamed)
        named << QStringLiteral("... and %1 more").arg(records.size() - kNamed);
    return named.join(u'\n');
}

} // namespace

// With nothing lossy there is no question. After a No, exportDiary returns an empty error text, so
// the remark in lblInfo is all that the user sees.
bool frmImportEvents::writeDespiteLoss(const QStringList& lossy, const QString& records)
{
    if (lossy.isEmpty())
        return true;
    const dialogs::Answer answer =
        dialogs::message(QStringLiteral("These %1 hold characters that the exchange file cannot carry; they would "
                                        "arrive as \"?\":\n\n%2\n\nWrite the file anyway?")
                             .arg(records, namedRecords(lossy)),
                         dialogs::Buttons::YesNo | dialogs::Icon::Exclamation);
    if (answer == dialogs::Answer::Yes)
        return true;
    lblInfo->setText(QStringLiteral("Nothing was written."));
    return false;
}

// Gathers up to three paragraphs, on records not carried, texts cut and blanks lost, and asks once
// for them all. With only cut texts the message is that paragraph and the question.
bool frmImportEvents::writeDespiteShortfall(const QStringList& cut, const LeftOutList& leftOut, const QString& one,
                                            const QString& many)
{
    QStringList told;
    if (const QString notCarried = leftOut.notCarried(one, many); !notCarried.isEmpty())
        told << notCarried;
    if (!cut.isEmpty())
        told << QStringLiteral("These %1 hold texts longer than the exchange file's fields (named in brackets); they "
                               "would arrive cut at the field's end:\n\n%2")
                    .arg(many, namedRecords(cut));
    if (!leftOut.blanks().isEmpty())
        told << QStringLiteral("These %1 hold texts that begin or end with blanks (fields named in brackets); the "
                               "exchange file does not keep those blanks:\n\n%2")
                    .arg(many, namedRecords(leftOut.blanks()));
    if (told.isEmpty())
        return true;
    const dialogs::Answer answer =
        dialogs::message(told.join(QStringLiteral("\n\n")) + QStringLiteral("\n\nWrite the file anyway?"),
                         dialogs::Buttons::YesNo | dialogs::Icon::Exclamation);
    if (answer == dialogs::Answer::Yes)
        return true;
    lblInfo->setText(QStringLiteral("Nothing was written."));
    return false;
}

// The file's bytes are made in memory first, so the size check and the question come before the
// disk is touched, and an existing file stays as it was if either ends the export. An empty return
// covers both written and declined; other text is an error that ExportData shows.
QString frmImportEvents::exportDiary(DiaryKind kind)
{
    QString problem;
    const QString name = diaryFileName(kind, &problem);
    if (name.isEmpty())
        return problem;
    QList<QStringList> rows;
    for (qsizetype r = 1; r <= lvExport->rowCount(); ++r) {
        const qsizetype index = lvExport->key(r).toLongLong();
        // The range check comes before at(), which must not be given an index outside the list.
        if (lvExport->isChecked(r) && index >= 0 && index < m_exportRows.size())
            rows << m_exportRows.at(index);
    }
    const QString entries = kind == DiaryKind::Appointments ? QStringLiteral("appointments") : QStringLiteral("events");
    const QString path = writePath(m_folder, name);
    const QByteArray bytes = writeDiaryFile(kind, rows);
    if (QString refused = tooLargeFile(path, bytes.size(), QStringLiteral("written")); !refused.isEmpty())
        return refused;
    if (!writeDespiteLoss(diaryEntriesLosingText(kind, rows), entries))
        return {};
    if (const QString error = saveFile(path, bytes); !error.isEmpty())
        return QStringLiteral("%1: %2").arg(path, error);
    if (kind == DiaryKind::Appointments)
        tellWritten(rows.size(), QStringLiteral("appointment"), QStringLiteral("appointments"), {path});
    else
        tellWritten(rows.size(), QStringLiteral("event"), QStringLiteral("events"), {path});
    return {};
}

// Works on the records that the preview read; the file is only checked for still being there. The
// question about a new subject comes first, since a No ends the import before anything is added.
QString frmImportEvents::importDiary(DiaryKind kind)
{
    QString problem;
    const QString name = diaryFileName(kind, &problem);
    if (name.isEmpty())
        return problem;
    if (findFile(m_folder, name).isEmpty()) {
        dialogs::message(kNoFile);
        return {};
    }
    if (kind == DiaryKind::Events && subjectIsNew() && !makeNewSubject())
        return {};
    bool markForDeletion = false;
    // Appointments, and subjects whose events are kept forever, skip the question and go in
    // unmarked. An answer other than Yes also leaves the mark off.
    if (kind == DiaryKind::Events && !keepsEventsForever(cboSubjects->currentText())) {
        const dialogs::Answer answer = dialogs::message(
            QStringLiteral("Do you want these records to be marked for automatic deletion after their display "
                           "date? \r\nIf unsure select NO"),
            dialogs::Buttons::YesNo);
        markForDeletion = answer == dialogs::Answer::Yes;
    }
    QList<DiaryRecord> chosen;
    for (qsizetype r = 1; r <= lvExport->rowCount(); ++r) {
        const qsizetype index = lvExport->key(r).toLongLong();
        if (lvExport->isChecked(r) && index >= 0 && index < m_importRecords.size())
            chosen << m_importRecords.at(index);
    }
    auto opened = common::db::open(data::appGlobals().DataPath);
    if (!opened)
        return opened.error().description;
    const DiaryImport result = kind == DiaryKind::Appointments ? importAppointments(*opened, chosen)
                                                               : importEvents(*opened, chosen, markForDeletion);
    lblRecords->setText(QString::number(result.added));
    if (result.duplicates > 0) {
        const bool appointments = kind == DiaryKind::Appointments;
        // After what the preview said about the rows left unticked.
        const QString before = lblInfo->text().isEmpty() ? QString() : lblInfo->text() + u' ';
        // One duplicate event gives "1 event was not added: the diary holds it already."; two give
        // "2 events were" and "them".
        lblInfo->setText(
            before +
            QStringLiteral("%1 not added: the diary holds %2 already.")
                .arg(counted(result.duplicates,
                             appointments ? QStringLiteral("appointment was") : QStringLiteral("event was"),
                             appointments ? QStringLiteral("appointments were") : QStringLiteral("events were")),
                     result.duplicates == 1 ? QStringLiteral("it") : QStringLiteral("them")));
    }
    if (!result.status) {
        QString where = name;
        if (result.failedLine > 0)
            where += QStringLiteral(", the record at line %1").arg(result.failedLine);
        return where + QStringLiteral(": ") + result.status.error().description;
    }
    return {};
}

// The pointer is copied before the host is moved into the window, since host is not to be read
// after that. The category is chosen before exec, which returns only once the window has closed.
void showTransferWindow(TransferHost host, bool outlookImport)
{
    QWidget* over = host.mainWindow;
    frmImportEvents window(std::move(host), over);
    if (outlookImport)
        window.selectOutlookImport();
    window.exec();
}

// Lets the window be opened by its registered name through RecordForms. The id serves as a switch:
// 1 starts with the import of address-book contacts, another value opens the window as usual. The
// window is a local object and is destroyed when the lambda returns, and the result is 0 in either
// case.
void registerTransferWindow()
{
    common::RecordForms::instance().registerForm(QString::fromUtf16(common::kTransferWindow),
                                                 [](const common::RecordFormContext& context, qint64 id) {
                                                     TransferHost host;
                                                     host.mainWindow = context.parent;
                                                     host.busy = context.busy;
                                                     frmImportEvents window(std::move(host), context.parent);
                                                     if (id == 1)
                                                         window.selectOutlookImport();
                                                     context.runModal(window);
                                                     return qint64{0};
                                                 });
}

} // namespace exchange
