#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The passes of every start over the family's rows, in the order the start runs them. The start runs them from
// here and nowhere else, so a pass added later is one of this list, and says what it may delete.
namespace common {

enum class StartMoment {
    BeforeWindow, // before any window lists a book
    WindowLoaded, // the main window is loaded, and shown next
    WindowShown,  // the main window is on screen, before it takes the user's first input
};

// What a pass may delete. A start never deletes what a user typed.
enum class StartPassDeletes {
    Nothing,
    OwnUntouchedRows,  // rows the program wrote itself (a blank New) that nobody changed since
    MarkedForDeletion, // rows the user marked for deletion, once the days chosen in Setup have passed
};

struct StartPassContext
{
    QString home; // the app home
    QDate today;
};

struct StartPass
{
    const char* name;
    StartMoment moment;
    StartPassDeletes deletes;
    // Runs the pass; gives what the user is to be told of it, if anything.
    std::function<QStringList(const StartPassContext&)> run;
};

[[nodiscard]] const std::vector<StartPass>& startPasses();

// Runs the passes of `moment` in order; each failure ends only its pass. Gives what the user is to be told.
[[nodiscard]] QStringList RunStartPasses(StartMoment moment, const StartPassContext& context);

} // namespace common
