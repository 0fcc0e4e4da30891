#pragma once

#include <QString>

// The short texts the details panel prints under its koala and kangaroo headings: lines joined by CR LF,
// each beginning with a blank.
namespace mainwindow {

[[nodiscard]] QString GetKoalaFacts();
[[nodiscard]] QString GetKangarooFacts();

} // namespace mainwindow
