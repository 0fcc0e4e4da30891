#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace contacts {

// The company name a contact turned to business takes when its company box is blank: first name and surname.
[[nodiscard]] QString businessCompanyName(const QString& company, const QString& firstName, const QString& surname);

// Shows the private or the business layout of the Name and Address tabs. A business contact keeps no first or
// middle name and no home address: those boxes are emptied (after a blank company name took the person's name),
// and the bound boxes write that with the next save. `control` finds a box of the window by its name.
void ApplyContactKind(const std::function<QWidget*(const QString&)>& control, bool isPrivate);

} // namespace contacts
