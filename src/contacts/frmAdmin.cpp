/*
 * Builds the administration window and runs its maintenance tools over the databases. The
 * constructor creates the controls, enters them by name in m_controls and ends with
 * LoadAdminSettings, which fills them through those names. The tool handlers pass their work to
 * runTool as a function returning a status; it runs the tool at once, keeps the cards of linked
 * contacts in step and reports a failure. The settings pass between the controls, the program's
 * globals and the settings file, and are saved when the dialog closes and before a birthday
 * transfer.
 */
#include "contacts/frmAdmin.h"

#include "common/CardsOnDelete.h"
#include "common/ClickableLabel.h"
#include "common/LinkedCards.h"
#include "common/NameCase.h"
#include "common/ProgressWindow.h"
#include "common/RecordForms.h"
#include "common/SettingsFile.h"
#include "common/UnreadableFile.h"
#include "contacts/ContactMaintenance.h"
#include "contacts/PictureRecords.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/PictureFile.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <optional>

namespace contacts {

namespace {

// Restores the cursor and the window however the run ends.
class BusyWindow
{
public:
    // The window is disabled so that no second tool can be started from it while one is running.
    explicit BusyWindow(QWidget& window) : m_window(window)
    {
        m_window.setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Qt keeps override cursors on a stack, so the one set in the constructor needs exactly one
    // restore.
    ~BusyWindow()
    {
        QApplication::restoreOverrideCursor();
        m_window.setEnabled(true);
    }
    // A copy would restore the cursor a second time and enable the window too early.
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

private:
    QWidget& m_window;
};

// Anything but a plain Yes counts as a refusal.
bool confirmed(const QString& question, dialogs::Icon icon)
{
    return dialogs::message(question, dialogs::Buttons::YesNo | icon) == dialogs::Answer::Yes;
}

} // namespace

frmAdmin::frmAdmin(QWidget* parent, common::BusyProgress* progress) : PictureDialog(parent), m_progress(progress)
{
    setObjectName(QStringLiteral("frmAdmin"));
    setWindowTitle(QStringLiteral("Zeltoplan - Administration"));
    // The object name is also the key by which the control is found later, so it must be unique in
    // this window. The result is a plain QWidget pointer, which is why the callers keep their own
    // typed one.
    const auto add = [this](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        m_controls.insert(w->objectName(), w);
        return w;
    };
    const auto button = [this, &add](const char* name, const char* caption, const char* tip,
                                     std::function<void()> click) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        add(b, name);
        // An empty tip text leaves the button without a tooltip; it must be "" and not null,
        // because its first character is read.
        if (*tip)
            b->setToolTip(QString::fromUtf8(tip));
        // With this window as the context object, the connection ends when the window is
        // destroyed.
        connect(b, &QPushButton::clicked, this, std::move(click));
        return b;
    };

    // The panels are opaque so their texts read over the main window's picture, which shows around them.
    const auto panel = [this, &add](const char* name) {
        auto* frame = new QFrame(this);
        add(frame, name);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setAutoFillBackground(true);
        return frame;
    };
    const auto picture = [this, &add](const char* name, const char* file) {
        auto* image = new QLabel(this);
        add(image, name);
        // A null image becomes a null pixmap, which leaves the label blank.
        image->setPixmap(QPixmap::fromImage(platform::readPicture(platform::appHomeFile(QLatin1String(file)))));
        image->setAlignment(Qt::AlignTop);
        return image;
    };
    const auto heading = [&add](int index, const QString& text, QWidget* owner) {
        auto* label = new common::ClickableLabel(text, owner);
        // Builds "lblTitle0", "lblTitle1" and so on, the names the colour loop at the end of the
        // constructor relies on. The temporary byte array lives until the call returns, long
        // enough for add to copy the name.
        add(label, QStringLiteral("lblTitle%1").arg(index).toLatin1().constData());
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        return label;
    };

    auto* top = new QVBoxLayout(this);

    // Header: what the window is for and the reminder to back up.
    auto* header = panel("panInfo1");
    auto* hl = new QHBoxLayout(header);
    hl->addWidget(picture("Image1", "IDEA.BMP"));
    auto* texts = new QVBoxLayout;
    auto* intro = new QLabel(QStringLiteral("This Administration section is used to perform the various tasks "
                                            "required to fine tune your Zeltoplan databases."),
                             header);
    intro->setWordWrap(true);
    add(intro, "SSPanel2");
    texts->addWidget(intro);
    auto* notes = new QLabel(QStringLiteral("Remember to backup your entire Zeltoplan folder which will include all "
                                            "of your databases, pictures and settings. Use your CD or DVD burner to "
                                            "do this. If you have a hard drive failure then you can easily just copy "
                                            "and paste it all back...."),
                             header);
    notes->setWordWrap(true);
    add(notes, "panInfo");
    texts->addWidget(notes);
    hl->addLayout(texts, 1);
    hl->addWidget(picture("Image2", "NOTE.BMP"));
    top->addWidget(header);

    // Admin and Help stand side by side above the lower panel.
    auto* row = new QHBoxLayout;
    row->setSpacing(platform::twipsToPixels(20));
    row->addStretch(1);
    auto* adminButton = button("cmdAdmin", "Admin", "", [this] { openAccountsTables(); });
    adminButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    row->addWidget(adminButton);
    auto* help = button("cmdHelp", "Help", "", [this] {
        dialogs::message(QStringLiteral("Unable to display Help Contents. There is no Help associated with this "
                                        "project."),
                         dialogs::Icon::Information, windowTitle());
    });
    help->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    row->addWidget(help);
    top->addLayout(row);

    auto* lower = panel("panInfo2");
    auto* ll = new QVBoxLayout(lower);
    top->addWidget(lower, 1);

    // Settings.
    auto* sg = new QGridLayout;
    auto* upper = new QCheckBox(lower);
    add(upper, "chkUpper");
    upper->setToolTip(QStringLiteral(" Tick if you wish to display the last/surnames in contacts or Movie, Book and "
                                     "Music titles etc in uppercase "));
    // Listens to clicked and not to toggled, so setting the box from code in LoadAdminSettings
    // does not write the global back. A click changes the global at once; the settings file
    // follows when the settings are saved.
    connect(upper, &QCheckBox::clicked, this, [upper] { data::appGlobals().ContactsUpperCase = upper->isChecked(); });
    auto* upperText =
        heading(0, QStringLiteral("Use Upper Case for Contact's Surname/Last Name and Other Feature Lists "), lower);
    upperText->setWordWrap(true);
    upperText->setToolTip(upper->toolTip());
    // The heading is the box's caption: a click on it ticks the box too.
    connect(upperText, &common::ClickableLabel::clicked, upper, &QCheckBox::click);
    auto* upperRow = new QHBoxLayout;
    upperRow->addWidget(upper);
    upperRow->addWidget(upperText, 1);
    sg->addLayout(upperRow, 0, 0, 1, 3);
    sg->addWidget(heading(1, QStringLiteral("Import Format to be used"), lower), 1, 0, 1, 2);
    auto* format = new QComboBox(lower);
    add(format, "cboBirthdayformat");
    // Being editable, the box can show a stored format that is not in its list, and it accepts
    // typed text as well.
    format->setEditable(true);
    format->addItems({QStringLiteral("LASTNAME, FIRSTNAME/S"), QString::fromLatin1(kFirstNamesFirst)});
    format->setToolTip(QStringLiteral(" Select how you would like the Birthday names transferred to the Events "
                                      "Reminder section "));
    sg->addWidget(format, 1, 2);
    auto* tuneCaption = new QLabel(QStringLiteral("Date of Last Tune"), lower);
    add(tuneCaption, "Label12");
    sg->addWidget(tuneCaption, 2, 0, 1, 2);
    auto* tune = new QLabel(lower);
    add(tune, "lblTune");
    tune->setToolTip(QStringLiteral(" The last date that the databases were automatically tuned "));
    sg->addWidget(tune, 2, 2);
    sg->setColumnStretch(2, 1);
    ll->addLayout(sg);

    // Category delete.
    ll->addWidget(heading(2, QStringLiteral("Category"), lower));
    auto* cg = new QHBoxLayout;
    auto* category = new QComboBox(lower);
    add(category, "cboCategory");
    cg->addWidget(category, 1);
    auto* del = button("cmdDeleteCategory", "Delete Selected Contacts Category ", "", [this] { deleteCategory(); });
    // Stays disabled until the user picks an entry: activated is sent for a user's choice, not
    // when code fills the list or changes the index. The handler still checks the text itself.
    del->setEnabled(false);
    connect(category, &QComboBox::activated, this, [del, category] {
        if (!category->currentText().isEmpty())
            del->setEnabled(true);
    });
    cg->addWidget(del);
    ll->addLayout(cg);

    // Records from pictures.
    ll->addWidget(heading(3, QStringLiteral("Feature"), lower));
    auto* fg = new QHBoxLayout;
    auto* feature = new QComboBox(lower);
    add(feature, "cboFeature");
    feature->addItems(
        {QStringLiteral("Books"), QStringLiteral("Inventory"), QStringLiteral("Movies"), QStringLiteral("Music")});
    // Adding items selects the first one, so the selection is cleared to make the user choose a
    // feature before the button is enabled.
    feature->setCurrentIndex(-1);
    fg->addWidget(feature, 1);
    auto* create = button("cmdCreateNew", "Create New Records from Pictures ",
                          " This feature will allow you to select a category and create new records from the pictures "
                          "located in the respective folder ",
                          [this] { createFromPictures(); });
    create->setEnabled(false);
    connect(feature, &QComboBox::activated, this, [create, feature] {
        if (!feature->currentText().isEmpty())
            create->setEnabled(true);
    });
    fg->addWidget(create);
    ll->addLayout(fg);

    // Tools.
    auto* tg = new QGridLayout;
    tg->addWidget(button("cmdBirthdays", "Transfer all entered Birthdays from Contacts to Events",
                         " This button will transfer every birthday recorded in the Contacts section to the Events "
                         "Birthday section. Change the import format in Setup ",
                         [this] { transferBirthdays(); }),
                  0, 0, 1, 2);
    tg->addWidget(button("cmdUpper", "Upper", " Converts Feature Lists to Upper Case ", [this] { convertCase(true); }),
                  1, 0);
    tg->addWidget(button("cmdLower", "Lower", " Converts Feature Lists to Lower Case ", [this] { convertCase(false); }),
                  1, 1);
    tg->addWidget(button("cmdContactsAdmin", "Contacts Repair Utility",
                         " This button will repair any contact record with problems ", [this] { repairContacts(); }),
                  2, 0, 1, 2);
    auto* duplicates = button("cmdRemoveDuplicates", "Remove Duplicate Outlook imported Contacts",
                              " Click to Remove those contacts who have been duplicated as a result of importing from "
                              "Outlook ",
                              [this] { removeDuplicates(); });
    // Hidden to begin with; LoadAdminSettings shows it when Outlook is in use.
    duplicates->hide();
    tg->addWidget(duplicates, 3, 0, 1, 2);
    tg->addWidget(button("cmdUpdate", "Contact Conversion Utility",
                         " This button will transfer your old Contacts data to the new database ",
                         [this] { convertOldPhoneList(); }),
                  4, 0, 1, 2);
    ll->addLayout(tg);
    ll->addStretch(1);

    // The headings of the settings and the category take the screen's text colour; "Feature" keeps its own.
    const std::optional<std::int16_t> colour =
        vb::CInt(vb::Val(common::ReadIniSetting(data::appGlobals().IniPath, QStringLiteral("Settings"),
                                                QStringLiteral("ScreenFontColour"), QStringLiteral("0"))));
    // Only 0 to 15 are taken as palette entries; with any other number, or none, the headings keep
    // their usual colour. A setting that is not there reads as "0" and so selects entry 0.
    if (colour && *colour >= 0 && *colour < 16)
        for (int i = 0; i <= 2; ++i) {
            QWidget* label = control(QStringLiteral("lblTitle%1").arg(i));
            // The palette is copied, changed in its text colour alone and set back, so the other
            // colours of the label stay as they are.
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText,
                       common::ColourFromNumber(common::buttonTextPalette()[static_cast<std::size_t>(*colour)]));
            label->setPalette(p);
        }

    // Has to come last, because it looks up controls created all through the constructor.
    LoadAdminSettings();
}

// Puts the stored settings into the globals as well as the controls, so that the rest of the
// program and this window start from the same values.
void frmAdmin::LoadAdminSettings()
{
    data::AppGlobals& g = data::appGlobals();
    control<QPushButton>(QStringLiteral("cmdRemoveDuplicates"))->setVisible(g.UseOutlook);
    // The namespace is needed: the bare name would mean this method and not the function that
    // reads the file.
    const AdminSettings s = contacts::LoadAdminSettings(g.IniPath);
    control<QPushButton>(QStringLiteral("cmdUpdate"))->setVisible(s.phoneConversion);
    control<QLabel>(QStringLiteral("lblTune"))->setText(s.tuneDate);
    g.BirthdayFormat = s.birthdayFormat;
    // Shown in upper case like the list entries. A stored "Lastname, Firstname/s" appears as
    // "LASTNAME, FIRSTNAME/S" and is written back that way at the next save.
    control<QComboBox>(QStringLiteral("cboBirthdayformat"))->setCurrentText(s.birthdayFormat.toUpper());
    g.ContactsUpperCase = s.upperCase;
    control<QCheckBox>(QStringLiteral("chkUpper"))->setChecked(s.upperCase);
    auto* category = control<QComboBox>(QStringLiteral("cboCategory"));
    category->clear();
    // When the categories cannot be read, the list just stays empty.
    if (const auto categories = ContactCategoriesInUse(g.ContactsDBPath))
        category->addItems(*categories);
    // Undoes the automatic selection of the first item, so that no category stands ready for
    // deletion unless the user picked it.
    category->setCurrentIndex(-1);
}

// Reads the controls and not the globals, because a format typed or picked in the box reaches the
// global only here.
void frmAdmin::SaveAdminSettings()
{
    data::AppGlobals& g = data::appGlobals();
    const bool upper = control<QCheckBox>(QStringLiteral("chkUpper"))->isChecked();
    const QString format = control<QComboBox>(QStringLiteral("cboBirthdayformat"))->currentText();
    (void)contacts::SaveAdminSettings(g.IniPath, upper, format);
    g.ContactsUpperCase = upper;
    g.BirthdayFormat = format;
}

// Accepting, rejecting and closing a QDialog all end in done, so this one place covers every way
// out. m_saved keeps a repeated call from saving again; the save before a birthday transfer does
// not set it, so later changes are still saved on closing.
void frmAdmin::done(int result)
{
    if (!m_saved)
        SaveAdminSettings();
    m_saved = true;
    QDialog::done(result);
}

// Wraps a tool in the steps they all share: note the linked contacts, run the tool, bring the
// cards up to date, deal with contacts that are gone, and report a failure. Pass carriesCards for
// a tool that updates the cards itself, and showsProgress for one with its own progress window.
// The result is true only when the tool succeeded, so a caller can follow it with a success
// message.
bool frmAdmin::runTool(const QString& what, const std::function<dao::Status()>& tool, bool carriesCards,
                       bool showsProgress)
{
    const data::AppGlobals& g = data::appGlobals();
    dao::Status status;
    // Declared outside the block, with no contacts to compare yet, because its result is still
    // needed after the block has ended.
    common::CardsOnDelete gone = common::CardsOnDelete::goneSince(g.IniPath, g.ContactsDBPath, {});
    {
        // A tool with a progress window of its own is shown there; this window is greyed for the others.
        std::optional<BusyWindow> busy;
        // Lives only as long as the block, so the window is enabled and the cursor normal again
        // before the questions and messages below.
        if (!showsProgress)
            busy.emplace(*this);
        // Whatever a tool writes to a linked contact reaches its card, and a linked contact it deletes is dealt
        // with as the contacts window's Delete does, whichever tool it is.
        const common::LinkedRows before =
            carriesCards ? common::LinkedRows() : common::LinkedRows::take(g.IniPath, g.ContactsDBPath);
        // Taken before the run, since the contacts a tool deletes can only be told by comparing
        // with those linked beforehand.
        const QHash<qint64, QString> linked = common::CardsOnDelete::linkedContacts(g.ContactsDBPath);
        status = tool();
        // Done whatever the status says, so the steps for the cards do not depend on the tool
        // reporting success.
        before.carryChanged(g.IniPath, g.ContactsDBPath);
        gone = common::CardsOnDelete::goneSince(g.IniPath, g.ContactsDBPath, linked);
        // The deletions are noted before the user is asked about the cards, so they are already on
        // record while the question is open.
        gone.keepAsDeleted();
    }
    gone.ask();
    gone.removeChosen();
    // A cancelled run also arrives as an error status, but it was the user's choice, so it gets a
    // plain notice without an error description.
    if (!status.ok() && status.error().number == common::kRunCancelled)
        dialogs::message(what + QStringLiteral(" was cancelled; nothing was changed."),
                         dialogs::Buttons::OK | dialogs::Icon::Information);
    else if (!status.ok())
        dialogs::message(what + QStringLiteral(" did not finish; nothing was changed.\n") + status.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    // A book found damaged on the way (not always the contacts) is offered its repair, as its list offers it.
    if (!status.ok() && !status.error().file.isEmpty() && common::fileDamaged(status.error().file, status.error()))
        (void)common::tellUnreadableFile(status.error().file, status.error());
    return status.ok();
}

void frmAdmin::deleteCategory()
{
    const QString category = control<QComboBox>(QStringLiteral("cboCategory"))->currentText();
    if (category.trimmed().isEmpty())
        return;
    // The second question is asked only after a Yes to the first, because || stops at the first
    // refusal; both must be answered Yes.
    if (!confirmed(QStringLiteral("Are you sure you want to DELETE the \r\n\r\n") + category +
                       QStringLiteral(" Category\r\n\r\nand associated Contacts from your Contact Database?"),
                   dialogs::Icon::Critical) ||
        !confirmed(QStringLiteral("Are you positive?"), dialogs::Icon::Critical))
        return;
    // The cards of its linked contacts are noted as deleted before the rows go, as the contacts window's Delete
    // does, so a program stopped meanwhile leaves no card the import would offer back.
    const data::AppGlobals& g = data::appGlobals();
    // When this read fails, only the early note is skipped: runTool still compares the linked
    // contacts before and after the delete.
    if (const auto going = ContactsOfCategory(g.ContactsDBPath, category))
        common::CardsOnDelete::of(g.IniPath, g.ContactsDBPath, *going).keepAsDeleted();
    // The lambda may hold the local category by reference because runTool calls it before
    // returning.
    runTool(QStringLiteral("The category delete"),
            [&category] { return DeleteContactCategory(data::appGlobals().ContactsDBPath, category); });
}

void frmAdmin::convertCase(bool upper)
{
    data::AppGlobals& g = data::appGlobals();
    // Set before the run because the direction is not among the arguments given to
    // ConvertNameCase.
    g.ContactsUpperCase = upper;
    runTool(
        QStringLiteral("The name conversion"),
        [this, &g]() -> dao::Status {
            // The conversion rewrites five books table by table: each is copied first.
            for (const QString& path : {g.ContactsDBPath, g.MovieDBPath, g.BooksDBPath, g.MusicDBPath, g.DataPath}) {
                // A book with no path set has nothing to copy and is passed over.
                if (path.isEmpty())
                    continue;
                // The first copy that fails ends the tool before any name has been converted, and
                // runTool reports the error.
                if (dao::Status saved = BackUpBeside(path); !saved.ok())
                    return saved;
            }
            QString cardsNotice;
            // Declared outside the inner block so that the progress window is gone before the
            // notice about the cards appears, while the result is kept to return.
            dao::Status converted;
            {
                // The run says what it does and can be cancelled, all or nothing, as the contacts window's Case run.
                common::ProgressWindow progress(this, QStringLiteral("Changing the case of the names"));
                converted = common::ConvertNameCase(&progress, nullptr, &cardsNotice);
            }
            if (!cardsNotice.isEmpty())
                dialogs::message(cardsNotice, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
            return converted;
        },
        true,  // the conversion rewrites the linked contacts' cards itself, with their names or not at all
        true); // in its own progress window
}

void frmAdmin::transferBirthdays()
{
    if (!confirmed(QStringLiteral("This option will automatically transfer Birthdays from the contacts direct to the "
                                  "Events Reminder section. \r\nWARNING - It will overwrite existing data !\r\nIt "
                                  "will replace existing photos with those from the Contacts if the contact is the "
                                  "main contact otherwise it will be left blank !\r\nProceed?"),
                   dialogs::Icon::Question))
        return;
    // Brings the format now in the box into g.BirthdayFormat, which is read just below; otherwise
    // a change made since the window opened would not count.
    SaveAdminSettings();
    const data::AppGlobals& g = data::appGlobals();
    // Only the exact first-names-first text, blanks around it aside, selects that order. Every
    // other text, typed ones included, means last name first.
    const BirthdayNameOrder order = g.BirthdayFormat.trimmed() == QLatin1String(kFirstNamesFirst)
                                        ? BirthdayNameOrder::FirstNamesFirst
                                        : BirthdayNameOrder::LastNameFirst;
    // Filled by the tool through the pointer, and shown only after a success, since runTool has
    // already reported a failure.
    BirthdayTransferCount count;
    if (runTool(QStringLiteral("The birthday transfer"), [this, &g, order, &count] {
            return TransferBirthdays(g.ContactsDBPath, g.DataPath, order, m_progress, &count);
        }))
        dialogs::message(birthdayTransferText(count), dialogs::Buttons::OK | dialogs::Icon::Information);
}

void frmAdmin::repairContacts()
{
    if (!confirmed(QStringLiteral("This option will automatically repair any Contact records that may have been "
                                  "incompleted or corrupted. Proceed?"),
                   dialogs::Icon::Question))
        return;
    // The upper-case box writes to this global on each click, so a repair follows the tick as it
    // stands now, even before the settings are saved.
    const data::AppGlobals& g = data::appGlobals();
    runTool(QStringLiteral("The contact repair"),
            [this, &g] { return RepairContacts(g.ContactsDBPath, g.ContactsUpperCase, g.DateDisplay, m_progress); });
}

void frmAdmin::removeDuplicates()
{
    if (!confirmed(QStringLiteral("This option will automatically remove any duplicate entries created during an "
                                  "Outlook Import. Proceed?"),
                   dialogs::Icon::Question))
        return;
    // The contacts to go are not known beforehand, so unlike the category delete there is no early
    // note of their cards; runTool finds the linked ones missing afterwards.
    runTool(QStringLiteral("The duplicate removal"),
            [this] { return RemoveDuplicateContacts(data::appGlobals().ContactsDBPath, m_progress); });
}

void frmAdmin::createFromPictures()
{
    if (!confirmed(QStringLiteral("This option will automatically create new records for the selected Feature using "
                                  "any unallocated pictures in the respective picture folder\r\nProceed?"),
                   dialogs::Icon::Question))
        return;
    // The texts of the feature list double as the keys pictureFeature knows, so an entry added to
    // the list needs a matching case there.
    const std::optional<PictureFeature> feature =
        pictureFeature(control<QComboBox>(QStringLiteral("cboFeature"))->currentText(), platform::appHome());
    // With no known feature chosen the click ends here, before anything is copied or opened.
    if (!feature)
        return;
    runTool(QStringLiteral("Creating records from pictures"), [&feature]() -> dao::Status {
        const dao::Result<qint64> added = CreateRecordsFromPictures(*feature);
        // runTool takes a bare status, so the number of added records is dropped and only the
        // error is passed on.
        if (!added)
            return added.error();
        return {};
    });
}

void frmAdmin::convertOldPhoneList()
{
    auto* update = control<QPushButton>(QStringLiteral("cmdUpdate"));
    // Kept so that the button can get its own text back after the run, whether it succeeded or
    // not.
    const QString caption = update->text();
    update->setText(QStringLiteral("Converting Contacts Phase 1/2 ... Please wait"));
    bool converted = false;
    runTool(QStringLiteral("The contact conversion"), [this, &converted]() -> dao::Status {
        const data::AppGlobals& g = data::appGlobals();
        const dao::Result<PhoneConversion> done =
            ConvertOldPhoneList(g.ContactsDBPath, g.DataPath, g.IniPath, m_progress);
        if (!done)
            return done.error();
        // Reached only when the conversion returned a result, so a failed or cancelled run leaves
        // the flag false and the button visible.
        converted = true;
        return {};
    });
    // Offered once: a completed run hides the button, a failed one leaves it to try again.
    update->setText(caption);
    update->setVisible(!converted);
}

// The editor is looked up by its key when the button is clicked, so this window needs no direct
// tie to it. With no editor registered under that key, the click does nothing.
void frmAdmin::openAccountsTables()
{
    // The accounts' table editor, through the registry; it gives an empty chart its default accounts first.
    if (const common::RecordFormOpener* editor =
            common::RecordForms::instance().registered(QString::fromUtf16(common::kAccountsTableEditor))) {
        // Naming this window as the parent tells the editor which window it was opened from.
        common::RecordFormContext context;
        context.parent = this;
        (void)(*editor)(context, 0);
    }
}

} // namespace contacts
