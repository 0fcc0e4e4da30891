#pragma once

#include <QApplication>
#include <QFont>
#include <QList>

namespace testsupport {

// The fonts a window may meet on a newcomer's desktop: the machine's own, and Liberation Mono, the widest font
// scripts/setup installs, which a machine with no other Latin font falls back to. A window measured in both cuts
// no text in either.
inline QList<QFont> desktopFonts()
{
    return {QApplication::font(), QFont(QStringLiteral("Liberation Mono"), QApplication::font().pointSize())};
}

// The application's font for a scope, restored at its end.
class AppFont
{
public:
    explicit AppFont(const QFont& font) : m_kept(QApplication::font()) { QApplication::setFont(font); }
    ~AppFont() { QApplication::setFont(m_kept); }
    AppFont(const AppFont&) = delete;
    AppFont& operator=(const AppFont&) = delete;

private:
    QFont m_kept;
};

} // namespace testsupport
