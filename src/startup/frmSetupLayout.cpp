// The settings dialog's controls and their places, one tab at a time.
#include "common/ClickableLabel.h"
#include "common/ColourSample.h"
#include "startup/frmSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace startup {

namespace {

// Builds the settings dialog's controls and lays them out on five tabs, without reading or writing
// a setting. Small helpers create a control and give it its object name; buildForm calls one
// builder for each tab, wraps the page in a scroll area and adds it. The builders store the
// controls in the dialog's public members, which the handlers and the accounts binding use later,
// so buildForm must come before those. Some names and list positions are keys for other code, such
// as the shortcut boxes' names and the slots of chkFeature. fitToPages runs later, when the texts
// that decide the width are in place.
template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The object name is more than a label: connectHandlers finds the shortcut boxes by it.
QCheckBox* check(const char* name, const QString& caption, QWidget* parent)
{
    return named(new QCheckBox(caption, parent), name);
}

// Only an editable box has a line edit. Callers that set a length limit, a validator or a
// read-only state on lineEdit() must pass true, or they would use a null pointer.
QComboBox* combo(const char* name, bool editable, QWidget* parent)
{
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(editable);
    // Without this, pressing Enter in an editable box would add the typed text to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// A list whose value can only be picked: typing is ignored, yet the program may still empty its text.
QComboBox* pickList(const char* name, QWidget* parent)
{
    // Made editable and then read-only: the user can only pick, while setEditText still works from
    // code. The wallpaper handler uses that to show an empty period.
    QComboBox* box = combo(name, true, parent);
    box->lineEdit()->setReadOnly(true);
    return box;
}

// A count box: it takes digits only (the list's items start with a blank), so no word can stand for 0.
void digitsOnly(QComboBox& box)
{
    // An optional blank and up to four digits: " 30", "0" and an empty box pass, "ten" and "12345"
    // cannot be typed. One expression is shared by all the boxes.
    static const QRegularExpression digits(QStringLiteral(" ?[0-9]{0,4}"));
    // The box is made the validator's parent, because setValidator does not take ownership. The
    // validator limits typing only; a text set by code is not checked.
    box.lineEdit()->setValidator(new QRegularExpressionValidator(digits, &box));
}

// A maxLength of 0 sets no limit of its own. A limit also cuts a longer text set by code, so a
// stored value beyond it would be shown shortened.
QLineEdit* edit(const char* name, QWidget* parent, int maxLength = 0)
{
    auto* box = named(new QLineEdit(parent), name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

// A path box with its chooser button, on one row of a grid.
void addPathRow(QGridLayout& grid, int row, const QString& caption, QLineEdit*& box, const char* boxName,
                QToolButton*& button, const char* buttonName, const QString& buttonTip, QWidget* parent)
{
    // box and button are references to the dialog's members, so the caller's pointers are filled
    // in here and are ready when the call returns.
    box = edit(boxName, parent);
    // Only the tip is set here; the double click itself is wired in connectHandlers.
    box->setToolTip(QStringLiteral("Double Click to Locate"));
    button = named(new QToolButton(parent), buttonName);
    button->setText(QStringLiteral("..."));
    button->setToolTip(buttonTip);
    // Caption, box and button take columns 0, 1 and 2; a page using this must keep those columns
    // free in the given row.
    grid.addWidget(new QLabel(caption, parent), row, 0);
    grid.addWidget(box, row, 1);
    grid.addWidget(button, row, 2);
}

// Controls meant for a group may be created with the page as parent: adding them to the group's
// layout makes the group their parent.
QGroupBox* group(const QString& caption, QWidget* parent)
{
    return new QGroupBox(caption, parent);
}

} // namespace

// Creates all the controls, so it has to run before anything that fills, connects or reads them.
// The order of the addTab calls is the order of the tabs.
void frmSetup::buildForm()
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Setup"));
    setSizeGripEnabled(true);
    SSTab1 = named(new QTabWidget(this), "SSTab1");
    // Each page scrolls, so the dialog fits a small screen.
    const auto scrolled = [](QWidget* page) {
        // Created without a parent: the tab widget takes the area over in addTab, as the area
        // takes the page in setWidget, so neither has to be deleted by hand.
        auto* area = new QScrollArea;
        area->setFrameShape(QFrame::NoFrame);
        // Lets the page grow with the dialog. Otherwise it would keep its own size and the stretch
        // settings of the pages would have no effect.
        area->setWidgetResizable(true);
        area->setWidget(page);
        return area;
    };
    SSTab1->addTab(scrolled(buildFilesTab()), QStringLiteral("&Databases and Files"));
    SSTab1->addTab(scrolled(buildColoursTab()), QStringLiteral("Colours and Fonts"));
    SSTab1->addTab(scrolled(buildOtherTab()), QStringLiteral("Other"));
    SSTab1->addTab(scrolled(buildFeaturesTab()), QStringLiteral("Features"));
    SSTab1->addTab(scrolled(buildAccountsTab()), QStringLiteral("Accounts"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SSTab1);
    // A starting size only; fitToPages may widen it later.
    resize(760, 600);
}

void frmSetup::fitToPages()
{
    // Wide enough that no page scrolls sideways at the default size: its buttons on the right stand whole. Measured
    // once the settings are shown, in the desktop's font: a long font name widens its page.
    int width = 760;
    for (int i = 0; i < SSTab1->count(); ++i) {
        // Each tab holds the scroll area that buildForm put round its page, so the wanted width is
        // asked of the page inside it.
        if (const auto* area = qobject_cast<const QScrollArea*>(SSTab1->widget(i)))
            width = std::max(width, area->widget()->sizeHint().width() + area->verticalScrollBar()->sizeHint().width() +
                                        2 * area->frameWidth() + 8);
    }
    // Never makes the dialog narrower than it is, and leaves the height alone. With no frame and a
    // scroll bar of 14, a page that wants 800 needs 800 + 14 + 0 + 8 = 822; one that wants 700
    // needs 722, and the 760 stands.
    resize(std::max(width, this->width()), height());
}

// A grid of three columns, caption, field and button, with the rows numbered by hand. A row put in
// between means renumbering those after it, the stretch row at the end included.
QWidget* frmSetup::buildFilesTab()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    picLogo = named(new QLabel(page), "picLogo");
    picLogo->setAlignment(Qt::AlignCenter);
    picLogo->setMinimumHeight(90);
    picLogo->setFrameShape(QFrame::StyledPanel);
    // The markup makes the label show rich text, with the line breaks and the bold first line.
    picLogo->setText(QStringLiteral("<b>Zelto Reminder</b><br>Your diary, bills, events and record books<br>"
                                    "Settings are saved when this window closes<br>Database paths take effect at "
                                    "the next start<br>Shortcuts are made as soon as a box is ticked"));
    // Spans the three columns, so the panel is as wide as the rows below it.
    grid->addWidget(picLogo, 0, 0, 1, 3);

    addPathRow(*grid, 1, QStringLiteral("General Database:"), txtDataPath, "txtDataPath", cmdDataFile, "cmdDataFile",
               QStringLiteral("Find the General Zelto Reminder Database "), page);
    addPathRow(*grid, 2, QStringLiteral("Contacts Database:"), txtContactsDB, "txtContactsDB", cmdContactsDB,
               "cmdContactsDB", QStringLiteral("Find the Contacts Database"), page);
    chkNetwork = check("chkNetwork", QStringLiteral("Is the above Data Path located on a network?"), page);
    chkNetwork->setToolTip(QStringLiteral("Whether database is networked or not"));
    grid->addWidget(chkNetwork, 3, 1, 1, 2);
    addPathRow(*grid, 4, QStringLiteral("Sound File:"), txtSoundFile, "txtSoundFile", cmdSound, "cmdSound",
               QStringLiteral("Select a Sound File"), page);
    // Takes away the tip that addPathRow gave the box. The double click still opens the chooser.
    txtSoundFile->setToolTip(QString());

    // Not editable, because its position is what counts: the handlers use the current index as the
    // slot in CalendarPicturePaths, so the order of the items must match the order of the slots.
    cboMonth = combo("cboMonth", false, page);
    grid->addWidget(new QLabel(QStringLiteral("Month or Calculator"), page), 5, 0);
    grid->addWidget(cboMonth, 5, 1);
    // One box serves all the months; it shows the path of the one picked in the row above.
    addPathRow(*grid, 6, QStringLiteral("Calendar OR Calculator Picture"), txtCalPicturePath, "txtCalPicturePath",
               cmdCalPicPath, "cmdCalPicPath", QStringLiteral("Select a Picture"), page);
    txtCalPicturePath->setToolTip(QString());

    cboDeleteAfterDays = combo("cboDeleteAfterDays", true, page);
    cboDeleteAfterDays->setToolTip(QStringLiteral("Deletes records after selected days"));
    // The box and the word "days" share one grid cell; the stretch after them keeps the box from
    // being pulled across the column.
    auto* deleteRow = new QHBoxLayout;
    deleteRow->addWidget(cboDeleteAfterDays);
    deleteRow->addWidget(new QLabel(QStringLiteral("days"), page));
    deleteRow->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("Delete selected records after"), page), 7, 0);
    grid->addLayout(deleteRow, 7, 1);
    cboBackDays = combo("cboBackDays", true, page);
    // Must come after both boxes exist. The validator goes on their line edits, which they have
    // because they were made editable.
    for (QComboBox* days : {cboDeleteAfterDays, cboBackDays})
        digitsOnly(*days);
    auto* backupRow = new QHBoxLayout;
    backupRow->addWidget(cboBackDays);
    backupRow->addWidget(new QLabel(QStringLiteral("days"), page));
    backupRow->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("File Backup Reminder after"), page), 8, 0);
    grid->addLayout(backupRow, 8, 1);

    txtMailServer = edit("txtMailServer", page, 70);
    grid->addWidget(new QLabel(QStringLiteral("Mail Server:"), page), 9, 0);
    grid->addWidget(txtMailServer, 9, 1, 1, 2);
    addPathRow(*grid, 10, QStringLiteral("Address Book Folder:"), txtAddressBook, "txtAddressBook", cmdAddressBook,
               "cmdAddressBook", QStringLiteral("Choose the folder of the address book's contacts and tasks"), page);
    // Seen only while the box is empty, which is how the exchange is switched off.
    txtAddressBook->setPlaceholderText(QStringLiteral("None: the address book exchange is off"));
    auto* addressBookNote = new QLabel(
        QStringLiteral("Contacts and tasks are exchanged as vCard and iCalendar files in its folders Contacts and "
                       "Tasks, which address books and sync tools (khard, todoman, vdirsyncer) can share."),
        page);
    // Without wrapping, the long sentence would set the width of the page and, through fitToPages,
    // that of the dialog.
    addressBookNote->setWordWrap(true);
    grid->addWidget(addressBookNote, 11, 1, 1, 2);
    // The middle column takes the spare width, so the path boxes grow while captions and buttons
    // keep their size.
    grid->setColumnStretch(1, 1);
    // Row 12 holds nothing; it takes the spare height and keeps the rows above it together at the
    // top.
    grid->setRowStretch(12, 1);
    return page;
}

// Two columns of equal width: colour samples on the left, fonts and the background picture on the
// right. The groups stand in the order in which they are added.
QWidget* frmSetup::buildColoursTab()
{
    auto* page = new QWidget(this);
    auto* columns = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // Makes the small arrow button that stands beside a sample; addSample connects it.
    const auto colourButton = [page](const QString& name) {
        auto* button = new QToolButton(page);
        button->setObjectName(name);
        button->setArrowType(Qt::LeftArrow);
        button->setToolTip(QStringLiteral(" Edit Colours "));
        return button;
    };
    // Places a sample with its button in one grid row and stores it through the reference, which
    // must name a member of the dialog.
    const auto addSample = [&](QGridLayout& grid, int row, common::ColourSample*& sample, const QString& labelName,
                               const QString& caption, const QString& buttonName) {
        sample = new common::ColourSample(caption, page);
        sample->setObjectName(labelName);
        QToolButton* button = colourButton(buttonName);
        grid.addWidget(sample, row, 0);
        grid.addWidget(button, row, 1);
        // The handler keeps a reference to the caller's pointer and uses it at each click, long
        // after this call. That holds for members, which live as long as the dialog; a local
        // pointer passed as sample would be gone by then.
        connect(button, &QToolButton::clicked, this, [this, &sample] { GetColours(*sample); });
    };

    auto* textColours = group(QStringLiteral("TEXT BOX COLOURS"), page);
    auto* textGrid = new QGridLayout(textColours);
    addSample(*textGrid, 0, lblDefaultColour, QStringLiteral("lblDefaultColour"), QStringLiteral(" DEFAULT"),
              QStringLiteral("cmdDefault"));
    addSample(*textGrid, 1, lblEditColour, QStringLiteral("lblEditColour"), QStringLiteral("EDIT"),
              QStringLiteral("cmdEdit"));
    left->addWidget(textColours);

    // The caption and the button's object name of one grid's sample; the rest comes from the
    // colour key at the same position.
    struct GridSample
    {
        const char* caption;
        const char* button;
    };
    // Matched with gridColourKeys() by position alone, so both must keep the same order: a swapped
    // pair would put a caption on another grid's colour. An added key needs an entry here, or its
    // caption and button name would be null.
    static constexpr GridSample kGridSamples[kGridColourCount] = {
        {" APPOINTMENTS ", "cmdAppointsGrid"},
        {" BILLS", "cmdBillsGrid"},
        {" EVENTS", "cmdEventsGrid"},
        {" SHOPPING LIST", "cmdShoppingGrid"},
        {" TO DO", "cmdToDoGrid"},
        {" CONTACTS ", "cmdContactsGrid"},
        {" BOOKS", "cmdBooksGrid"},
        {" MOVIES ", "cmdMoviesGrid"},
        {" MUSIC", "cmdMusicGrid"},
        {" INVENTORY ", "cmdInventoryGrid"},
        {" PROFILE ", "cmdProfileGrid"},
        {" JOURNAL ", "cmdJournalGrid"},
        {" MESSAGES ", "cmdMessagesGrid"},
        {" PASSWORDS", "cmdPasswordsGrid"},
        {" BACKUP", "cmdBackupGrid"},
        {" HEALTH ", "cmdHealthGrid"},
    };
    auto* gridColours = group(QStringLiteral("GRID COLOURS"), page);
    auto* colourGrid = new QGridLayout(gridColours);
    for (int i = 0; i < kGridColourCount; ++i) {
        const std::string_view key = common::gridColourKeys()[std::size_t(i)].name;
        // The key is a string_view, which need not end in a zero, so its length is passed along.
        // The label's name is "lbl" and the key.
        const QString labelName = QStringLiteral("lbl") + QString::fromLatin1(key.data(), qsizetype(key.size()));
        // Each sample and its button get a small grid of their own, so that the pair takes a
        // single cell of the large one.
        auto* grid = new QGridLayout;
        // The slot of the array is passed by reference, and the button's handler goes on using it.
        addSample(*grid, 0, gridColourLabels[std::size_t(i)], labelName, QString::fromLatin1(kGridSamples[i].caption),
                  QString::fromLatin1(kGridSamples[i].button));
        // Two samples to a row: number 5, CONTACTS, goes to row 2, column 1, and number 15,
        // HEALTH, to row 7, column 1.
        colourGrid->addLayout(grid, i / 2, i % 2);
    }
    left->addWidget(gridColours);
    left->addWidget(named(
        new QLabel(QStringLiteral("Please Note: The font colours of the Grids cannot be changed."), page), "Label6"));
    left->addStretch();

    // A font row: caption, the font's name, its chooser and the bold box.
    const auto fontRow = [&](QGroupBox* box, const QString& caption, QLabel*& name, const char* nameId,
                             QPushButton*& chooser, const char* chooserId, QCheckBox*& bold, const char* boldId) {
        auto* grid = new QGridLayout(box);
        // Starts without text; chooseFont writes the family and size into it and gives it the
        // chosen font, so it serves as a sample too.
        name = named(new QLabel(page), nameId);
        chooser = named(new QPushButton(QStringLiteral("Font"), page), chooserId);
        bold = check(boldId, QStringLiteral("Font Bold"), page);
        grid->addWidget(new QLabel(caption, page), 0, 0);
        grid->addWidget(name, 0, 1);
        grid->addWidget(chooser, 0, 2);
        grid->addWidget(bold, 1, 1);
        // Added to the right column inside the helper, so the order of the calls is the order on
        // the page.
        right->addWidget(box);
    };
    fontRow(group(QString(), page), QStringLiteral("Grid Fontname"), lblFontname, "lblFontname", cmdFont, "cmdFont",
            chkFontBold, "chkFontBold");
    // Lets the label paint its background from its palette; by default the parent shows through.
    lblFontname->setAutoFillBackground(true);
    fontRow(named(group(QStringLiteral(" Recipe Font "), page), "fraRecipeFont"), QStringLiteral("Display Fontname"),
            lblRecipeFontName, "lblRecipeFontName", cmdRecipeFont, "cmdRecipeFont", chkRecipeFontbold,
            "chkRecipeFontbold");

    auto* fraPicture = named(group(QStringLiteral(" Main Screen Background Picture"), page), "fraPicture");
    auto* pictureBox = new QVBoxLayout(fraPicture);
    picImage = named(new common::ClickableLabel(page), "picImage");
    picImage->setToolTip(QStringLiteral(" Click to Locate a Picture "));
    // ShowPic scales to the current size of this label. Fixing it here makes that 200 by 200 even
    // before the page has been laid out.
    picImage->setFixedSize(200, 200);
    picImage->setAlignment(Qt::AlignCenter);
    picImage->setFrameShape(QFrame::StyledPanel);
    // A child of the picture label and in no layout, so it lies over the picture area and moves
    // with it. As it covers part of that area, its clicks are connected separately to the same
    // chooser.
    lblNoImage = named(new common::ClickableLabel(picImage), "lblNoImage");
    lblNoImage->setText(
        QStringLiteral("NO BACKGROUND PICTURE SELECTED... A PICTURE MAY SLOW DOWN YOUR SCREEN LOADING"));
    lblNoImage->setWordWrap(true);
    lblNoImage->setAlignment(Qt::AlignCenter);
    // Centred by hand in the 200 by 200 area: 10 + 180 + 10 across and 60 + 80 + 60 down. A change
    // of the picture's size needs new numbers here.
    lblNoImage->setGeometry(10, 60, 180, 80);
    pictureBox->addWidget(picImage, 0, Qt::AlignHCenter);
    // Not just a display: the handlers read the path of the background picture back from this
    // text, so nothing else may be written into it.
    lblPictureFile = named(new QLabel(page), "lblPictureFile");
    lblPictureFile->setToolTip(QStringLiteral(" The location of the picture file "));
    lblPictureFile->setWordWrap(true);
    pictureBox->addWidget(lblPictureFile);
    auto* pictureButtons = new QHBoxLayout;
    // Steps through the numbered default pictures; the chooser for the user's own picture opens by
    // a click on the picture area.
    cmdDefaultScreen = named(new QPushButton(QStringLiteral("Change"), page), "cmdDefaultScreen");
    cmdRemovePic = named(new QPushButton(QStringLiteral("Remove Picture"), page), "cmdRemovePic");
    // showNextDefaultScreen selects index 0, so the first item of this list is what a default
    // picture starts with.
    cboScreenFontColor = combo("cboScreenFontColor", false, page);
    pictureButtons->addWidget(cmdDefaultScreen);
    pictureButtons->addWidget(cmdRemovePic);
    pictureBox->addLayout(pictureButtons);
    // The colour on a row of its own: beside the buttons it made the page wider than a small screen in a wide font.
    auto* fontColour = new QHBoxLayout;
    fontColour->addWidget(new QLabel(QStringLiteral(" Font Color"), page));
    fontColour->addWidget(cboScreenFontColor, 1);
    pictureBox->addLayout(fontColour);
    right->addWidget(fraPicture);
    right->addStretch();
    return page;
}

// Two columns of groups. The left one fills rows 0 to 3 with a group each; on the right the
// options group spans two rows, so both columns end in row 3.
QWidget* frmSetup::buildOtherTab()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);

    auto* startupGroup = group(QStringLiteral(" Zelto Reminder Startup "), page);
    auto* startupForm = new QFormLayout(startupGroup);
    chkSplash = check("chkSplash", QStringLiteral("Show Startup Screen"), page);
    chkCalendarStart = check("chkCalendarStart", QStringLiteral("Start with Calendar"), page);
    chkScreen = check("chkScreen", QStringLiteral("Maximized Screen "), page);
    // A stored choice that is not on the list is shown, and kept, as it is.
    cboCategory = pickList("cboCategory", page);
    cboDisplayPeriod = pickList("cboDisplayPeriod", page);
    // A row given a single widget spans both columns of the form, so the check boxes are not
    // pushed in behind a caption.
    startupForm->addRow(chkSplash);
    startupForm->addRow(chkCalendarStart);
    startupForm->addRow(chkScreen);
    startupForm->addRow(new QLabel(QStringLiteral("On Load start with "), page));
    startupForm->addRow(QStringLiteral("CATEGORY"), cboCategory);
    startupForm->addRow(QStringLiteral("PERIOD"), cboDisplayPeriod);
    grid->addWidget(startupGroup, 0, 0);

    auto* shortcutGroup = group(QStringLiteral(" Shortcuts "), page);
    auto* shortcutBox = new QVBoxLayout(shortcutGroup);
    // The names of these four boxes, and of chkZeltoscene below, are repeated in the handlers'
    // shortcut table. A change must be made in both places, or a click would no longer make or
    // remove the shortcut.
    chkDesktop = check("chkDesktop", QStringLiteral("Zelto Reminder Shortcut on Desktop"), page);
    chkStartup = check("chkStartup", QStringLiteral("Zelto Reminder Shortcut in Startup Folder"), page);
    chkDesktopSticky = check("chkDesktopSticky", QStringLiteral("Zeltonote Shortcut on Desktop"), page);
    chkStickyStartup = check("chkStickyStartup", QStringLiteral("Zeltonote Shortcut in Startup Folder"), page);
    chkDesktop->setToolTip(QStringLiteral(" Whether you require a shortcut on the desktop "));
    chkDesktopSticky->setToolTip(QStringLiteral("  Whether you require a shortcut on the desktop "));
    for (QCheckBox* box : {chkStartup, chkStickyStartup})
        box->setToolTip(QStringLiteral(" Whether you require a shortcut in the Windows Startup Folder "));
    for (QCheckBox* box : {chkDesktop, chkStartup, chkDesktopSticky, chkStickyStartup})
        shortcutBox->addWidget(box);
    grid->addWidget(shortcutGroup, 1, 0);

    auto* miscGroup = group(QStringLiteral(" Miscellaneous "), page);
    auto* miscBox = new QVBoxLayout(miscGroup);
    txtEmailName = edit("txtEmailName", page);
    miscBox->addWidget(new QLabel(QStringLiteral("The Sender/sName to appear on all Automatic Emails "), page));
    miscBox->addWidget(txtEmailName);
    grid->addWidget(miscGroup, 2, 0);

    auto* warningGroup = group(QStringLiteral(" Appointment Warnings "), page);
    auto* warningGrid = new QGridLayout(warningGroup);
    // Its tick shows and hides the two minute boxes and lblWarning, which connectHandlers hides at
    // the start.
    chkAppointWarning = check("chkAppointWarning", QStringLiteral("Use Appointment Time Warning"), page);
    cboBefore = combo("cboBefore", true, page);
    cboAfter = combo("cboAfter", true, page);
    // Minutes are counts like the days on the first tab, so the same limit on typing applies.
    for (QComboBox* minutes : {cboBefore, cboAfter})
        digitsOnly(*minutes);
    // One label captions both boxes above it, "before" for the left one and "after" for the right;
    // the boxes must keep that order.
    lblWarning =
        named(new QLabel(QStringLiteral("Warning Minutes   before   and   after   Appointment"), page), "lblWarning");
    chkZeltoquiet =
        check("chkZeltoquiet", QStringLiteral("Enable Appointment PopUp Alerts after Closing Zelto Reminder"), page);
    chkZeltoquiet->setToolTip(
        QStringLiteral(" Checking will disable the Appointment Alerts after closing this software "));
    warningGrid->addWidget(chkAppointWarning, 0, 0, 1, 2);
    warningGrid->addWidget(cboBefore, 1, 0);
    warningGrid->addWidget(cboAfter, 1, 1);
    warningGrid->addWidget(lblWarning, 2, 0, 1, 2);
    warningGrid->addWidget(chkZeltoquiet, 3, 0, 1, 2);
    grid->addWidget(warningGroup, 3, 0);

    auto* formatsGroup = group(QStringLiteral(" Formats  "), page);
    auto* formatsForm = new QFormLayout(formatsGroup);
    // Editable, so a mail program that is not on the list can be typed; the date format below can
    // only be picked.
    cboEmail = combo("cboEmail", true, page);
    cboDateDisplay = pickList("cboDateDisplay", page);
    cboNumberFormat = combo("cboNumberFormat", true, page);
    formatsForm->addRow(QStringLiteral("Email Client Used"), cboEmail);
    formatsForm->addRow(QStringLiteral("Date Display Format"), cboDateDisplay);
    formatsForm->addRow(QStringLiteral("Number Format"), cboNumberFormat);
    grid->addWidget(formatsGroup, 0, 1);

    auto* optionsGroup = group(QStringLiteral(" Options "), page);
    auto* optionsForm = new QFormLayout(optionsGroup);
    // Has no caption of its own, because the text stands in the row's label, a member that other
    // code can reach.
    chkOutlookPrompt = check("chkOutlookPrompt", QString(), page);
    lblOutlookPrompt = named(new QLabel(QStringLiteral("Prompt to Update the Address Book Contact when saving"), page),
                             "lblOutlookPrompt");
    chkAutoEmails = check("chkAutoEmails", QStringLiteral("Enable Auto Emails"), page);
    cboWeekDay = combo("cboWeekDay", false, page);
    cboWeekDay->setToolTip(QStringLiteral("Required for Start of Week"));
    // Has to be editable: the length limit here and the apostrophe handler both use its line edit.
    cboUsername = combo("cboUsername", true, page);
    cboUsername->lineEdit()->setMaxLength(30);
    chkTips = check("chkTips", QString(), page);
    chkSound = check("chkSound", QString(), page);
    chkDisplayAds = check("chkDisplayAds", QStringLiteral("Display Adverts"), page);
    optionsForm->addRow(lblOutlookPrompt, chkOutlookPrompt);
    optionsForm->addRow(chkAutoEmails);
    optionsForm->addRow(QStringLiteral("Week Commencement Day"), cboWeekDay);
    optionsForm->addRow(QStringLiteral("User Name:"), cboUsername);
    optionsForm->addRow(QStringLiteral("Display Tips:"), chkTips);
    optionsForm->addRow(QStringLiteral("Sound On:"), chkSound);
    optionsForm->addRow(chkDisplayAds);
    // Spans rows 1 and 2, beside the shortcuts and the miscellaneous group.
    grid->addWidget(optionsGroup, 1, 1, 2, 1);

    auto* wallpaperGroup = group(QStringLiteral(" Auto Wallpaper changer "), page);
    auto* wallpaperForm = new QFormLayout(wallpaperGroup);
    chkWallpaper = check("chkWallpaper", QStringLiteral(" Wallpaper "), page);
    // A pick list rather than a plain one, since unticking the wallpaper box must be able to empty
    // its text.
    cboWallpaper = pickList("cboWallpaper", page);
    // Stands with the wallpaper settings, but works like the boxes of the shortcuts group: a click
    // makes or removes the shortcut at once.
    chkZeltoscene = check("chkZeltoscene", QStringLiteral("Wallpaper Shortcut on Desktop"), page);
    chkZeltoscene->setToolTip(QStringLiteral(" Whether you require a shortcut on the desktop "));
    wallpaperForm->addRow(chkWallpaper);
    wallpaperForm->addRow(QStringLiteral("Period"), cboWallpaper);
    lblWallpaperDesktop = named(new QLabel(page), "lblWallpaperDesktop");
    lblWallpaperDesktop->setWordWrap(true);
    // Hidden from the start and without text, so the group shows no empty line unless there is a
    // reason to give.
    lblWallpaperDesktop->setVisible(false);
    wallpaperForm->addRow(lblWallpaperDesktop);
    wallpaperForm->addRow(chkZeltoscene);
    grid->addWidget(wallpaperGroup, 3, 1);
    // The empty row 4 takes the spare height, so the groups are not stretched apart.
    grid->setRowStretch(4, 1);
    return page;
}

// The picture options stand in a row at the top, the feature switches in a grid below, with
// "Select All" under them.
QWidget* frmSetup::buildFeaturesTab()
{
    auto* page = new QWidget(this);
    auto* box = new QVBoxLayout(page);
    auto* pictures = new QHBoxLayout;
    chkVehiclePic = check("chkVehiclePic", QStringLiteral("Display Screen Picture"), page);
    chkAssetPic = check("chkAssetPic", QStringLiteral("Display Screen Picture"), page);
    chkBookPic = check("chkBookPic", QStringLiteral("Display Screen Picture"), page);
    // The three boxes have the same caption, so the group round each one is what tells them apart.
    for (auto [caption, picBox] : {std::pair{" Vehicle  ", chkVehiclePic}, std::pair{" Inventory   ", chkAssetPic},
                                   std::pair{" Books  ", chkBookPic}}) {
        auto* frame = group(QString::fromLatin1(caption), page);
        (new QVBoxLayout(frame))->addWidget(picBox);
        pictures->addWidget(frame);
    }
    box->addLayout(pictures);

    lblFeatures = named(new QLabel(QStringLiteral("Select the Features that you wish to use in this software"), page),
                        "lblFeatures");
    box->addWidget(lblFeatures);
    // The switches are children of this frame, so hiding or disabling it acts on all of them
    // together.
    picFeatures = named(new QFrame(page), "picFeatures");
    auto* featureGrid = new QGridLayout(picFeatures);
    for (int i = 0; i < common::kFeatureCount; ++i) {
        const std::string_view key = common::featureKeys()[std::size_t(i)];
        // The switches carry their names, so they read and work without the picture behind them.
        auto* feature = new QCheckBox(QString::fromLatin1(key.data(), qsizetype(key.size())), picFeatures);
        // The number in the name is the position in chkFeature and in featureKeys(), so the three
        // agree.
        feature->setObjectName(QStringLiteral("chkFeature%1").arg(i));
        chkFeature[std::size_t(i)] = feature;
        // Five to a row: switch 7 goes to row 1, column 2, and switch 24 to row 4, column 4.
        featureGrid->addWidget(feature, i / 5, i % 5);
    }
    // The 25 in the name is written out, whereas the slot below uses kFeatureCount; a change in
    // the number of features touches both.
    QCheckBox* selectAll = check("chkFeature25", QStringLiteral("Select All"), picFeatures);
    selectAll->setToolTip(QStringLiteral(" Tick if you wish to Select all of the Features "));
    // The last slot, one past the switches. connectHandlers takes this box from there, and loops
    // over the switches must stop before it.
    chkFeature[common::kFeatureCount] = selectAll;
    featureGrid->addWidget(selectAll, 6, 0, 1, 5);
    box->addWidget(picFeatures);
    box->addStretch();
    return page;
}

// Holds the controls that loadAccountsRow binds to the columns of the accounts row. The address
// details are on the left; taxes, invoice layout and the Info button are on the right.
QWidget* frmSetup::buildAccountsTab()
{
    auto* page = new QWidget(this);
    auto* columns = new QHBoxLayout(page);
    auto* details = new QFormLayout;
    cboCountry = combo("cboCountry", true, page);
    cboCountry->setToolTip(QStringLiteral(" Home Country "));
    cboCountry->lineEdit()->setMaxLength(50);
    // The limits here and below stop typing at the given length, so a text that is too long is
    // held back before it gets to the save.
    txtTradingName = edit("txtTradingName", page, 255);
    txtStreet = edit("txtStreet", page, 50);
    txtSuburb = edit("txtSuburb", page, 50);
    txtPostcode = edit("txtPostcode", page, 8);
    txtPhone = edit("txtPhone", page, 25);
    txtMobile = edit("txtMobile", page, 25);
    txtFax = edit("txtFax", page, 25);
    txtEmail = edit("txtEmail", page, 100);
    txtRegoNum = edit("txtRegoNum", page, 20);
    // Bound to the column FiscalMonth. It is editable, so a text that is not on the list can stand
    // in it, up to 10 characters.
    Combo1 = combo("Combo1", true, page);
    Combo1->lineEdit()->setMaxLength(10);
    details->addRow(QStringLiteral("Country"), cboCountry);
    details->addRow(QStringLiteral("Name"), txtTradingName);
    details->addRow(QStringLiteral("Street"), txtStreet);
    details->addRow(QStringLiteral("Suburb"), txtSuburb);
    details->addRow(QStringLiteral("Postal Code"), txtPostcode);
    details->addRow(QStringLiteral("Phone"), txtPhone);
    details->addRow(QStringLiteral("Mobile"), txtMobile);
    details->addRow(QStringLiteral("Fax"), txtFax);
    details->addRow(QStringLiteral("Email"), txtEmail);
    details->addRow(QStringLiteral("Gov Business #"), txtRegoNum);
    details->addRow(QStringLiteral("Fiscal Year Commencement Month"), Combo1);
    columns->addLayout(details, 1);

    auto* right = new QVBoxLayout;
    auto* taxes = group(QStringLiteral(" Tax Rates   "), page);
    auto* taxGrid = new QGridLayout(taxes);
    chkGST = check("chkGST", QStringLiteral("Government Tax System"), page);
    txtGovTaxName = edit("txtGovTaxName", page, 20);
    txtGovTaxName->setToolTip(QStringLiteral(" The name of the Tax eg GST"));
    // The name and percent boxes of a tax are shown only while its check box is ticked;
    // connectHandlers does this.
    txtGST = edit("txtGST", page);
    chkPST = check("chkPST", QStringLiteral("Other Tax System"), page);
    chkPST->setToolTip(QStringLiteral(" Other tax eg Sales Tax or Provincial Sales Tax"));
    txtOtherTaxName = edit("txtOtherTaxName", page, 20);
    txtOtherTaxName->setToolTip(QStringLiteral(" The name of the Tax eg PST or State Tax "));
    txtPST = edit("txtPST", page);
    auto* taxName = new QLabel(QStringLiteral("Tax Name"), page);
    auto* taxPercent = new QLabel(QStringLiteral("Tax Percent"), page);
    // A label with a buddy gives that box its name for screen readers. A label has only one buddy,
    // so the headings serve the first row.
    taxName->setBuddy(txtGovTaxName);
    taxPercent->setBuddy(txtGST);
    // The second row's boxes stand under the same headings: named apart in what is said of them.
    txtOtherTaxName->setAccessibleName(QStringLiteral("Other Tax Name"));
    txtPST->setAccessibleName(QStringLiteral("Other Tax Percent"));
    // Headings in row 0 and one tax in each row below; column 0 of the headings stays empty above
    // the check boxes. The headings stay in view when the boxes under them are hidden.
    taxGrid->addWidget(taxName, 0, 1);
    taxGrid->addWidget(taxPercent, 0, 2);
    taxGrid->addWidget(chkGST, 1, 0);
    taxGrid->addWidget(txtGovTaxName, 1, 1);
    taxGrid->addWidget(txtGST, 1, 2);
    taxGrid->addWidget(chkPST, 2, 0);
    taxGrid->addWidget(txtOtherTaxName, 2, 1);
    taxGrid->addWidget(txtPST, 2, 2);
    right->addWidget(taxes);

    auto* invoice = group(QStringLiteral(" Invoice Layout"), page);
    auto* invoiceForm = new QFormLayout(invoice);
    chkCashSys = check("chkCashSys", QStringLiteral("Cash Invoice System"), page);
    // Must be editable, because the handler replaces the default item with a plain number through
    // setEditText, which has no effect on a box that is not.
    cboStartPercent = combo("cboStartPercent", true, page);
    // Made without a button beside it; a double click opens the picture chooser.
    txtInvoiceLogo = edit("txtInvoiceLogo", page, 150);
    txtInvoiceHeading = edit("txtInvoiceHeading", page, 100);
    txtInvoiceTopMargin = edit("txtInvoiceTopMargin", page);
    chkPrintName = check("chkPrintName", QStringLiteral("Print Name"), page);
    chkPrintLines = check("chkPrintLines", QStringLiteral("Print Lines"), page);
    invoiceForm->addRow(chkCashSys);
    invoiceForm->addRow(QStringLiteral("Other Info Start %"), cboStartPercent);
    invoiceForm->addRow(QStringLiteral("Invoice Logo:"), txtInvoiceLogo);
    invoiceForm->addRow(QStringLiteral("Invoice Heading:"), txtInvoiceHeading);
    invoiceForm->addRow(QStringLiteral("Invoice Top Margin"), txtInvoiceTopMargin);
    invoiceForm->addRow(chkPrintName);
    invoiceForm->addRow(chkPrintLines);
    right->addWidget(invoice);
    cmdInfo = named(new QPushButton(QStringLiteral("Info"), page), "cmdInfo");
    cmdInfo->setToolTip(QStringLiteral(" Displays or Closes Information "));
    // The alignment keeps the button at its natural width on the right instead of stretching it
    // over the column.
    right->addWidget(cmdInfo, 0, Qt::AlignRight);
    right->addStretch();
    // Added with the same stretch as the details, so both halves share the width equally.
    columns->addLayout(right, 1);
    return page;
}

} // namespace startup
