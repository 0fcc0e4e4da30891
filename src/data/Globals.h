#pragma once

#include "data/DatabaseRegister.h"
#include "data/SchemaTables.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace data {

// A SELECT of SQLite's dialect with its `?` parameters in order: every value reaches the engine bound.
struct SqlQuery
{
    QString sql;
    QVariantList params;

    [[nodiscard]] bool isEmpty() const { return sql.isEmpty(); }
    bool operator==(const SqlQuery&) const = default;
};

// A truth value worked out when first read, by a probe that may be slow (a print server's answer); assigning
// a value sets it outright.
class LazyFlag
{
public:
    void setProbe(std::function<bool()> probe)
    {
        m_probe = std::move(probe);
        m_value.reset();
    }
    LazyFlag& operator=(bool value)
    {
        m_value = value;
        return *this;
    }
    operator bool() const // NOLINT(google-explicit-constructor): read as the plain flag it stands for
    {
        if (!m_value)
            m_value = m_probe ? m_probe() : false;
        return *m_value;
    }
    // The value when it is had without running the probe: set, asked already, or (with no probe) false.
    [[nodiscard]] std::optional<bool> known() const
    {
        if (!m_value && !m_probe)
            return false;
        return m_value;
    }

private:
    std::function<bool()> m_probe;
    mutable std::optional<bool> m_value;
};

// The values the start-up fills once and every window then reads. Kept in one place so that nothing else
// holds process-wide state; later start-up steps add their values here.
struct AppGlobals
{
    // Full paths of the thirteen database files, named like their settings keys.
    QString DataPath; // ZELTO.MDB
    QString ContactsDBPath;
    QString GardenDBPath;
    QString MovieDBPath;
    QString MusicDBPath;
    QString BooksDBPath;
    QString NotesDBPath;
    QString HowToDBPath;
    QString RecipeDBPath;
    QString SportsDBPath;
    QString AccountsDBPath;
    QString DataPDBPath; // password vault
    QString DataJDBPath; // journal

    // Password of the two password files (vault and journal): the setting DatabasePassword, else the
    // built-in default.
    QString DatabasePassword = QString::fromLatin1(kDefaultDatabasePassword);

    // The user's date display format from the settings; may be empty.
    QString DateDisplay;

    // Date patterns by the locale's order of day and month; empty until the start-up sets them.
    QString ShortDateFormat;
    QString LongDateFormat;
    QString DateTimeFormat;

    // The settings file of the program folder; every settings call of Zeltoplan passes it.
    QString IniPath;
    // The record book the user works on ("K" books, "P" contacts, "MV" vehicles, ...); case matters.
    QString SectionCode;
    // Setting ContactsUpperCase: names and titles in capitals when true, else as ProperCaseName gives them.
    bool ContactsUpperCase = true;
    // Setting DefaultColour: the entry fields' colour as the decimal text of a colour number.
    QString DefaultFieldColour = QStringLiteral("16777215");
    // The user's alert sound (setting SoundFile); empty when the file does not exist.
    QString SoundFile;

    // Setup row of ZELTO.MDB: the mail server, as the settings dialog last saved it.
    QString MailServer;
    // Setting EditColour: the colour of the entry field that has the focus.
    QString EditFieldColour = QStringLiteral("65535");
    // The start-up window's background as a colour number: the desktop's button face, the default of the
    // colour settings.
    QString DefaultBackColour = QStringLiteral("-2147483633");
    // Whether a printer can be used; asked of the system once, when first read (start-up sets the probe).
    LazyFlag PrinterPresent;
    // The switches of section Features, in their key order (Passwords, Backup, ... Accounts); all off until
    // the main window reads them.
    std::array<bool, 25> FeatureFlags{};
    // The mail client of the settings is exactly "Outlook"; once set it stays on for the run.
    bool UseOutlook = false;

    // ---- The main window's settings, loaded when it starts; the settings dialog updates them ----
    QString UserName = QStringLiteral("User");  // stamped into new rows; never empty
    QString EmailName = QStringLiteral("User"); // sender name of automatic mail
    QString NumberFormat = QStringLiteral("######0.00");
    QString BirthdayFormat = QStringLiteral("Lastname, Firstname/s");
    // First day of the diary's weeks, Sunday 1 to Saturday 7 (the setting stores Sunday as 0).
    int WeekStartDay = 1;
    std::int16_t AWarningBefore = 3; // minutes before an appointment that its reminder starts
    std::int16_t AWarningAfter = 1;  // minutes after its time that the reminder still shows
    bool AppointmentWarning = true;
    bool AutoEmail = false;
    bool Zeltoquiet = true; // start the pop-up closer when the main window closes
    bool Network = true;    // messages between users are checked
    bool Tips = true;
    bool PlaySound = false;
    std::int16_t DeleteAfterDays = 0;  // Setup row of ZELTO.MDB
    std::int16_t BackupAfterDays = 14; // Setup row; 0 there means 14
    QString SubjectListQuery;

    // ---- The diary period shown by the main window's due lists ----
    // First and last day as date texts; both empty for all records.
    QString PeriodStart;
    QString PeriodEnd;
    // The rows of each due table in the period; empty until a period is first chosen.
    SqlQuery AppointmentsQuery;
    SqlQuery BillsQuery;
    SqlQuery EventsQuery;
    // The first and last day those queries select, whatever PeriodStart and PeriodEnd say later (the start sets both
    // to today while the lists keep their period); invalid for all records.
    QDate QueriedStart;
    QDate QueriedEnd;
    // The period's reference date.
    std::int16_t PeriodYear = 0;
    std::int16_t PeriodMonth = 0;
    std::int16_t PeriodDay = 0;

    // The appointment the reminder panel describes; 0 for none.
    double ReminderAppointmentID = 0;
    // Which field the date picker fills: "A", "B", "E" the date cells of the three due grids.
    QString DateRequestCode;
    // The mode letter of the editing window about to open: "A", "B", "E" the diary editor, else the first letter
    // of the record book's code ("N" notes, "J" journal, "M" vehicles, ...). Set by the openers before it loads.
    QString EditMode;
    // The ID of the row the last editing window showed; 0 for none. The record-book grid stands on it afterwards.
    qint64 CurrentRecordID = 0;

    // ---- The record-book browser ----
    // The category shown before a tool window (Calculator, Income, ...) took over; shown again when it closes.
    QString LastCategory;
    // The admin password was given in this run: the Passwords and Journal books may be shown.
    bool AdminAccessGranted = false;
    // The query the record-book grid is bound to, by book code ("P", "K", "MV", ...).
    std::map<QString, SqlQuery> BookQuery;
    // The file a record form and the file and picture picker hand each other: the record's file before the
    // picker opens, the chosen one after it closed.
    QString FilePickerPath;
    // The size (twips) in which the last picture was painted by the fitting of a picture to its box.
    float FittedPictureWidth = 0;
    float FittedPictureHeight = 0;

    [[nodiscard]] QString& databasePath(DatabaseFile file);
    [[nodiscard]] const QString& databasePath(DatabaseFile file) const;
};

// The program's one set of these values.
[[nodiscard]] AppGlobals& appGlobals();

} // namespace data
