#include "contacts/ContactLinks.h"

#include "common/BirthdayGreetings.h"
#include "common/ContactCard.h"
#include "common/FieldBinder.h"
#include "common/OutlookHelpers.h"
#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "contacts/ContactPageView.h"
#include "contacts/frmContacts.h"
#include "data/Globals.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace contacts {

namespace {

constexpr char kPromptProperty[] = "outlookPrompt";

QString textOf(const QWidget* w)
{
    return w ? common::FieldBinder::controlValue(w).toString() : QString();
}

class WebDoubleClick : public QObject
{
public:
    explicit WebDoubleClick(QLineEdit& box) : QObject(&box), m_box(box) { box.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (const std::optional<QString> address = webAddressToOpen(m_box.text()))
                (void)platform::launcher().open(*address);
        }
        return false;
    }

private:
    QLineEdit& m_box;
};

// The grid of a tab page and the row a box stands on.
std::pair<QGridLayout*, int> gridRowOf(QWidget* box)
{
    auto* grid = box && box->parentWidget() ? qobject_cast<QGridLayout*>(box->parentWidget()->layout()) : nullptr;
    if (!grid)
        return {nullptr, -1};
    const int index = grid->indexOf(box);
    int row = -1, column = 0, rowSpan = 0, columnSpan = 0;
    if (index >= 0)
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return {grid, row};
}

} // namespace

void wireContactLinks(frmContacts& form)
{
    const data::AppGlobals& g = data::appGlobals();
    // An e-mail button beside each address box.
    for (int i = 0; i < 4; ++i) {
        QWidget* box = form.control(QStringLiteral("txtEmail%1Address").arg(i + 1));
        auto [grid, row] = gridRowOf(box);
        if (!grid)
            continue;
        auto* button = new QPushButton(QStringLiteral("Email %1").arg(i + 1));
        button->setObjectName(QStringLiteral("cmdEmail(%1)").arg(i));
        grid->addWidget(button, row, 2);
        form.registerControl(button);
        QObject::connect(button, &QPushButton::clicked, button, [box] { common::SendMailTo(textOf(box)); });
    }
    for (const char* web : {"txtWebpage", "txtPersonalHomePage"}) {
        if (auto* box = form.control<QLineEdit>(QLatin1String(web)))
            new WebDoubleClick(*box);
    }
    auto* view = form.control<QPushButton>(QStringLiteral("cmdView"));
    view->setToolTip(QStringLiteral(" View Contact details on Web Browser "));
    view->setEnabled(true);
    QObject::connect(view, &QPushButton::clicked, &form, [&form] {
        if (form.navigator().hasRow())
            ViewContactPage(form);
    });
    auto* outlook = form.control<QPushButton>(QStringLiteral("cmdOutlook"));
    outlook->setToolTip(QStringLiteral(" Displays the address book folder or the contact's card "));
    outlook->setEnabled(true);
    outlook->setVisible(g.UseOutlook);
    form.setProperty(kPromptProperty,
                     g.UseOutlook && common::readTruthSetting(g.IniPath, "OutlookPrompt").value_or(true));
    QObject::connect(outlook, &QPushButton::clicked, &form, [&form] {
        const data::AppGlobals& globals = data::appGlobals();
        const QString client =
            common::ReadIniSetting(globals.IniPath, QStringLiteral("Settings"), QStringLiteral("EmailClient"), {});
        if (client.isEmpty() || client == QLatin1String("Outlook Express"))
            (void)platform::launcher().open(QStringLiteral("mailto:"));
        else
            common::ShowOutlookContact(globals.IniPath, textOf(form.control(QStringLiteral("lblOutlookIDNum"))), true);
    });
}

void UpdateOutlookContact(frmContacts& form, common::FieldBinder& binder)
{
    if (textOf(form.control(QStringLiteral("txtFullName"))).trimmed().isEmpty() || !form.navigator().hasRow())
        return;
    form.dates().FormatDates();
    if (form.property(kPromptProperty).toBool() &&
        dialogs::message(QStringLiteral("Do you wish to update this contact in the address book folder?"),
                         dialogs::Buttons::YesNo | dialogs::Icon::Question) != dialogs::Answer::Yes)
        return;
    const data::AppGlobals& g = data::appGlobals();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    platform::pim::PimStore store = common::OutlookStore(g.IniPath);
    QString error;
    const auto link = contacts::UpdateOutlookContact(
        store, textOf(form.control(QStringLiteral("lblOutlookIDNum"))),
        [&binder](const QString& field) { return textOf(binder.controlOf(field)); }, g.DateDisplay, &error);
    bool stored = false;
    if (link) {
        common::FieldBinder::setControlValue(form.control(QStringLiteral("lblOutlookIDNum")), link->entryId);
        common::FieldBinder::setControlValue(form.control(QStringLiteral("lblModTime")), link->modified);
        stored = form.navigator().updateRecord().ok();
    }
    QApplication::restoreOverrideCursor();
    if (!stored) {
        if (!error.isEmpty())
            qWarning("contacts: %s", qPrintable(error));
        dialogs::message(QStringLiteral("Address Book Update Error"), dialogs::Buttons::OK);
    }
}

} // namespace contacts
