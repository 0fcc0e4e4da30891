/*
 * Lets the user add one missing name to the contact book from a small modal dialog.
 * CheckForContact looks the name up, asks, fills the boxes and runs the dialog; saving gathers the
 * boxes into a NewContactEntry, passes it to SaveNewContact and writes the resulting names back to
 * the controls. The flag m_saved ties the parts together: it is set just before the dialog
 * accepts, it decides whether closing asks about saving, and it decides whether a sort name is
 * returned. Closing while the program is being stopped saves without asking.
 */
#include "accounts/frmNewContact.h"

#include "accounts/basCreateAccountsDB.h"
#include "common/FormHelpers.h"
#include "common/KeptAtStop.h"
#include "data/Globals.h"
#include "platform/Prompter.h"
#include "platform/TerminateWatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace accounts {

namespace {

// Returns the pointer it was given, so a control can be created, named and assigned in one
// expression with its own type kept.
template <typename W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// The controls must exist before the later steps, which search the dialog for its text boxes and
// hide the two panels.
frmNewContact::frmNewContact(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral("New Contact"));
    buildControls();
    common::sayWhenFullInside(*this); // a key its box cannot take is said
    // Load: every text box empty; the combo boxes keep their first texts; both panels hidden.
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        // An editable combo box owns a QLineEdit, and findChildren goes down to it as well.
        // Clearing those two would wipe the starting texts "Mr." and "Gender".
        if (box->parent() == cboSalutation || box->parent() == cboGender)
            continue;
        box->clear();
    }
    // Neither panel appears by itself: the Private box shows the first, and CheckForContact shows
    // the second.
    fraPrivate->hide();
    fraBusiness->hide();
}

frmNewContact::~frmNewContact() = default;

void frmNewContact::buildControls()
{
    const auto box = [this](const char* name, const char* tip) {
        auto* b = named(new QLineEdit(this), name);
        b->setToolTip(QString::fromLatin1(tip));
        b->setMinimumWidth(220);
        return b;
    };
    fraPrivate = named(new QGroupBox(QStringLiteral(" Private Information "), this), "fraPrivate");
    cboSalutation = named(new QComboBox(this), "cboSalutation");
    cboSalutation->setEditable(true);
    cboSalutation->addItems({QStringLiteral("Capt."), QStringLiteral("Dr."), QStringLiteral("Miss."),
                             QStringLiteral("Mr."), QStringLiteral("Mr and Mrs."), QStringLiteral("Mrs."),
                             QStringLiteral("Ms."), QStringLiteral("Sir.")});
    // On an editable combo box this sets the text and leaves the list index alone, so the
    // salutation must be read with currentText, as entry() does.
    cboSalutation->setCurrentText(QStringLiteral("Mr."));
    cboSalutation->lineEdit()->setMaxLength(15); // the width of Title
    cboGender = named(new QComboBox(this), "cboGender");
    cboGender->setEditable(true);
    cboGender->addItems({QStringLiteral("Female"), QStringLiteral("Male"), QStringLiteral("N/A")});
    // The index is cleared before the text is set, because moving to -1 also empties the edit text
    // and would remove the word put there by the next line.
    cboGender->setCurrentIndex(-1);
    cboGender->setEditText(QStringLiteral("Gender"));
    cboGender->lineEdit()->setMaxLength(10); // the width of Gender
    txtFirstName = box("txtFirstName", " First Christian Name ");
    txtMiddleName = box("txtMiddleName", " Middle Name/s ");
    txtSurname = box("txtSurname", " Surname of Person being Recorded ");
    auto* privateForm = new QFormLayout(fraPrivate);
    privateForm->addRow(QStringLiteral("Salutation"), cboSalutation);
    privateForm->addRow(QStringLiteral("Gender"), cboGender);
    privateForm->addRow(QStringLiteral("First Name"), txtFirstName);
    privateForm->addRow(QStringLiteral("Middle Name"), txtMiddleName);
    privateForm->addRow(QStringLiteral("Last Name"), txtSurname);

    fraBusiness = named(new QGroupBox(QStringLiteral(" Business Information "), this), "fraBusiness");
    txtCompanyName = box("txtCompanyName", " Company Name");
    txtABN = box("txtABN", " Government Business Number ");
    txtContact = box("txtContact", " Contact Name ");
    txtManager = box("txtManager", " Manager's  Name");
    txtAssistantName = box("txtAssistantName", " Assistant's Name");
    auto* businessForm = new QFormLayout(fraBusiness);
    businessForm->addRow(QStringLiteral("Company Name"), txtCompanyName);
    businessForm->addRow(QStringLiteral("Business/Gov #"), txtABN);
    businessForm->addRow(QStringLiteral("Contact"), txtContact);
    businessForm->addRow(QStringLiteral("Manager's Name"), txtManager);
    businessForm->addRow(QStringLiteral("Assistant's Name"), txtAssistantName);

    chkPrivate = named(new QCheckBox(QStringLiteral("Private"), this), "chkPrivate");
    chkPrivate->setToolTip(QStringLiteral(" Whether this Contact is a Business or not - for Listing purposes only "));
    cmdSave = named(new QPushButton(QStringLiteral("&Save"), this), "cmdSave");
    // In a dialog a push button is an auto-default button unless told otherwise, and Enter in a
    // text box would then press Save.
    cmdSave->setAutoDefault(false);
    // These three hidden controls hold the built names between calls: show() fills them, and
    // savedSortName() later reads the sort name from its label.
    txtFullName = named(new QLineEdit(this), "txtFullName");
    txtFullName->hide();
    lblSortname = named(new QLabel(this), "lblSortname");
    lblSortname->hide();
    lblFileAs = named(new QLabel(this), "lblFileAs");
    lblFileAs->hide();

    auto* frames = new QVBoxLayout;
    frames->addWidget(fraPrivate);
    frames->addWidget(fraBusiness);
    frames->addWidget(chkPrivate);
    frames->addStretch();
    auto* side = new QVBoxLayout;
    side->addWidget(cmdSave);
    side->addStretch();
    auto* outer = new QHBoxLayout(this);
    outer->addLayout(frames, 1);
    outer->addLayout(side);
    // The dialog keeps to its size hint, so it grows and shrinks as the panels are shown and
    // hidden, and the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // The clicked signal comes from the user's action, not from setChecked, so CheckForContact can
    // set the box without running the handler that clears names.
    connect(chkPrivate, &QCheckBox::clicked, this, &frmNewContact::chkPrivate_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmNewContact::cmdSave_Click);
}

// Ticking only reveals the private panel. Unticking hides it and drops the first and middle names,
// so they are not saved from boxes the user no longer sees. The business panel is left as it is
// either way.
void frmNewContact::chkPrivate_Click()
{
    if (chkPrivate->isChecked()) {
        fraPrivate->show();
        return;
    }
    fraPrivate->hide();
    txtFirstName->clear();
    txtMiddleName->clear();
    if (txtCompanyName->text().trimmed().isEmpty())
        txtCompanyName->setText((txtFirstName->text() + u' ' + txtSurname->text()).trimmed());
}

// Copies the boxes as typed, without trimming. The sort name, file-as name and full name are not
// set here; they come from the later name building.
NewContactEntry frmNewContact::entry() const
{
    NewContactEntry e;
    e.isPrivate = chkPrivate->isChecked();
    e.title = cboSalutation->currentText();
    e.gender = cboGender->currentText();
    e.firstName = txtFirstName->text();
    e.middleName = txtMiddleName->text();
    e.surname = txtSurname->text();
    e.companyName = txtCompanyName->text();
    e.governmentId = txtABN->text();
    e.contact = txtContact->text();
    e.managerName = txtManager->text();
    e.assistantName = txtAssistantName->text();
    return e;
}

// Writes back only the names that saving or rebuilding may have altered; the title, gender and
// other business boxes keep what was typed. Within this class the name hides QWidget::show(), so
// the dialog is opened with exec().
void frmNewContact::show(const NewContactEntry& e)
{
    txtCompanyName->setText(e.companyName);
    txtSurname->setText(e.surname);
    txtFirstName->setText(e.firstName);
    txtMiddleName->setText(e.middleName);
    lblSortname->setText(e.sortName);
    lblFileAs->setText(e.fileAs);
    txtFullName->setText(e.fullName);
}

void frmNewContact::UpdateRecord()
{
    // The names are rebuilt in a separate entry and then put back, so the boxes and the hidden
    // name controls change together.
    NewContactEntry e = entry();
    updateNames(e, data::appGlobals().ContactsUpperCase);
    show(e);
}

void frmNewContact::cmdSave_Click()
{
    NewContactEntry e = entry();
    const dao::Result<NewContactSave> outcome = SaveNewContact(e, data::appGlobals().ContactsUpperCase);
    // Shown before the outcome is tested, so after a failure the user goes on from the same names
    // the save worked with.
    show(e);
    if (!outcome) {
        dialogs::message(QStringLiteral("The contact was not saved.\n") + outcome.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation, QStringLiteral("Save Contact"));
        return;
    }
    // Without a name nothing counts as saved: the dialog stays open and m_saved stays false, so
    // closing it will still ask.
    if (*outcome == NewContactSave::NoName)
        return;
    // Done once the contact is listed: a dialog left open invites a second Save of the same contact.
    m_saved = true;
    accept();
}

// Depends on m_saved and not on the label's text, since the label is also filled by UpdateRecord
// and by a save that failed.
QString frmNewContact::savedSortName() const
{
    return m_saved ? lblSortname->text() : QString();
}

void frmNewContact::reject()
{
    // A program being ended keeps the contact typed, as far as each name fits, and the next start tells it.
    if (!m_saved && platform::TerminateWatch::stopping()) {
        // No question can be put while the program is stopping, so the contact is saved at once.
        // Passing kept lets SaveNewContact report what it had to shorten, along with the id of the
        // row.
        NewContactEntry e = entry();
        KeptAsFits kept;
        const dao::Result<NewContactSave> outcome = SaveNewContact(e, data::appGlobals().ContactsUpperCase, &kept);
        // A note is left only when this call added the contact and at least one value was cut; a
        // contact stored whole needs none.
        if (outcome && *outcome == NewContactSave::Added && !kept.cut.isEmpty()) {
            // Each cut box named by its label, as the window shows it.
            const QList<QPair<const char*, QWidget*>> boxes{
                {"FIRSTNAME", txtFirstName},    {"MIDDLENAME", txtMiddleName},
                {"LASTNAME", txtSurname},       {"COMPANYNAME", txtCompanyName},
                {"GOVERNMENTIDNUMBER", txtABN}, {"CONTACT", txtContact},
                {"MANAGERNAME", txtManager},    {"ASSISTANTNAME", txtAssistantName},
                {"TITLE", cboSalutation},       {"GENDER", cboGender}};
            // Replaces each field name with the caption the user knows. "LASTNAME", for example,
            // finds txtSurname, whose form row is labelled "Last Name". A field not in the table
            // keeps its own name.
            for (QPair<QString, int>& cut : kept.cut) {
                const auto box =
                    std::ranges::find_if(boxes, [&](const auto& b) { return cut.first == QLatin1String(b.first); });
                if (box != boxes.cend())
                    cut.first = common::entryCaption(*box->second, cut.first);
            }
            (void)common::noteKeptAtStop({data::appGlobals().ContactsDBPath, QStringLiteral("Contacts"), kept.id,
                                          windowTitle(), lblSortname->text()},
                                         kept.cut, {});
        }
        // The base class closes the dialog whatever the save returned, so a failure cannot hold up
        // the stop.
        QDialog::reject();
        return;
    }
    if (!m_saved && dialogs::message(QStringLiteral("You have NOT saved this Contact!\r\nDo you want to Save?"),
                                     dialogs::Buttons::YesNo, QStringLiteral("Save Contact")) == dialogs::Answer::Yes) {
        // A successful save has already closed the dialog through accept(), and rejecting it again
        // would replace the accepted result. If the save failed or there was no name, control
        // falls through and the dialog closes unsaved.
        cmdSave_Click();
        if (m_saved)
            return; // the Save closed the dialog
    }
    QDialog::reject();
}

// Each way out other than a completed save gives an empty string, so the caller cannot tell a name
// already listed from a refusal or a read error by the result alone.
QString CheckForContact(const QString& sortName, QWidget* parent)
{
    if (sortName.isEmpty())
        return {};
    const dao::Result<bool> listed = ContactExists(sortName);
    // A failed lookup is not taken as "not listed": offering to add the name then could lead to a
    // second entry for the same contact.
    if (!listed) {
        dialogs::message(QStringLiteral("The contact book could not be read.\n") + listed.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return {};
    }
    if (*listed)
        return {};
    if (dialogs::message(
            QStringLiteral("This Contact DOES NOT appear in the Contacts List!\r\nDo you want to Add this Contact?"),
            dialogs::Buttons::YesNo, QStringLiteral("Add New Contact")) != dialogs::Answer::Yes)
        return {};
    frmNewContact dialog(parent);
    // The name goes into both boxes because it may be a firm's or a person's; the user can correct
    // either before saving.
    dialog.txtCompanyName->setText(sortName);
    dialog.txtSurname->setText(sortName);
    dialog.fraBusiness->show();
    dialog.chkPrivate->setChecked(false);
    dialog.exec();
    // Read while the dialog still exists, and taken from the label filled by the save. It can
    // differ from the name passed in, since the user may have edited the boxes.
    return dialog.savedSortName();
}

} // namespace accounts
