/*
 * Serves a live QMenu to D-Bus callers by answering the menu protocol's calls by hand. A call
 * arrives in handleMessage, which turns the item id into a QAction, reads that action or its
 * submenu as it is now, and sends the reply itself. Ids are given out while a layout is being
 * built, so a caller must have read the layout before it can name an item; id 0 is the menu
 * itself. An event filter on the menu and its submenus turns changes of their actions into a
 * higher revision and a LayoutUpdated signal, after which the caller is expected to read again.
 */
#include "platform/ui/DBusMenu.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QEvent>
#include <QMenu>

namespace {

const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString kMenuProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// One item of the layout: its id, its properties and its children, each child wrapped in a variant.
struct MenuLayout
{
    int id = 0;
    QVariantMap properties;
    // QList accepts the still incomplete type, which lets the structure contain itself.
    QList<MenuLayout> children;
};

// An item's properties, as GetGroupProperties answers them.
struct MenuItemProperties
{
    int id = 0;
    QVariantMap properties;
};
using MenuItemPropertiesList = QList<MenuItemProperties>;

} // namespace

// The declarations must stand at global scope, so the unnamed namespace is closed for them and
// opened again. They must also come before the types are first put into a QVariant.
Q_DECLARE_METATYPE(MenuLayout)
Q_DECLARE_METATYPE(MenuItemProperties)

namespace {

// Writes the signature (ia{sv}av). The order of the fields is the wire format and must match the
// reading operator and the introspection text.
QDBusArgument& operator<<(QDBusArgument& out, const MenuLayout& item)
{
    out.beginStructure();
    out << item.id << item.properties;
    // The element type is given explicitly so that an item without children still sends a
    // correctly typed empty array.
    out.beginArray(qMetaTypeId<QDBusVariant>());
    // D-Bus signatures cannot be recursive, so a child travels inside a variant; writing that
    // variant calls this operator again for the next level.
    for (const MenuLayout& child : item.children)
        out << QDBusVariant(QVariant::fromValue(child));
    out.endArray();
    out.endStructure();
    return out;
}

// Registration with QtDBus needs both directions, although the replies built here use only the
// writing one.
const QDBusArgument& operator>>(const QDBusArgument& in, MenuLayout& item)
{
    in.beginStructure();
    in >> item.id >> item.properties;
    in.beginArray();
    while (!in.atEnd()) {
        QDBusVariant wrapped;
        in >> wrapped;
        MenuLayout child;
        // A structure inside a variant arrives as a still undecoded QDBusArgument, which is then
        // read by this same operator.
        qvariant_cast<QDBusArgument>(wrapped.variant()) >> child;
        item.children.append(child);
    }
    in.endArray();
    in.endStructure();
    return in;
}

// Writes the signature (ia{sv}), one element of the GetGroupProperties answer.
QDBusArgument& operator<<(QDBusArgument& out, const MenuItemProperties& item)
{
    out.beginStructure();
    out << item.id << item.properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, MenuItemProperties& item)
{
    in.beginStructure();
    in >> item.id >> item.properties;
    in.endStructure();
    return in;
}

void registerMenuTypes()
{
    // The static initialiser runs once per process, however many exporters are made. Without the
    // registration QtDBus has no signature for these types and could not send replies that hold
    // them.
    static const bool registered = [] {
        qDBusRegisterMetaType<MenuLayout>();
        qDBusRegisterMetaType<MenuItemProperties>();
        qDBusRegisterMetaType<MenuItemPropertiesList>();
        return true;
    }();
    (void)registered;
}

// A Qt caption in the menu protocol's form: "_" marks the access key where Qt has "&", and a "_" of the text
// itself is doubled.
QString menuLabel(const QString& text)
{
    // "Save &As" becomes "Save _As", and "a_b && c" becomes "a__b & c".
    QString label;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'_') {
            label += QStringLiteral("__");
        } else if (c == u'&' && i + 1 < text.size()) {
            // Steps onto the character after the "&", so it is consumed here and not looked at
            // again. An "&" at the very end has no such character and is copied as it is by the
            // last branch.
            ++i;
            label += text.at(i) == u'&' ? QStringLiteral("&") : QStringLiteral("_") + text.at(i);
        } else {
            label += c;
        }
    }
    return label;
}

QVariantMap only(const QVariantMap& all, const QStringList& names)
{
    // In the protocol an empty list of names asks for all properties. Otherwise names the item
    // does not have are left out, not answered with an empty value.
    if (names.isEmpty())
        return all;
    QVariantMap chosen;
    for (const QString& name : names)
        if (all.contains(name))
            chosen.insert(name, all.value(name));
    return chosen;
}

// Kept in step with handleMessage by hand, because a virtual object answers its calls itself and
// nothing derives this text from the code. It must stay within Latin-1, as introspect decodes it
// that way.
const char* const kMenuIntrospection = R"xml(<node>
 <interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout">
   <arg name="parentId" type="i" direction="in"/><arg name="recursionDepth" type="i" direction="in"/>
   <arg name="propertyNames" type="as" direction="in"/>
   <arg name="revision" type="u" direction="out"/><arg name="layout" type="(ia{sv}av)" direction="out"/>
  </method>
  <method name="GetGroupProperties">
   <arg name="ids" type="ai" direction="in"/><arg name="propertyNames" type="as" direction="in"/>
   <arg name="properties" type="a(ia{sv})" direction="out"/>
  </method>
  <method name="GetProperty">
   <arg name="id" type="i" direction="in"/><arg name="name" type="s" direction="in"/>
   <arg name="value" type="v" direction="out"/>
  </method>
  <method name="Event">
   <arg name="id" type="i" direction="in"/><arg name="eventId" type="s" direction="in"/>
   <arg name="data" type="v" direction="in"/><arg name="timestamp" type="u" direction="in"/>
  </method>
  <method name="EventGroup">
   <arg name="events" type="a(isvu)" direction="in"/><arg name="idErrors" type="ai" direction="out"/>
  </method>
  <method name="AboutToShow">
   <arg name="id" type="i" direction="in"/><arg name="needUpdate" type="b" direction="out"/>
  </method>
  <method name="AboutToShowGroup">
   <arg name="ids" type="ai" direction="in"/>
   <arg name="updatesNeeded" type="ai" direction="out"/><arg name="idErrors" type="ai" direction="out"/>
  </method>
  <signal name="ItemsPropertiesUpdated">
   <arg name="updatedProps" type="a(ia{sv})"/><arg name="removedProps" type="a(ias)"/>
  </signal>
  <signal name="LayoutUpdated"><arg name="revision" type="u"/><arg name="parent" type="i"/></signal>
  <signal name="ItemActivationRequested"><arg name="id" type="i"/><arg name="timestamp" type="u"/></signal>
 </interface>
</node>
)xml";

} // namespace

namespace platform {

// Only prepares the object; nothing is visible on the bus until publish() succeeds.
DBusMenuExporter::DBusMenuExporter(QDBusConnection bus, QString path, QObject* parent)
    : QDBusVirtualObject(parent), m_bus(std::move(bus)), m_path(std::move(path))
{
    registerMenuTypes();
}

// The bus must let go of the object while its path and connection members still exist.
DBusMenuExporter::~DBusMenuExporter()
{
    withdraw();
}

void DBusMenuExporter::setMenu(QMenu* menu)
{
    if (m_menu == menu)
        return;
    if (m_menu)
        m_menu->removeEventFilter(this);
    m_menu = menu;
    if (m_menu)
        watch(m_menu);
    // Announced for a null menu as well, so that a panel drops the items it has been showing.
    layoutChanged();
}

// Returns whether the object is on the bus, and may be called again at any time: a second call
// after success does nothing, one after a failure tries again.
bool DBusMenuExporter::publish()
{
    if (m_published)
        return true;
    m_published = m_bus.isConnected() && m_bus.registerVirtualObject(m_path, this);
    return m_published;
}

void DBusMenuExporter::withdraw()
{
    if (!m_published)
        return;
    // The flag goes down first, and layoutChanged sends no more signals from then on.
    m_published = false;
    m_bus.unregisterObject(m_path);
}

// Covers the submenus that exist now; one that comes with a later action is picked up in
// eventFilter. Watching a menu twice does no harm, since Qt moves an already installed filter
// instead of adding it a second time.
void DBusMenuExporter::watch(QMenu* menu)
{
    menu->installEventFilter(this);
    for (QAction* action : menu->actions())
        if (QMenu* sub = action->menu())
            watch(sub);
}

bool DBusMenuExporter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved:
    case QEvent::ActionChanged:
        if (event->type() == QEvent::ActionAdded)
            if (QMenu* sub = static_cast<QActionEvent*>(event)->action()->menu())
                watch(sub);
        layoutChanged();
        break;
    default:
        break;
    }
    // The filter only observes: the base class answers false, so the menu still handles the event.
    return QDBusVirtualObject::eventFilter(watched, event);
}

void DBusMenuExporter::layoutChanged()
{
    // Counted while unpublished too, so the first layout read after publish() carries the current
    // number. Filling a published menu with ten actions raises it by ten and sends ten signals.
    ++m_revision;
    // The second value is the parent whose layout changed; 0 stands for the whole menu.
    if (m_published)
        m_bus.send(QDBusMessage::createSignal(m_path, kMenuInterface, QStringLiteral("LayoutUpdated"))
                   << m_revision << 0);
}

int DBusMenuExporter::idOf(QAction* action)
{
    // An action keeps its id while it lives, so a panel's click reaches the action it showed.
    const auto found = m_ids.constFind(action);
    // The key is a bare address, which a new action may get after an old one was destroyed. The
    // old entry's QPointer is null by then, the comparison fails, and the new action receives an
    // id of its own.
    if (found != m_ids.cend() && m_actions.value(*found) == action)
        return *found;
    // Counting starts at 1 because 0 is the menu itself.
    const int id = m_nextId++;
    m_ids.insert(action, id);
    m_actions.insert(id, action);
    return id;
}

// Null both for an id that was never given out and for an action destroyed since, as the QPointer
// clears itself.
QAction* DBusMenuExporter::actionOf(int id) const
{
    return m_actions.value(id);
}

// Null for an unknown id and also for an action that has no submenu; callers treat both as having
// no children.
QMenu* DBusMenuExporter::menuOf(int id) const
{
    if (id == 0)
        return m_menu;
    QAction* action = actionOf(id);
    return action ? action->menu() : nullptr;
}

// Reads the action afresh on each call, so nothing cached can go stale. An unknown id gives an
// empty map, which GetProperty then reports as a missing property.
QVariantMap DBusMenuExporter::propertiesOf(int id) const
{
    if (id == 0)
        return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
    const QAction* action = actionOf(id);
    if (!action)
        return {};
    if (action->isSeparator())
        return {{QStringLiteral("type"), QStringLiteral("separator")},
                {QStringLiteral("visible"), action->isVisible()}};
    QVariantMap properties{{QStringLiteral("label"), menuLabel(action->text())},
                           {QStringLiteral("enabled"), action->isEnabled()},
                           {QStringLiteral("visible"), action->isVisible()}};
    if (action->isCheckable()) {
        // Only membership of an exclusive group makes a radio item; a checkable action on its own
        // or in a non-exclusive group is a check mark.
        properties.insert(QStringLiteral("toggle-type"), action->actionGroup() && action->actionGroup()->isExclusive()
                                                             ? QStringLiteral("radio")
                                                             : QStringLiteral("checkmark"));
        properties.insert(QStringLiteral("toggle-state"), action->isChecked() ? 1 : 0);
    }
    if (action->menu())
        properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    return properties;
}

QVariant DBusMenuExporter::layoutOf(int id, int depth, const QStringList& names)
{
    MenuLayout item{id, only(propertiesOf(id), names), {}};
    // Each level passes on depth - 1 and stops at 0. With 1, the item lists its direct children
    // and these have empty lists; -1 never reaches 0, so the whole tree is walked.
    if (QMenu* menu = menuOf(id); menu && depth != 0)
        for (QAction* action : menu->actions()) {
            // Ids are handed out here, which is why building a layout is not const.
            MenuLayout child = qvariant_cast<MenuLayout>(layoutOf(idOf(action), depth - 1, names));
            item.children.append(child);
        }
    return QVariant::fromValue(item);
}

// Unknown ids, disabled actions and submenu headings are ignored. The trigger is queued on the
// action, so it is dropped if the action is destroyed first.
void DBusMenuExporter::activate(int id)
{
    // After the answer has gone: the action may open a window that runs its own loop.
    if (QAction* action = actionOf(id); action && action->isEnabled() && !action->menu())
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
}

QString DBusMenuExporter::introspect(const QString&) const
{
    return QString::fromLatin1(kMenuIntrospection);
}

// Returns true once a reply has been sent. False leaves the call to QtDBus, which answers it with
// an error, so no branch may both reply and return false.
bool DBusMenuExporter::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    const QString member = message.member();
    const QList<QVariant> args = message.arguments();
    if (message.interface() == kMenuProperties) {
        // Unsigned because the interface declares Version as "u"; a plain 3 would go out as "i".
        const QVariantMap all{{QStringLiteral("Version"), 3U},
                              {QStringLiteral("TextDirection"), QStringLiteral("ltr")},
                              {QStringLiteral("Status"), QStringLiteral("normal")},
                              {QStringLiteral("IconThemePath"), QStringList()}};
        if (member == QLatin1String("GetAll")) {
            connection.send(message.createReply(QVariant::fromValue(all)));
            return true;
        }
        if (member == QLatin1String("Get") && args.size() == 2 && all.contains(args.at(1).toString())) {
            // Get answers with a variant, so the value is wrapped; unwrapped it would be sent with
            // its own bare type.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(all.value(args.at(1).toString())))));
            return true;
        }
        return false;
    }
    if (member == QLatin1String("GetLayout") && args.size() == 3) {
        const int parent = args.at(0).toInt();
        if (parent != 0 && !actionOf(parent)) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("no such menu item")));
            return true;
        }
        const QVariant layout = layoutOf(parent, args.at(1).toInt(), args.at(2).toStringList());
        connection.send(message.createReply(QVariantList{m_revision, layout}));
        return true;
    }
    if (member == QLatin1String("GetGroupProperties") && args.size() == 2) {
        QList<int> ids = qdbus_cast<QList<int>>(args.at(0));
        // An empty list asks for all items known so far. The keys still include destroyed actions,
        // which the actionOf test below filters out.
        if (ids.isEmpty())
            ids = m_actions.keys();
        const QStringList names = args.at(1).toStringList();
        MenuItemPropertiesList found;
        for (const int id : ids)
            if (id == 0 || actionOf(id))
                found.append({id, only(propertiesOf(id), names)});
        connection.send(message.createReply(QVariant::fromValue(found)));
        return true;
    }
    if (member == QLatin1String("GetProperty") && args.size() == 2) {
        const QVariantMap all = propertiesOf(args.at(0).toInt());
        const QString name = args.at(1).toString();
        if (!all.contains(name)) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("no such property")));
            return true;
        }
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(all.value(name)))));
        return true;
    }
    if (member == QLatin1String("Event") && args.size() == 4) {
        // The reply goes first, so the panel does not wait for the action. Events other than
        // "clicked" are answered and have no further effect.
        connection.send(message.createReply());
        if (args.at(1).toString() == QLatin1String("clicked"))
            activate(args.at(0).toInt());
        return true;
    }
    if (member == QLatin1String("EventGroup") && args.size() == 1) {
        QList<int> unknown;
        const QDBusArgument events = args.at(0).value<QDBusArgument>();
        // Clicks are collected while reading and carried out after the reply.
        QList<int> clicked;
        events.beginArray();
        while (!events.atEnd()) {
            int id = 0;
            QString eventId;
            QDBusVariant data;
            uint timestamp = 0;
            events.beginStructure();
            // The data and the timestamp have to be read although they are not needed, since the
            // stream must stand at the structure's end before the next event.
            events >> id >> eventId >> data >> timestamp;
            events.endStructure();
            // Id 0 counts as known; a click on it does nothing, as it has no action.
            if (id != 0 && !actionOf(id))
                unknown << id;
            else if (eventId == QLatin1String("clicked"))
                clicked << id;
        }
        events.endArray();
        connection.send(message.createReply(QVariant::fromValue(unknown)));
        for (const int id : clicked)
            activate(id);
        return true;
    }
    if (member == QLatin1String("AboutToShow") && args.size() == 1) {
        // Gives the program its usual chance to fill or refresh the menu, just as if it were about
        // to open on screen. Directly connected slots finish before the reply goes out.
        if (QMenu* menu = menuOf(args.at(0).toInt()))
            Q_EMIT menu->aboutToShow();
        // A change the menu makes for it is announced by LayoutUpdated.
        connection.send(message.createReply(false));
        return true;
    }
    if (member == QLatin1String("AboutToShowGroup") && args.size() == 1) {
        for (const int id : qdbus_cast<QList<int>>(args.at(0)))
            if (QMenu* menu = menuOf(id))
                Q_EMIT menu->aboutToShow();
        // The empty lists are typed as QList<int> so that the reply still has the declared
        // signature of two integer arrays.
        connection.send(
            message.createReply(QVariantList{QVariant::fromValue(QList<int>()), QVariant::fromValue(QList<int>())}));
        return true;
    }
    return false;
}

} // namespace platform
