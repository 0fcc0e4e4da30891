/*
 * Makes a label holding a rich-text link. A click on it makes Qt emit linkActivated, and the
 * handler passes the link on to the platform launcher; the parent owns the label.
 */
#include "stickynote/WebLogo.h"

#include "platform/Launcher.h"

#include <QLabel>

namespace stickynote {

namespace {

constexpr char kWebPage[] = "https://www.zeltoplan.example";

} // namespace

QLabel* webLogo(QWidget* parent)
{
    auto* logo = new QLabel(QStringLiteral("<a href=\"%1\">Zeltoplan</a>").arg(QLatin1String(kWebPage)), parent);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setToolTip(QString::fromLatin1(kWebPage));
    logo->setCursor(Qt::PointingHandCursor);
    QObject::connect(logo, &QLabel::linkActivated, logo,
                     [](const QString& link) { (void)platform::launcher().open(link); });
    return logo;
}

} // namespace stickynote
