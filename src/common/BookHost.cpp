/*
 * Keeps one program-wide BookHost, handed out by reference, with built-in values that stand until
 * setBookHost replaces them.
 */
#include "common/BookHost.h"

namespace books {

namespace {

BookHost& host()
{
    static BookHost h{QStringLiteral("https://www.zeltoplan.example"), QStringLiteral("ZELTO REMINDER 2005")};
    return h;
}

} // namespace

void setBookHost(BookHost h)
{
    host() = std::move(h);
}

const BookHost& bookHost()
{
    return host();
}

} // namespace books
