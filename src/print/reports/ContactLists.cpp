/*
 * Prints three lists from the contacts database: telephone numbers, Christmas cards and emergency
 * numbers. Each function builds a spec with a title, sizes, columns and two callbacks, and
 * runContactList runs it over the contacts whose flag for that list is set. The callbacks return
 * false for a contact without a usable name before any cell is printed. Cell numbers are positions
 * in the columns list, and the number given to separatorLines equals the count of columns.
 */
#include "data/Globals.h"
#include "platform/VbRuntime.h"
#include "print/reports/Reports.h"

namespace printing {

namespace {

// Last name, and ", " and the first name when there is one; a contact without a last name is listed by its
// company name.
QString contactName(const dao::Recordset& rows)
{
    QString name = fieldText(rows, "LASTNAME");
    // Blanks alone count as no last name, but a name that passes is returned as stored, not
    // trimmed.
    if (!vb::Trim(name).isEmpty()) {
        const QString first = fieldText(rows, "FIRSTNAME");
        if (!first.isEmpty())
            name += QStringLiteral(", ") + first;
        return name;
    }
    return fieldText(rows, "COMPANYNAME");
}

// The flag is a column name, which an SQL parameter cannot stand for, so it is written into the
// query text and must be a fixed name from the code; the value compared with it is bound. Contacts
// shown by their company name are still sorted by LASTNAME.
void runContactList(const ReportEnv& env, const char* flag, ListReportSpec& spec)
{
    runFrameReport(env, {globalsOf(env).ContactsDBPath},
                   QStringLiteral("SELECT * FROM [Contacts] WHERE [%1]=? ORDER BY [LASTNAME]").arg(QLatin1String(flag)),
                   {true}, spec);
}

} // namespace

void PrintPhoneList(const ReportEnv& env)
{
    ReportKit dateKit(facadeOf(env), env.page);
    ListReportSpec spec;
    spec.title = QStringLiteral("TELEPHONE NUMBERS as at ") + dateKit.todayText();
    // Orientation and column size are not set here, so this list takes the defaults of
    // ListReportSpec.
    spec.titleSize = 10;
    spec.rowLimit = 54;
    spec.columns = {{QStringLiteral("SURNAME/BUSINESS NAME"), 1},
                    {QStringLiteral("HOME"), 32},
                    {QStringLiteral("WORK"), 49},
                    {QStringLiteral("FAX"), 66},
                    {QStringLiteral("MOBILE/CELL"), 83}};
    spec.printRow = [](ListFrame& f, const dao::Recordset& r) {
        // LASTNAME decides whether the contact is listed, while the cell shows SORTNAME.
        if (vb::Trim(fieldText(r, "LASTNAME")).isEmpty())
            return false;
        f.cell(0, leftText(fieldText(r, "SORTNAME"), 36), false);
        f.cell(1, fieldText(r, "HOMETELEPHONENUMBER"), false);
        f.cell(2, fieldText(r, "BUSINESSTELEPHONENUMBER"), false);
        f.cell(3, fieldText(r, "HOMEFAXNUMBER"), false);
        f.cell(4, fieldText(r, "MOBILETELEPHONENUMBER"), true);
        return true;
    };
    spec.columnLines = [](const ListFrame& f) { return separatorLines(f, f.w(), 5); };
    runContactList(env, "PRINT", spec);
}

void PrintChristmasCardList(const ReportEnv& env)
{
    ReportKit dateKit(facadeOf(env), env.page);
    ListReportSpec spec;
    spec.title = QStringLiteral("CHRISTMAS CARD LIST as at ") + dateKit.todayText();
    spec.orientation = 2;
    spec.titleSize = 8;
    spec.columnSize = 7;
    spec.rowLimit = 27;
    spec.columns = {{QStringLiteral("NAME"), 1}, {QStringLiteral("ADDRESS"), 50}};
    spec.printRow = [](ListFrame& f, const dao::Recordset& r) {
        const QString name = contactName(r);
        if (vb::Trim(name).isEmpty())
            return false;
        f.cell(0, name, false);
        // The blanks are put in even around empty fields: an address without a state has two
        // blanks between city and postal code.
        const QString blank = QStringLiteral(" ");
        f.cell(1,
               fieldText(r, "MAILINGADDRESSSTREET") + blank + fieldText(r, "MAILINGADDRESSCITY") + blank +
                   fieldText(r, "MAILINGADDRESSSTATE") + blank + fieldText(r, "MAILINGADDRESSPOSTALCODE") + blank +
                   fieldText(r, "MAILINGADDRESSCOUNTRY"),
               true);
        return true;
    };
    spec.columnLines = [](const ListFrame& f) { return separatorLines(f, f.w() - 10, 2); };
    runContactList(env, "ChristmasCard", spec);
}

void PrintEmergencyList(const ReportEnv& env)
{
    ReportKit dateKit(facadeOf(env), env.page);
    ListReportSpec spec;
    spec.title = QStringLiteral("EMERGENCY PHONE NUMBERS as at ") + dateKit.todayText();
    spec.titleSize = 12;
    spec.columnSize = 12;
    spec.rowLimit = 47;
    spec.columns = {{QStringLiteral("NAME"), 1}, {QStringLiteral("NUMBER"), 75}};
    spec.printRow = [](ListFrame& f, const dao::Recordset& r) {
        const QString name = contactName(r);
        if (vb::Trim(name).isEmpty())
            return false;
        f.cell(0, name, false);
        // The first number that is not blank wins, in the order home, business, mobile. A contact
        // with only a mobile number shows that one; a contact with none keeps its row, with the
        // number left blank.
        QString number = fieldText(r, "HOMETELEPHONENUMBER");
        if (vb::Trim(number).isEmpty())
            number = fieldText(r, "BUSINESSTELEPHONENUMBER");
        if (vb::Trim(number).isEmpty())
            number = fieldText(r, "MOBILETELEPHONENUMBER");
        f.cell(1, number, true);
        return true;
    };
    spec.columnLines = [](const ListFrame& f) { return separatorLines(f, f.w() - 10, 2); };
    runContactList(env, "Emergency", spec);
}

} // namespace printing
