#pragma once

#include <QString>

// The question asked before a record is deleted. It names the record, so a user who chose another row than the one
// current sees it before the answer, and says what goes with it.
namespace common {

// "Do you want to Delete this Record ?", the record's name in quotes on a line of its own (a record without one is
// said to be so), and `goesWith`, when given, after it.
[[nodiscard]] QString deleteQuestion(const QString& recordName, const QString& goesWith = {});

// The same for a question that names its own kind of record ("Do you want to Delete this Bill?").
[[nodiscard]] QString deleteQuestion(const QString& question, const QString& recordName, const QString& goesWith);

} // namespace common
