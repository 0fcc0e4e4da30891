#include "platform/ui/ProgramIcon.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <utility>

namespace platform {

namespace {

// The built-in pictures of an icon, read when a size is first asked for: at start the program only names its icon,
// and decoding every size of it then cost more than building a window. Lists its sizes without reading them.
class ShippedIconEngine : public QIconEngine
{
public:
    explicit ShippedIconEngine(QList<std::pair<QSize, QString>> files) : m_files(std::move(files)) {}

    QIconEngine* clone() const override { return new ShippedIconEngine(m_files); }
    QString key() const override { return QStringLiteral("ShippedIconEngine"); }
    bool isNull() override { return m_files.isEmpty(); }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        if (mode != QIcon::Normal || state != QIcon::Off)
            return read().availableSizes(mode, state);
        QList<QSize> sizes;
        for (const auto& file : std::as_const(m_files))
            sizes.append(file.first);
        return sizes;
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return read().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return read().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return read().pixmap(size, scale, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        read().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

private:
    // The pictures, read once, in an icon of Qt's own.
    const QIcon& read()
    {
        if (m_read.isNull()) {
            for (const auto& [size, file] : std::as_const(m_files))
                m_read.addFile(file, size);
        }
        return m_read;
    }

    const QList<std::pair<QSize, QString>> m_files;
    QIcon m_read;
};

// Keeps the news of a changed application icon from the windows while the icon is changed for a moment: each would
// hand the window system its icon twice.
class IconNewsHeld : public QObject
{
public:
    IconNewsHeld() { QCoreApplication::instance()->installEventFilter(this); }
    ~IconNewsHeld() override { QCoreApplication::instance()->removeEventFilter(this); }
    IconNewsHeld(const IconNewsHeld&) = delete;
    IconNewsHeld& operator=(const IconNewsHeld&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::ApplicationWindowIconChange || QObject::eventFilter(watched, event);
    }
};

} // namespace

QIcon programIcon(const QString& program)
{
    QList<std::pair<QSize, QString>> files;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral(":/icons/%1x%1/apps/%2.png").arg(size).arg(program);
        if (QFile::exists(file))
            files.append({QSize(size, size), file});
    }
    return QIcon::fromTheme(program, files.isEmpty() ? QIcon() : QIcon(new ShippedIconEngine(std::move(files))));
}

const QIcon& ownedWindowIcon()
{
    // Kept for the life of the process once made: its pictures must not outlive the application's end in a static.
    static const QIcon* icon = nullptr;
    if (icon != nullptr)
        return *icon;
    const QIcon whole = QGuiApplication::windowIcon();
    // A window opened before the application has its icon (the program sets it once its start is over) goes without
    // one; the first call after makes it.
    static const QIcon none;
    if (whole.isNull())
        return none;
    auto* small = new QIcon;
    for (const QSize& size : whole.availableSizes()) {
        if (size.width() <= 64 && size.height() <= 64)
            small->addPixmap(whole.pixmap(size, 1.0));
    }
    if (small->isNull())
        *small = whole;
    icon = small;
    return *icon;
}

IconWhileMade::IconWhileMade(const QIcon& icon)
    : m_application(QGuiApplication::windowIcon()), m_held(std::make_unique<IconNewsHeld>())
{
    QGuiApplication::setWindowIcon(icon);
}

IconWhileMade::~IconWhileMade()
{
    QGuiApplication::setWindowIcon(m_application);
}

} // namespace platform
