#pragma once

#include <QString>

namespace books {

// What a record window shows of the program: the web site of its web button and the product line over a default
// picture. The program sets it once at start.
struct BookHost
{
    QString webSite;
    QString productLine; // "ZELTO REMINDER 2005"
};
void setBookHost(BookHost host);
[[nodiscard]] const BookHost& bookHost();

} // namespace books
