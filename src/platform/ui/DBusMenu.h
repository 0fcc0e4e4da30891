#pragma once

#include <QAction>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QVariantMap>

namespace platform {

// A QMenu offered on the bus as a com.canonical.dbusmenu object, the form in which panels that draw menus
// themselves (most StatusNotifier hosts) ask for a tray icon's menu. The panel reads the layout, the program
// hears its clicks: a click triggers the QAction as the menu's own click would. A change of the menu's actions
// is announced so that the panel reads it again.
class DBusMenuExporter final : public QDBusVirtualObject
{
    Q_OBJECT

public:
    DBusMenuExporter(QDBusConnection bus, QString path, QObject* parent = nullptr);
    ~DBusMenuExporter() override;
    DBusMenuExporter(const DBusMenuExporter&) = delete;
    DBusMenuExporter& operator=(const DBusMenuExporter&) = delete;

    // The menu offered; not owned. None offers an empty menu.
    void setMenu(QMenu* menu);
    [[nodiscard]] QMenu* menu() const { return m_menu; }
    [[nodiscard]] QString path() const { return m_path; }

    // Puts the object on the bus at its path, or takes it off.
    bool publish();
    void withdraw();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] int idOf(QAction* action);
    [[nodiscard]] QAction* actionOf(int id) const;
    [[nodiscard]] QMenu* menuOf(int id) const;
    [[nodiscard]] QVariantMap propertiesOf(int id) const;
    // The item and its children to `depth` levels (-1: all), as the layout's (ia{sv}av) value.
    [[nodiscard]] QVariant layoutOf(int id, int depth, const QStringList& names);
    void watch(QMenu* menu);
    void layoutChanged();
    void activate(int id);

    QDBusConnection m_bus;
    QString m_path;
    QPointer<QMenu> m_menu;
    bool m_published = false;
    uint m_revision = 1;
    int m_nextId = 1;
    QHash<QAction*, int> m_ids;
    QHash<int, QPointer<QAction>> m_actions;
};

} // namespace platform
