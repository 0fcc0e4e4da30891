#include "common/CloseWrite.h"

#include "common/DataControl.h"
#include "common/FieldBinder.h"
#include "platform/Prompter.h"

namespace common {

QString closeAnywayQuestion(const QString& why)
{
    QString text = QStringLiteral("The record could not be saved.\n");
    if (!why.trimmed().isEmpty())
        text += why.trimmed() + u'\n';
    return text + QStringLiteral("\nClose anyway? Your changes to this record will be lost.");
}

bool closeAnyway(const QString& why)
{
    return dialogs::message(closeAnywayQuestion(why), dialogs::Buttons::YesNo | dialogs::Icon::Exclamation |
                                                          dialogs::DefaultButton::Second) == dialogs::Answer::Yes;
}

bool writeBeforeClose(DataControl& data, FieldBinder& binder)
{
    if (!data.hasRow())
        return true;
    const dao::Status written = data.updateRecord();
    if (written.ok())
        return true;
    if (!closeAnyway(written.error().description))
        return false;
    data.cancelUpdate();
    binder.show();
    return true;
}

} // namespace common
