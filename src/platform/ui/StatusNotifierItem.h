#pragma once

#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QDBusServiceWatcher;
class QMenu;

namespace platform {

class DBusMenuExporter;

// A tray icon that a StatusNotifier host (the panel of most desktops) shows. Qt decides once per run whether its
// own tray icon goes to such a host or to an X11 tray, so a panel that starts after the program would never show
// Qt's icon; this one registers with the panel's watcher whenever a watcher comes.
class StatusNotifierItem final : public QObject
{
    Q_OBJECT

public:
    explicit StatusNotifierItem(QDBusConnection bus, const QString& id, QObject* parent = nullptr);
    ~StatusNotifierItem() override;
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    void setIcon(const QIcon& icon);
    void setToolTip(const QString& text);
    // Offered to the panel as the icon's menu (over the bus, for panels that draw it themselves) and shown when
    // the panel asks the program to show it; not owned.
    void setContextMenu(QMenu* menu);

    // Offers the icon to the panel, now when a watcher is there and again whenever one comes.
    void show();
    void hide();
    [[nodiscard]] bool isVisible() const { return m_visible; }
    // Whether a watcher has taken the icon.
    [[nodiscard]] bool isRegistered() const { return m_registered; }
    // Whether a StatusNotifier watcher is on the bus now.
    [[nodiscard]] bool watcherPresent() const;
    // Whether a panel shows such icons now: a watcher that has a host.
    [[nodiscard]] bool hostPresent() const;

    // The service name and object the icon answers on.
    [[nodiscard]] QString serviceName() const { return m_service; }
    static constexpr const char* kObjectPath = "/StatusNotifierItem";
    static constexpr const char* kMenuPath = "/MenuBar";

Q_SIGNALS:
    // A panel started: a watcher came on the bus, or the watcher there got a host.
    void hostArrived();
    // The panel's click on the icon (its primary action).
    void activated();

private Q_SLOTS:
    void watcherGotHost();

private:
    class Object;
    friend class Object;

    void registerWithWatcher();
    void announce(const char* signal) const;

    QDBusConnection m_bus;
    QString m_id;
    QString m_service;
    QIcon m_icon;
    QString m_toolTip;
    QPointer<QMenu> m_menu;
    bool m_visible = false;
    bool m_registered = false;
    std::unique_ptr<Object> m_object;
    DBusMenuExporter* m_menuObject = nullptr;
    QDBusServiceWatcher* m_watcher = nullptr;
};

} // namespace platform
