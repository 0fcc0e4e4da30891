/*
 * Shows the program's icon in a desktop panel by speaking the StatusNotifierItem protocol on
 * D-Bus. The item claims a bus name of its own, serves a virtual object that answers property
 * reads and clicks, and hands that name to the watcher service, through which panels find it. A
 * new icon or tool tip is stored and announced by a signal that carries no value; the panel then
 * reads the properties, which are built afresh for it. The visible flag, set by show() and cleared
 * by hide(), decides whether the item registers and announces.
 */
#include "platform/ui/StatusNotifierItem.h"

#include "platform/ui/DBusMenu.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QtEndian>

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// One picture of the icon as the protocol carries it: width, height and ARGB32 pixels in network byte order.
struct SniPixmap
{
    int width = 0;
    int height = 0;
    QByteArray argb;
};
using SniPixmaps = QList<SniPixmap>;

// The tool tip: icon name, pictures, title and text.
struct SniToolTip
{
    QString iconName;
    SniPixmaps pixmaps;
    QString title;
    QString text;
};

// The order of the fields makes the wire type (iiay), so the reading operator below has to keep
// the same order.
QDBusArgument& operator<<(QDBusArgument& out, const SniPixmap& pixmap)
{
    out.beginStructure();
    out << pixmap.width << pixmap.height << pixmap.argb;
    out.endStructure();
    return out;
}

// Nothing in this code reads a picture back, but qDBusRegisterMetaType needs both operators.
const QDBusArgument& operator>>(const QDBusArgument& in, SniPixmap& pixmap)
{
    in.beginStructure();
    in >> pixmap.width >> pixmap.height >> pixmap.argb;
    in.endStructure();
    return in;
}

// Gives (sa(iiay)ss), the type the introspection text states for ToolTip; a field added or moved
// here has to change there too.
QDBusArgument& operator<<(QDBusArgument& out, const SniToolTip& tip)
{
    out.beginStructure();
    out << tip.iconName << tip.pixmaps << tip.title << tip.text;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, SniToolTip& tip)
{
    in.beginStructure();
    in >> tip.iconName >> tip.pixmaps >> tip.title >> tip.text;
    in.endStructure();
    return in;
}

} // namespace

// The macro has to stand outside any namespace, which is why the unnamed one closes before it and
// opens again after it.
Q_DECLARE_METATYPE(SniPixmap)
Q_DECLARE_METATYPE(SniToolTip)

namespace {

// Has to run before the first property reply: Qt D-Bus cannot marshal the pictures and the tool
// tip until their types are registered. The static's initialiser runs once, so further items pass
// straight through.
void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<SniPixmap>();
        qDBusRegisterMetaType<SniPixmaps>();
        qDBusRegisterMetaType<SniToolTip>();
        return true;
    }();
    (void)registered;
}

// Renders the icon at several sizes for the panel to choose from. An icon that draws nothing gives
// an empty list.
SniPixmaps pixmapsOf(const QIcon& icon)
{
    SniPixmaps pixmaps;
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        const QImage image = icon.pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        // Width and height come from the image and not from the side asked for, since an icon may
        // return a picture of another size.
        SniPixmap pixmap{image.width(), image.height(), {}};
        // Four bytes a pixel, so a picture of 16 by 16 takes 1024 bytes. The array has its full
        // size before the loop writes through the raw pointer.
        pixmap.argb.resize(qsizetype(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<quint32*>(pixmap.argb.data());
        // Goes row by row through constScanLine. A pixel of 0x80FF0000 leaves as the bytes 80 FF
        // 00 00 whatever the machine's own byte order.
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian(line[x]);
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

// What a caller is told about the object. Qt generates none of this for a virtual object, so the
// names and types have to be kept in step by hand with properties() and handleMessage().
const char* const kIntrospection = R"xml(<node>
 <interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewTitle"/><signal name="NewIcon"/><signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
 </interface>
</node>
)xml";

} // namespace

namespace platform {

// The icon's object on the bus: its properties and the panel's clicks.
class StatusNotifierItem::Object final : public QDBusVirtualObject
{
public:
    // The item owns this object, so the reference stays valid for the object's whole life.
    explicit Object(StatusNotifierItem& item) : m_item(item) {}

    QString introspect(const QString&) const override { return QString::fromLatin1(kIntrospection); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        if (message.interface() == kProperties) {
            // The whole map is built even for a single Get, so a reply shows the item as it is at
            // that moment, pictures included.
            const QVariantMap all = properties();
            if (member == QLatin1String("GetAll")) {
                connection.send(message.createReply(QVariant::fromValue(all)));
                return true;
            }
            // Get carries an interface name and then a property name; only the second is looked
            // up.
            if (member == QLatin1String("Get") && args.size() == 2 && all.contains(args.at(1).toString())) {
                connection.send(
                    message.createReply(QVariant::fromValue(QDBusVariant(all.value(args.at(1).toString())))));
                return true;
            }
            // False makes Qt answer with an error, which is what a Set or an unknown property
            // gets.
            return false;
        }
        // The position of a click; a call without exactly two arguments gives the point (0, 0).
        const QPoint at = args.size() == 2 ? QPoint(args.at(0).toInt(), args.at(1).toInt()) : QPoint();
        if (member == QLatin1String("Activate")) {
            // Answered first: the click may open a window or a menu that runs its own loop.
            connection.send(message.createReply());
            QMetaObject::invokeMethod(&m_item, &StatusNotifierItem::activated, Qt::QueuedConnection);
            return true;
        }
        if (member == QLatin1String("ContextMenu")) {
            connection.send(message.createReply());
            // The menu is the context of the queued call, so the call is dropped if the menu is
            // destroyed before the event loop reaches it.
            if (QMenu* menu = m_item.m_menu)
                QMetaObject::invokeMethod(
                    menu, [menu, at] { menu->popup(at); }, Qt::QueuedConnection);
            return true;
        }
        // Answered so that the caller gets no error, though neither does anything here.
        if (member == QLatin1String("SecondaryActivate") || member == QLatin1String("Scroll")) {
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

private:
    QVariantMap properties() const
    {
        const SniPixmaps pixmaps = pixmapsOf(m_item.m_icon);
        // The text travels in the tip's title field; its icon name and body stay empty.
        const SniToolTip tip{{}, pixmaps, m_item.m_toolTip.trimmed(), {}};
        // Id and title as Qt's own tray icon gives them, so that a panel takes both for the same program.
        const QString menu = m_item.m_menu ? QString::fromLatin1(kMenuPath) : QStringLiteral("/NO_DBUSMENU");
        // IconName is empty, so the panel has to draw from IconPixmap. Menu is wrapped as an
        // object path because a plain string would go out as type s, not o.
        return {{QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
                {QStringLiteral("Id"), m_item.m_id},
                {QStringLiteral("Title"), QGuiApplication::applicationDisplayName()},
                {QStringLiteral("Status"), QStringLiteral("Active")},
                {QStringLiteral("WindowId"), 0},
                {QStringLiteral("IconName"), QString()},
                {QStringLiteral("IconPixmap"), QVariant::fromValue(pixmaps)},
                {QStringLiteral("AttentionIconName"), QString()},
                {QStringLiteral("ToolTip"), QVariant::fromValue(tip)},
                {QStringLiteral("ItemIsMenu"), false},
                {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(menu))}};
    }

    StatusNotifierItem& m_item;
};

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, const QString& id, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_id(id), m_object(std::make_unique<Object>(*this)),
      m_menuObject(new DBusMenuExporter(m_bus, QString::fromLatin1(kMenuPath), this))
{
    registerTypes();
    static int count = 0;
    // The process id and a running number keep the name unique on the bus: the second item made in
    // process 1234 claims org.kde.StatusNotifierItem-1234-2.
    m_service = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
    if (!m_bus.isConnected())
        return;
    // A watcher that starts late or restarts knows nothing of this item, so a visible one
    // registers again whenever the service appears.
    m_watcher = new QDBusServiceWatcher(kWatcherService, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        m_registered = false;
        if (m_visible)
            registerWithWatcher();
        Q_EMIT hostArrived();
    });
    // A new host needs no new registration, because the item is registered with the watcher; the
    // slot only passes the news on.
    m_bus.connect(kWatcherService, kWatcherPath, kWatcherService, QStringLiteral("StatusNotifierHostRegistered"), this,
                  SLOT(watcherGotHost()));
}

void StatusNotifierItem::watcherGotHost()
{
    Q_EMIT hostArrived();
}

StatusNotifierItem::~StatusNotifierItem()
{
    // The virtual object has to leave the bus before the members are destroyed. The menu exporter,
    // a child object, still exists at this point.
    hide();
}

void StatusNotifierItem::setIcon(const QIcon& icon)
{
    m_icon = icon;
    announce("NewIcon");
}

void StatusNotifierItem::setToolTip(const QString& text)
{
    m_toolTip = text;
    announce("NewToolTip");
}

void StatusNotifierItem::setContextMenu(QMenu* menu)
{
    m_menu = menu;
    m_menuObject->setMenu(menu);
    // While the item is hidden the menu is only stored, and show() publishes it.
    if (m_visible && menu)
        (void)m_menuObject->publish();
}

bool StatusNotifierItem::watcherPresent() const
{
    return m_bus.isConnected() && m_bus.interface() && m_bus.interface()->isServiceRegistered(kWatcherService);
}

// Asks the watcher with a blocking call, so the caller waits for the reply. An error or an empty
// reply counts as no host.
bool StatusNotifierItem::hostPresent() const
{
    if (!watcherPresent())
        return false;
    const QDBusMessage reply =
        m_bus.call(QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kProperties, QStringLiteral("Get"))
                   << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered"));
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().at(0).value<QDBusVariant>().variant().toBool();
}

void StatusNotifierItem::show()
{
    if (m_visible || !m_bus.isConnected())
        return;
    // The object is registered before the name, so whoever sees the name appear can already read
    // the properties. On failure the item stays hidden and show() can be tried again.
    if (!m_bus.registerVirtualObject(QString::fromLatin1(kObjectPath), m_object.get()) ||
        !m_bus.registerService(m_service)) {
        qWarning("tray: %s", qPrintable(m_bus.lastError().message()));
        m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
        return;
    }
    // The menu's object is there before the panel learns of the icon and asks for it.
    if (m_menu && !m_menuObject->publish())
        qWarning("tray: the menu is not offered: %s", qPrintable(m_bus.lastError().message()));
    m_visible = true;
    // Without a watcher the item still counts as visible, and the service watcher's handler
    // registers it later.
    if (watcherPresent())
        registerWithWatcher();
}

void StatusNotifierItem::hide()
{
    if (!m_visible)
        return;
    // Cleared first, so an answer to a registration still under way cannot mark the item as
    // registered again.
    m_visible = false;
    m_registered = false;
    // Leaving the bus tells the watcher the icon has gone.
    m_bus.unregisterService(m_service);
    m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
    m_menuObject->withdraw();
}

void StatusNotifierItem::registerWithWatcher()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kWatcherService,
                                                             QStringLiteral("RegisterStatusNotifierItem"))
                              << m_service;
    // Asynchronous, so a slow panel does not hold up the program.
    auto* answer = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        if (done->isError())
            qWarning("tray: the panel did not take the icon: %s", qPrintable(done->error().message()));
        else
            m_registered = m_visible;
        done->deleteLater();
    });
}

void StatusNotifierItem::announce(const char* signal) const
{
    // A change made while hidden needs no signal, since the panel reads the current values once
    // the item is shown.
    if (m_visible)
        m_bus.send(
            QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), kItemInterface, QString::fromLatin1(signal)));
}

} // namespace platform
