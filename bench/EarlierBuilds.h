// The benchmarks build on the sources of the last release as well (scripts/bench-beside), so that each figure is
// taken beside the release's by the same code. What an earlier build lacks is stood in for here by what it did
// instead.
#pragma once

#include "platform/PlatformDefaults.h"
#include "platform/dao/Dao.h"

#include <QString>
#include <QStringList>

#if __has_include("common/ContactOrderFill.h")
#include "common/ContactOrderFill.h"
#define ZELTO_BENCH_CONTACT_ORDER_FILL 1
#else
#define ZELTO_BENCH_CONTACT_ORDER_FILL 0
#endif

#if __has_include("data/ContactOrderKeys.h")
#include "data/ContactOrderKeys.h"
#define ZELTO_BENCH_CONTACT_ORDER_KEYS 1
#else
#define ZELTO_BENCH_CONTACT_ORDER_KEYS 0
#endif

namespace platform {
// An earlier build left the heap as the allocator sets it up. (The build's own function, where it has one, is
// chosen before this template.)
template <typename... None> void keepFreedMemoryForReuse(None...) {}
} // namespace platform

namespace exchange {
// An earlier build's import of a contacts record file stored the names as the file gave them: it had no case rule
// to follow. (The build's own function, where it takes the rule, is chosen before this template; the call below
// finds the earlier one by the reader's namespace.)
template <typename Book, typename Reader>
auto importContactsFile(Book& db, Reader& file, const QStringList& chosen, bool /*upperCase*/)
{
    return importContactsFile(db, file, chosen);
}
} // namespace exchange

namespace benchdata {

// Whether the contacts carry the order key of their names.
inline constexpr bool kContactOrderKeys = ZELTO_BENCH_CONTACT_ORDER_KEYS;

// Makes the contacts' order keys as the program does before it lists them; an earlier build had none.
inline bool prepareContactOrder(dao::Database& db)
{
#if ZELTO_BENCH_CONTACT_ORDER_KEYS
    return data::prepareContactOrder(db);
#else
    (void)db;
    return true;
#endif
}

// The ORDER BY of the contacts' list.
inline QString contactNameOrder()
{
#if ZELTO_BENCH_CONTACT_ORDER_KEYS
    return data::contactNameOrder(true);
#else
    return QStringLiteral(" ORDER BY [SORTNAME],[ID]");
#endif
}

// Whether the order keys of a book an earlier version left are being filled behind its lists; an earlier build
// filled them before its first list, or had none.
inline bool contactKeysBeingFilled()
{
#if ZELTO_BENCH_CONTACT_ORDER_FILL
    return common::ContactOrderFill::instance().filling();
#else
    return false;
#endif
}

} // namespace benchdata
