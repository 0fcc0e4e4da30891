#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace contacts {

// The company name a contact turned to business takes when its company box is blank: first name and surname.
[[nodiscard]] QString businessCompanyName(const QString& company, const QString& firstName, const QString& surname);

// The boxes a business contact does not show: first and middle name and the home address.
[[nodiscard]] const QStringList& privateBoxes();

// Shows the private or the business layout of the Name and Address tabs. Showing changes no box: a business
// contact's private boxes are hidden with what they hold. `control` finds a box of the window by its name.
void ApplyContactKind(const std::function<QWidget*(const QString&)>& control, bool isPrivate);

// The user made the contact a business one and agreed to lose its private boxes: a blank company name takes the
// person's name, then the private boxes are emptied; the bound boxes write that with the next save.
void ClearPrivateBoxes(const std::function<QWidget*(const QString&)>& control);

} // namespace contacts
