/*
 * Opens the record editor and the messages window from elsewhere in the program and reports which
 * row was showing when they closed. Both paths set the global edit mode first, discard any loaded
 * instance of the form, place the new one on its row and block until it closes. The last ID is
 * picked up before or after closing, but always ahead of unloading the form.
 */
#include "diary/DiaryOpeners.h"

#include "common/FormRegistry.h"
#include "data/basDatabase.h"
#include "diary/frmMessage.h"
#include "diary/frmRecord.h"

namespace diary {

data::SqlQuery wholeTableQuery(const QString& mode)
{
    if (mode == u"A")
        return {QStringLiteral("select * from [APPOINTMENTS] ORDER BY [DATE],") + data::appTimeOrder() +
                    QStringLiteral(",[APPOINTMENT]"),
                {}};
    if (mode == u"B")
        return {QStringLiteral("select * from [BILLS] ORDER BY [DATE],[BILL],[AMOUNT]"), {}};
    if (mode == u"E")
        return {QStringLiteral("select * from [EVENTS] ORDER BY [DATE],[DATETO],[SUBJECT],[EVENT]"), {}};
    // Any other mode yields an empty query with no SQL text.
    return {};
}

frmRecord& prepareEditor(const QString& mode, const data::SqlQuery& periodQuery, qint64 id)
{
    data::AppGlobals& g = data::appGlobals();
    g.SectionCode = mode;
    g.EditMode = mode;
    common::unloadForm<frmRecord>();
    frmRecord& form = common::defaultInstance<frmRecord>();
    const QString table = form.tableName();
    form.dtaData.setRecordSource(periodQuery, table, QStringLiteral("ID"));
    if (id == 0) {
        // Replaces the period query set just above.
        form.dtaData.setRecordSource(wholeTableQuery(mode), table, QStringLiteral("ID"));
        form.AddNewRecord(QString());
    } else {
        (void)form.dtaData.refresh();
        form.dtaData.moveToKey(id);
    }
    return form;
}

qint64 runEditor(const QString& mode, const data::SqlQuery& periodQuery, qint64 id)
{
    frmRecord& form = prepareEditor(mode, periodQuery, id);
    // A host that supplies showModal takes over the display; without one the form runs its own
    // modal loop.
    if (const DiaryHost& host = diaryHost(); host.showModal)
        host.showModal(form);
    else
        form.exec();
    const qint64 shown = data::appGlobals().CurrentRecordID;
    common::unloadForm<frmRecord>();
    return shown;
}

qint64 openMessageWindow(const common::RecordFormContext& context, qint64 id)
{
    data::appGlobals().EditMode = QStringLiteral("M");
    // A context without a window leaves the host's current main window in place.
    if (context.parent)
        diaryHost().mainWindow = context.parent;
    common::unloadForm<frmMessage>();
    frmMessage& form = common::defaultInstance<frmMessage>();
    if (const DiaryHost& host = diaryHost(); host.now)
        form.now = host.now;
    if (id == 0)
        form.AddNewRecord();
    else
        form.dtaMessageData.moveToKey(id);
    context.runModal(form);
    // Must be read while the form still exists; the unload below ends the life of its navigator.
    const qint64 shown =
        form.dtaMessageData.hasRow() ? form.dtaMessageData.value(QStringLiteral("ID")).toLongLong() : 0;
    common::unloadForm<frmMessage>();
    return shown;
}

void registerRecordForms()
{
    common::RecordForms::instance().registerForm(QStringLiteral("M"), openMessageWindow);
}

} // namespace diary
