/*
 * Opens the contacts window modally for other windows, through the record forms registry. Both
 * public openers share one routine and differ in whether hidden contacts are read. The opener's
 * timers are paused before the window is built and resumed after it is destroyed.
 */
#include "contacts/ContactForms.h"

#include "contacts/frmContacts.h"
#include "contacts/frmInfoCard.h"
#include "data/Globals.h"

namespace contacts {

namespace {

qint64 openOn(const common::RecordFormContext& context, qint64 id, bool includeHidden)
{
    if (context.pauseTimers)
        context.pauseTimers();
    qint64 shown = 0;
    {
        // Loaded on the contact: its row alone is read and shown. The hidden ones come with a second reading.
        std::optional<ContactListPlace> place;
        if (context.listPlace && !includeHidden)
            place = ContactListPlace{context.listPlace->row, context.listPlace->rows};
        // With hidden contacts wanted the window starts on ID 0 and without a list place, because
        // includeHiddenContacts widens the reading and findRecord then stands on the contact.
        frmContacts form(context.parent, includeHidden ? 0 : id, place);
        if (includeHidden)
            form.includeHiddenContacts();
        if (id == 0)
            form.AddNewRecord();
        else
            form.findRecord(id);
        context.runModal(form);
        // Read while the form still exists, before its destructor runs.
        shown = data::appGlobals().CurrentRecordID;
    }
    if (context.resumeTimers)
        context.resumeTimers();
    return shown;
}

} // namespace

qint64 openContact(const common::RecordFormContext& context, qint64 id)
{
    return openOn(context, id, false);
}

qint64 openContactIncludingHidden(const common::RecordFormContext& context, qint64 id)
{
    return openOn(context, id, true);
}

void registerContactForms()
{
    common::RecordForms::instance().registerForm(QStringLiteral("P"), openContact);
    common::RecordForms::instance().registerForm(QString::fromUtf16(common::kAnyContactForm),
                                                 openContactIncludingHidden);
    common::RecordForms::instance().registerForm(QString::fromLatin1(kInfoCardForm), openInfoCard);
}

} // namespace contacts
