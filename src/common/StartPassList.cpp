#include "common/StartPassList.h"

#include "common/BlankRowNotes.h"
#include "common/RecordDetails.h"
#include "common/StartupPasses.h"
#include "data/Globals.h"

namespace common {

const std::vector<StartPass>& startPasses()
{
    static const std::vector<StartPass> passes{
        // A blank record that a killed run left is gone from every list before any window lists a book.
        {"blank rows", StartMoment::BeforeWindow, StartPassDeletes::OwnUntouchedRows,
         [](const StartPassContext& c) {
             (void)SweepBlankRows(c.home);
             return QStringList();
         }},
        // Detail rows left by earlier versions are linked to their record before the user can open one: a record's
        // rows show only in its form. A look that opens every book's file (a home copied without its files' times,
        // a first start after an update) then no longer holds up the window's first paint.
        {"detail rows", StartMoment::WindowShown, StartPassDeletes::Nothing,
         [](const StartPassContext& c) {
             const QString notice = keptDetailRowsNotice(LinkAllRecordDetails(c.today));
             return notice.isEmpty() ? QStringList() : QStringList{notice};
         }},
        // Recurring appointments and bills move on; rows marked for deletion go after the days of Setup.
        {"diary", StartMoment::WindowLoaded, StartPassDeletes::MarkedForDeletion,
         [](const StartPassContext& c) { return RunDiaryStartupPasses(data::appGlobals().DataPath, c.today); }},
    };
    return passes;
}

QStringList RunStartPasses(StartMoment moment, const StartPassContext& context)
{
    QStringList told;
    for (const StartPass& pass : startPasses()) {
        if (pass.moment == moment)
            told += pass.run(context);
    }
    return told;
}

} // namespace common
