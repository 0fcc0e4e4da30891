#pragma once

#include "platform/dao/Dao.h"
#include "print/PrintCells.h"
#include "print/ReportKit.h"

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

namespace data {
struct AppGlobals;
}

namespace printing {

class PrintFacade;

// What the list reports use of the program: the printer facade, the printer check, the page options and the
// process-wide values, and the few things the main window tells them. The program's defaults come from
// defaultReportEnv(); tests build their own.
struct ReportEnv
{
    PrintFacade* facade = nullptr;       // default: the program's facade
    std::optional<PrinterProbe> probe{}; // default: the facade's printer (a PDF file where none is installed)
    ReportPageOptions page{};
    data::AppGlobals* globals = nullptr; // default: the program's values
    // Captions of the main window's subject grid, column 0 first; empty when the grid cannot be asked.
    std::function<QStringList()> subjectCaptions{};
    // Whether the administrator password has been given in this run (the password and journal reports);
    // default the program's AdminAccessGranted.
    std::function<bool()> adminGranted{};
    // Row height of the main window's appointment grid, in twips.
    std::function<double()> appointmentRowTwips{};
    // Chooses the default month picture when a month has none: a number in [0, 1).
    std::function<double()> pictureDraw{};
};

// The program's environment; the start-up fills its hooks once.
[[nodiscard]] ReportEnv& defaultReportEnv();

// The pieces of an environment with its defaults filled in.
[[nodiscard]] PrintFacade& facadeOf(const ReportEnv& env);
[[nodiscard]] data::AppGlobals& globalsOf(const ReportEnv& env);
[[nodiscard]] bool printerReady(const ReportEnv& env);

// The wait pointer of one report: shown on first request, restored when the report ends.
class WaitPointer
{
public:
    WaitPointer() = default;
    ~WaitPointer();
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
    void show();

private:
    bool m_shown = false;
};

// How a report opens its database file.
struct DbAccess
{
    QString path;
    bool exclusive = false;
    QString connect{};
};

// A report's database and the rows of its one query, read whole.
struct ReportRows
{
    dao::Database db;
    dao::Recordset rows;
};

// Opens the file and runs the query. A file or query that fails shows one message naming the file and gives
// no rows, so no print job is started.
[[nodiscard]] std::optional<ReportRows> openReportRows(const DbAccess& access, const QString& sql,
                                                       const QVariantList& params = {});

// A field as text: Null gives the empty text.
[[nodiscard]] QString fieldText(const dao::Recordset& rows, const char* name);
// The first `n` characters.
[[nodiscard]] QString leftText(const QString& text, int n);
// A field's text read back as a number the way the reports do: the leading number, "." as decimal point.
[[nodiscard]] double leadingNumber(const QString& text);
// A date field as text in the short date form, with the time of day when it is not midnight; "" for none.
[[nodiscard]] QString dateTimeText(const QVariant& value);

// "No Records Applicable for this Report" with an OK button.
void noRecordsMessage();

} // namespace printing
