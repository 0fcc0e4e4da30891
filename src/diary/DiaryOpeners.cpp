#include "diary/DiaryOpeners.h"

#include "common/FormRegistry.h"
#include "diary/frmRecord.h"

namespace diary {

data::SqlQuery wholeTableQuery(const QString& mode)
{
    if (mode == u"A")
        return {QStringLiteral("select * from [APPOINTMENTS] ORDER BY [DATE],[APPTIME],[APPOINTMENT]"), {}};
    if (mode == u"B")
        return {QStringLiteral("select * from [BILLS] ORDER BY [DATE],[BILL],[AMOUNT]"), {}};
    if (mode == u"E")
        return {QStringLiteral("select * from [EVENTS] ORDER BY [DATE],[DATETO],[SUBJECT],[EVENT]"), {}};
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
    if (const DiaryHost& host = diaryHost(); host.showModal)
        host.showModal(form);
    else
        form.exec();
    const qint64 shown = data::appGlobals().CurrentRecordID;
    common::unloadForm<frmRecord>();
    return shown;
}

} // namespace diary
