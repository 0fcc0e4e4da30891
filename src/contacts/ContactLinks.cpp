/*
 * Connects the contacts window to the mail program, the browser and the address book, and carries
 * a saved contact into its linked card. wireContactLinks leaves the prompt setting as a property
 * on the form, and UpdateOutlookContact reads it after a save; without that property no question
 * is asked. The update reads the stored row and card link back from the file, lets carryToCard do
 * the exchange, then keeps the resulting link through the window's navigator.
 */
#include "contacts/ContactLinks.h"

#include "common/BirthdayGreetings.h"
#include "common/CardSync.h"
#include "common/ContactCard.h"
#include "common/DbValues.h"
#include "common/FieldBinder.h"
#include "common/OutlookHelpers.h"
#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "contacts/ContactPageView.h"
#include "contacts/frmContacts.h"
#include "data/CardLinks.h"
#include "data/Globals.h"
#include "data/basDatabase.h"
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

// A box that was not found reads as empty text, so callers need no test of their own.
QString textOf(const QWidget* w)
{
    return w ? common::FieldBinder::controlValue(w).toString() : QString();
}

class WebDoubleClick : public QObject
{
public:
    // The box is the filter's parent and deletes it, so the object made with `new` needs no other
    // owner and its reference stays good while it is in use.
    explicit WebDoubleClick(QLineEdit& box) : QObject(&box), m_box(box) { box.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (const std::optional<QString> address = webAddressToOpen(m_box.text()))
                (void)platform::launcher().open(*address);
        }
        // False lets the box handle the event too, so a double-click still selects text as usual.
        return false;
    }

private:
    QLineEdit& m_box;
};

// The grid of a tab page and the row a box stands on.
std::pair<QGridLayout*, int> gridRowOf(QWidget* box)
{
    // A box that is missing, has no parent or stands in another kind of layout gives a null grid,
    // which tells the caller to add no button.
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
        // The buttons count from 0 and the boxes from 1: "cmdEmail(0)" belongs to
        // "txtEmail1Address".
        button->setObjectName(QStringLiteral("cmdEmail(%1)").arg(i));
        grid->addWidget(button, row, 2);
        form.registerControl(button);
        // The box is read at the click, so an address typed but not yet saved is the one used.
        QObject::connect(button, &QPushButton::clicked, button, [box] { common::SendMailTo(textOf(box)); });
    }
    for (const char* web : {"txtWebpage", "txtPersonalHomePage"}) {
        if (auto* box = form.control<QLineEdit>(QLatin1String(web)))
            new WebDoubleClick(*box);
    }
    auto* view = form.control<QPushButton>(QStringLiteral("cmdView"));
    view->setToolTip(QStringLiteral(" View Contact details on Web Browser "));
    view->setEnabled(true);
    // The form is the connection's context, so the captured reference is not used after the form
    // is gone.
    QObject::connect(view, &QPushButton::clicked, &form, [&form] {
        if (form.navigator().hasRow())
            ViewContactPage(form);
    });
    auto* outlook = form.control<QPushButton>(QStringLiteral("cmdOutlook"));
    outlook->setToolTip(QStringLiteral(" Displays the address book folder or the contact's card "));
    outlook->setEnabled(true);
    outlook->setVisible(g.UseOutlook);
    // Stored on the form so that later saves need not read the settings file again. A missing
    // setting means ask; with Outlook off the property is false.
    form.setProperty(kPromptProperty,
                     g.UseOutlook && common::readTruthSetting(g.IniPath, "OutlookPrompt").value_or(true));
    QObject::connect(outlook, &QPushButton::clicked, &form, [&form] {
        const data::AppGlobals& globals = data::appGlobals();
        // Read at each click, so a changed mail client takes effect while the window stays open.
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
    Q_UNUSED(binder); // the row as saved is read back whole: every field, not only the boxes
    // The full name box must hold text and the navigator must stand on a row, because the row's ID
    // is read from it below.
    if (textOf(form.control(QStringLiteral("txtFullName"))).trimmed().isEmpty() || !form.navigator().hasRow())
        return;
    // Comes before the question, so the dates are formatted even when the user answers No.
    form.dates().FormatDates();
    if (form.property(kPromptProperty).toBool() &&
        dialogs::message(QStringLiteral("Do you wish to update this contact in the address book folder?"),
                         dialogs::Buttons::YesNo | dialogs::Icon::Question) != dialogs::Answer::Yes)
        return;
    const data::AppGlobals& g = data::appGlobals();
    // Set after the question has been answered and taken back before the error message. There is
    // no return between the two calls; one added there would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    platform::pim::PimStore store = common::OutlookStore(g.IniPath);
    const qint64 id = form.navigator().value(QStringLiteral("ID")).toLongLong();
    // The contact as just saved: its stored row, every field of it, and what the book keeps of its card.
    QHash<QString, QString> row;
    std::optional<data::CardLink> link;
    QString error;
    // The database handle lives only for this reading and is gone before the card is carried. If
    // the row cannot be read, `row` stays empty, nothing is carried and the error message at the
    // end appears.
    if (auto db = common::db::open(form.navigator().databaseName())) {
        (void)data::forEachRow(*db, QStringLiteral("SELECT * FROM [Contacts] WHERE [ID]=?"), {id},
                               [&row](const dao::Recordset& rs) {
                                   // Keys go in as capitals and the lookup passed to carryToCard
                                   // raises its names as well, so the spelling of a field's name
                                   // does not matter.
                                   for (int i = 0; i < rs.fieldCount(); ++i)
                                       row.insert(rs.fieldName(i).toUpper(), common::db::text(rs.get(rs.fieldName(i))));
                               });
        if (auto read = data::readCardLink(*db, id))
            link = *read;
        else
            error = read.error().description;
    } else {
        error = db.error().description;
    }
    // Either flag keeps the closing message away: `stored` when the link was written with the row,
    // `left` when carryToCard sets it.
    bool stored = false;
    bool left = false;
    if (!row.isEmpty()) {
        const auto carried = common::carryToCard(
            store, textOf(form.control(QStringLiteral("lblOutlookIDNum"))),
            row.value(QStringLiteral("LASTMODIFICATIONTIME")), link ? link->file : QString(),
            link ? link->base : std::nullopt, [&row](const QString& field) { return row.value(field.toUpper()); },
            g.DateDisplay, g.ShortDateFormat, &error, &left, QDateTime::currentDateTimeUtc(),
            [&](const QVariantMap& pending) {
                // Kept before the card is written: a stop between the two finds the card as this says.
                if (auto db = common::db::open(form.navigator().databaseName()))
                    (void)data::storePendingCardLink(*db, id, data::CardLink{link ? link->file : QString(), pending});
            });
        // Without a result the boxes and the stored link stay as they were.
        if (carried) {
            common::FieldBinder::setControlValue(form.control(QStringLiteral("lblOutlookIDNum")), carried->entryId);
            common::FieldBinder::setControlValue(form.control(QStringLiteral("lblModTime")), carried->modified);
            // The link and the agreed state are kept with the contact's row, in its transaction.
            stored = form.navigator()
                         .updateRecord([id, carried = *carried](dao::Database& db) {
                             return data::storeCardLink(db, id, data::CardLink{carried.file, carried.base});
                         })
                         .ok();
        }
    }
    QApplication::restoreOverrideCursor();
    if (!stored && !left) {
        if (!error.isEmpty())
            qWarning("contacts: %s", qPrintable(error));
        dialogs::message(QStringLiteral("Address Book Update Error"), dialogs::Buttons::OK);
    }
}

} // namespace contacts
