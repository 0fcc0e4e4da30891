#include "contacts/ContactKind.h"

#include "common/FieldBinder.h"

#include <QGroupBox>
#include <QWidget>

namespace contacts {

QString businessCompanyName(const QString& company, const QString& firstName, const QString& surname)
{
    if (!company.trimmed().isEmpty())
        return company;
    return (firstName + u' ' + surname).trimmed();
}

void ApplyContactKind(const std::function<QWidget*(const QString&)>& control, bool isPrivate)
{
    const auto text = [&control](const char* name) {
        QWidget* w = control(QLatin1String(name));
        return w ? common::FieldBinder::controlValue(w).toString() : QString();
    };
    const auto set = [&control](const char* name, const QString& value) {
        if (QWidget* w = control(QLatin1String(name)))
            common::FieldBinder::setControlValue(w, value);
    };
    for (const char* frame : {"fraPrivate", "fraHomeAddress"}) {
        if (QWidget* w = control(QLatin1String(frame)))
            w->setVisible(isPrivate);
    }
    if (isPrivate)
        return;
    set("txtCompanyName", businessCompanyName(text("txtCompanyName"), text("txtFirstName"), text("txtSurname")));
    for (const char* box : {"txtFirstName", "txtMiddleName", "txtHomeStreet", "txtHomePostalCode", "txtHomePOBox",
                            "cboHomeAddressCity", "cboHomeAddressCountry", "cboHomeAddressState"})
        set(box, QString());
}

} // namespace contacts
