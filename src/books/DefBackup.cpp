/*
 * Describes the backup register as a book definition: its table, its controls with their fields
 * and captions, its drop-down list and its layout. Control places are looked up by name in the
 * design rectangles, and the layout pass moves them by those names, so a name must be spelt alike
 * in both places. The definition is built on the first request and shared from then on.
 */
#include "books/DefBackup.h"

#include "books/BackupLayout.h"
#include "books/DefParts.h"

namespace books {

namespace {

using namespace parts;

BookDef makeBackup()
{
    BookDef d;
    d.code = QStringLiteral("F");
    d.formName = QStringLiteral("frmBackup");
    d.caption = QStringLiteral("FILE BACKUP");
    d.file = data::DatabaseFile::Main;
    d.table = QStringLiteral("FILEBACKUP");
    d.recordSource = QStringLiteral("SELECT * FROM [FILEBACKUP] ORDER BY [Filename]");
    d.designColour = 0xC8FF00; // the ramp's top colour, behind the controls
    d.stampUserName = true;
    d.newRowBlankFields = {QStringLiteral("FILENAME")};
    d.newRowFocus = QStringLiteral("-"); // New leaves the focus where it is
    // The rectangles below were drawn for this client size, so the two have to change together.
    d.designClient = backupDesignClient();

    const LayoutRects design = backupDesignRects();
    // The design places are floating-point numbers; a control definition takes them rounded.
    const auto at = [&design](const char* name) { return design.get(QLatin1String(name)).rounded(); };
    // Appends one control, so the calls below fix the order of the controls in the definition. An
    // empty field leaves a control unbound, as with the buttons and plain captions.
    const auto add = [&d, &at](ControlKind kind, const char* name, const char* field, const QString& caption = {},
                               const QString& tip = {}) {
        ControlDef c{QLatin1String(name), kind, QLatin1String(field), {}, at(name)};
        c.caption = caption;
        c.toolTip = tip;
        d.controls << c;
    };
    const QString dateTip = QStringLiteral("Applicable Date");
    add(ControlKind::Button, "panPath(0)", "", QStringLiteral("Filename"),
        QStringLiteral(" Search for a File to Backup "));
    add(ControlKind::Line, "txtFilename", "FILENAME");
    add(ControlKind::Line, "txtFileDate", "FILEDATE", {}, dateTip);
    add(ControlKind::Line, "txtBackupDate", "LASTBACKUPDATE", {}, dateTip);
    add(ControlKind::Button, "cmdBackupDate", "", QStringLiteral("..."), QStringLiteral("Display Calendar"));
    add(ControlKind::Label, "lblLastBackupDate", "");
    add(ControlKind::Combo, "cboDays", "BACKUPAFTERDAYS");
    // Unlike the plain captions this label is bound to a field, so it shows a value of the record.
    add(ControlKind::Label, "lblVariation", "DAYS");
    add(ControlKind::Button, "panPath(1)", "", QStringLiteral("Backup Software"),
        QStringLiteral(" Search for the Backup Software "));
    add(ControlKind::Combo, "cboSoftware", "SOFTWARE");
    add(ControlKind::Button, "cmdRun", "", QStringLiteral("Run"));
    add(ControlKind::Label, "panCopy", "", QStringLiteral("Backup the above Filename to the following Folder"));
    add(ControlKind::Line, "txtFileCopy", "FILECOPY");
    add(ControlKind::Button, "cmdFileCopy", "", QStringLiteral("Copy"),
        QStringLiteral("Copy the selected file to another folder for Backup Purposes "));
    add(ControlKind::Button, "Drive1", "", QStringLiteral("Choose a Folder..."),
        QStringLiteral(" Choose the folder to copy to "));
    add(ControlKind::Holder, "Dir1", "");
    add(ControlKind::Label, "Label1(2)", "", QStringLiteral("File Date"));
    add(ControlKind::Label, "Label1(4)", "", QStringLiteral("Last Backup Date"));
    add(ControlKind::Label, "Label1(1)", "", QStringLiteral("Backup Reminder in Days"));
    add(ControlKind::Label, "Label1(3)", "", QStringLiteral("Days since last backup"));
    add(ControlKind::Button, "cmdInfo", "", QStringLiteral("Info"), QStringLiteral(" Displays or Closes Information "));
    add(ControlKind::Button, "cmdUpdate", "", QStringLiteral("Save"));
    add(ControlKind::Button, "cmdDelete", "", QStringLiteral("Delete"));
    add(ControlKind::Button, "cmdNew", "", QStringLiteral("New"));
    // Built by its own helper because add has no way to make a control hidden.
    d.controls << hiddenLabel(QStringLiteral("lblIDNum"), QStringLiteral("ID"), {}, at("lblIDNum"));
    // Built by hand rather than through add, as its name is needed again for the layout's
    // navigator entry.
    ControlDef nav{QStringLiteral("dtaBackupData"), ControlKind::Navigator, {}, {}, at("dtaBackupData")};
    nav.caption = QStringLiteral("<Previous ----- Next>");
    d.controls << nav;
    // Offers the software values already stored in the table.
    d.lists = {{QStringLiteral("cboSoftware"), QStringLiteral("SOFTWARE"), false}};
    d.layout.navigator = nav.name;
    // Captures nothing: the function is kept in the definition and runs after the locals here are
    // gone, so it must not refer to design or at.
    d.pageContent = [](const BookDef&, double w, double h, LayoutRects& r) { layOutBackup(w, h, r); };
    return d;
}

} // namespace

const BookDef& backupBook()
{
    // A function-local static is built once, and the reference handed out stays valid until the
    // program ends.
    static const BookDef kBook = makeBackup();
    return kBook;
}

} // namespace books
