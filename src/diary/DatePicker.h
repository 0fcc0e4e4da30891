#pragma once

#include <QDate>
#include <optional>

class QWidget;

namespace diary {

// A modal month picker starting on `start` (today when none): the picked date, or none when cancelled. Without a
// start date there is no Cancel, as there is nothing to go back to.
[[nodiscard]] std::optional<QDate> pickDateInDialog(QWidget* parent, std::optional<QDate> start);

} // namespace diary
