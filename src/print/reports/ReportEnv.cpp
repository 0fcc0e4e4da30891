/*
 * Resolves the settings a list report runs with and supplies the small helpers the reports share.
 * An override in the ReportEnv wins, and a missing one falls back to the program's own object,
 * looked up at each call. Rows come through openReportRows, and their fields become printable text
 * through fieldText, which hands date-times to dateTimeText.
 */
#include "print/reports/ReportEnv.h"

#include "data/Globals.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"
#include "print/PrintFacade.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>

namespace printing {

ReportEnv& defaultReportEnv()
{
    static ReportEnv env;
    return env;
}

PrintFacade& facadeOf(const ReportEnv& env)
{
    return env.facade ? *env.facade : printFacade();
}

data::AppGlobals& globalsOf(const ReportEnv& env)
{
    return env.globals ? *env.globals : data::appGlobals();
}

bool printerReady(const ReportEnv& env)
{
    // A probe in the environment decides alone; the page width is taken from the facade only when
    // there is none.
    if (env.probe)
        return PrinterIsReady(*env.probe);
    // Without an installed printer the facade prints to a PDF file, so the reports still preview and save.
    return PrinterIsReady(
        {.installed = [] { return true; }, .pageWidth = [&env] { return facadeOf(env).GetPrintScaleWidth(); }});
}

WaitPointer::~WaitPointer()
{
    // Qt keeps override cursors on a stack, so only a pointer that was pushed here may be popped.
    if (m_shown && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

void WaitPointer::show()
{
    if (m_shown || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_shown = true;
}

std::optional<ReportRows> openReportRows(const DbAccess& access, const QString& sql, const QVariantList& params)
{
    const auto fail = [&](const dao::Error& error) -> std::optional<ReportRows> {
        dialogs::message(QStringLiteral("The report cannot read %1:\r\n%2")
                             .arg(QFileInfo(access.path).fileName(), error.description),
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return std::nullopt;
    };
    dao::Result<dao::Database> db =
        dao::Engine::instance().openDatabase(access.path, access.exclusive, false, access.connect);
    if (!db)
        return fail(db.error());
    dao::Result<dao::Recordset> rows = db->openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rows)
        return fail(rows.error());
    // The database is moved out together with its recordset, so the caller holds both for as long
    // as it reads rows.
    return ReportRows{std::move(*db), std::move(*rows)};
}

QString fieldText(const dao::Recordset& rows, const char* name)
{
    const QVariant value = rows.get(name);
    if (value.isNull())
        return {};
    // QVariant would write a Bool in lower case, so the VB spelling is given here.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (value.typeId() == QMetaType::QDateTime)
        return dateTimeText(value);
    return value.toString();
}

QString leftText(const QString& text, int n)
{
    // A text shorter than n comes back whole, without padding.
    return text.left(n);
}

double leadingNumber(const QString& text)
{
    return vb::Val(text);
}

QString dateTimeText(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return vb::Format(value.toDateTime(), u"General Date");
    return value.toString();
}

void noRecordsMessage()
{
    dialogs::message(QStringLiteral("No Records Applicable for this Report"), dialogs::Buttons::OK);
}

} // namespace printing
