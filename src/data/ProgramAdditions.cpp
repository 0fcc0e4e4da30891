/*
 * Keeps one constant list that pairs a database file with each table or column the program adds to
 * it and the function that makes it; callers get the whole list as a view, or a copy of one file's
 * entries.
 */
#include "data/ProgramAdditions.h"

#include "data/CardLinks.h"
#include "data/SeriesKeys.h"
#include "data/SeriesSkips.h"

#include <algorithm>

namespace data {

namespace {

// clang-format off
constexpr ProgramAddition kAdditions[] = {
    {DatabaseFile::Main, "APPOINTMENTS", "SeriesKey",
     [](dao::Database& db) { return prepareSeriesKeys(db, QStringLiteral("APPOINTMENTS")); }},
    {DatabaseFile::Main, "BILLS", "SeriesKey",
     [](dao::Database& db) { return prepareSeriesKeys(db, QStringLiteral("BILLS")); }},
    {DatabaseFile::Main, "SeriesSkips", {}, ensureSeriesSkipsTable},
    {DatabaseFile::Contacts, "CardLinks", {}, ensureCardLinks},
};
// clang-format on

} // namespace

std::span<const ProgramAddition> programAdditions()
{
    // The list has static storage, so the span stays valid after the return.
    return kAdditions;
}

std::vector<ProgramAddition> programAdditions(DatabaseFile file)
{
    // In list order: Main gives three entries, Contacts one, and a file without additions an empty
    // vector.
    std::vector<ProgramAddition> out;
    std::copy_if(std::begin(kAdditions), std::end(kAdditions), std::back_inserter(out),
                 [file](const ProgramAddition& a) { return a.file == file; });
    return out;
}

} // namespace data
