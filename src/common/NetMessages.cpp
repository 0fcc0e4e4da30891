/*
 * Tells the sender, in one dialog with an OK button, that the message is stored and is seen at the
 * recipient's next check.
 */
#include "common/NetMessages.h"

#include "platform/Prompter.h"

namespace common {

QString netMessageNotice(const QString& recipient)
{
    // One arg call fills both %1 marks with the trimmed name.
    return QStringLiteral("Your message to %1 has been saved in the Messages list.\n\n"
                          "No pop-up is sent over the network on this system: %1 sees the message when "
                          "Zeltoplan next checks for messages.")
        .arg(recipient.trimmed());
}

void SendNetMessage(const QString& recipient, const QString& sender, const QString& message)
{
    Q_UNUSED(sender);
    Q_UNUSED(message);
    dialogs::message(netMessageNotice(recipient), dialogs::Buttons::OK | dialogs::Icon::Information,
                     QStringLiteral("Messages"));
}

} // namespace common
