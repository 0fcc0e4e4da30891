/*
 * Switches the contacts window between its private and business layouts and empties the private
 * boxes when a contact turns into a business. Boxes are reached by name through the caller's
 * `control` function, and a name it does not find is passed over.
 */
#include "contacts/ContactKind.h"

#include "common/FieldBinder.h"

#include <QGroupBox>
#include <QStringList>
#include <QWidget>

namespace contacts {

QString businessCompanyName(const QString& company, const QString& firstName, const QString& surname)
{
    if (!company.trimmed().isEmpty())
        return company;
    return (firstName + u' ' + surname).trimmed();
}

const QStringList& privateBoxes()
{
    // Built once and shared, so the returned reference stays valid. The surname box is absent, so
    // it keeps its text.
    static const QStringList boxes = {"txtFirstName",          "txtMiddleName",      "txtHomeStreet",
                                      "txtHomePostalCode",     "txtHomePOBox",       "cboHomeAddressCity",
                                      "cboHomeAddressCountry", "cboHomeAddressState"};
    return boxes;
}

void ApplyContactKind(const std::function<QWidget*(const QString&)>& control, bool isPrivate)
{
    for (const char* frame : {"fraPrivate", "fraHomeAddress"}) {
        if (QWidget* w = control(QLatin1String(frame)))
            w->setVisible(isPrivate);
    }
}

void ClearPrivateBoxes(const std::function<QWidget*(const QString&)>& control)
{
    const auto text = [&control](const char* name) {
        QWidget* w = control(QLatin1String(name));
        return w ? common::FieldBinder::controlValue(w).toString() : QString();
    };
    // Must run before the loop below, which empties txtFirstName: a blank company with "Ann" and
    // "Lee" becomes "Ann Lee".
    if (QWidget* company = control(QStringLiteral("txtCompanyName")))
        common::FieldBinder::setControlValue(
            company, businessCompanyName(text("txtCompanyName"), text("txtFirstName"), text("txtSurname")));
    for (const QString& box : privateBoxes()) {
        if (QWidget* w = control(box))
            common::FieldBinder::setControlValue(w, QString());
    }
}

} // namespace contacts
