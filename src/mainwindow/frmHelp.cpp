#include "mainwindow/frmHelp.h"

#include "platform/AppHomeFile.h"
#include "platform/Launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A help page or a picture of it; far more than any of them.
constexpr qint64 kMostHelpFileBytes = 16 * 1024 * 1024;

// Reads the help's pages and pictures by the rule of the data folder's files: a pipe or a link put in the help
// folder is not opened.
class HelpBrowser final : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override
    {
        const QUrl resolved = source().resolved(name);
        if (!resolved.isLocalFile())
            return {};
        platform::HomeFileRead read = platform::readAppHomeFile(resolved.toLocalFile(), kMostHelpFileBytes);
        Q_UNUSED(type);
        return read.ok() ? QVariant(std::move(read.bytes)) : QVariant();
    }
};

} // namespace

frmHelp::frmHelp()
{
    setObjectName(QStringLiteral("frmHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zelto Reminder Help"));
    m_txtHelp = new HelpBrowser(this);
    m_txtHelp->setObjectName(QStringLiteral("txtHelp"));
    m_txtHelp->setOpenLinks(false);
    connect(m_txtHelp, &QTextBrowser::anchorClicked, this, &frmHelp::followLink);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_txtHelp);
    resize(720, 560);
}

std::optional<QString> frmHelp::openHelpFile(const QString& path)
{
    const platform::HomeFileRead file = platform::readAppHomeFile(path, kMostHelpFileBytes);
    if (file.state == platform::HomeFileState::Missing)
        return QStringLiteral("The help file %1 was not found.").arg(QDir::toNativeSeparators(path));
    if (!file.ok())
        return QStringLiteral("The help file %1 cannot be read: %2").arg(QDir::toNativeSeparators(path), file.reason);
    m_file = QFileInfo(path).absoluteFilePath();
    m_txtHelp->setSearchPaths({QFileInfo(m_file).absolutePath()});
    m_txtHelp->setSource(QUrl::fromLocalFile(m_file));
    return std::nullopt;
}

QString frmHelp::topicAnchor(int context)
{
    return QStringLiteral("context%1").arg(context);
}

void frmHelp::showTopic(int context)
{
    if (m_file.isEmpty())
        return;
    QUrl url = QUrl::fromLocalFile(m_file);
    if (context > 0 && m_txtHelp->document()->toHtml().contains(topicAnchor(context)))
        url.setFragment(topicAnchor(context));
    m_txtHelp->setSource(url);
    if (!url.hasFragment())
        m_txtHelp->scrollToAnchor(QStringLiteral("contents"));
}

void frmHelp::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmHelp::followLink(const QUrl& link)
{
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto") ||
        scheme == QLatin1String("ftp")) {
        // A missing browser or mail program goes unnoticed, as the about box's links do.
        (void)platform::launcher().open(link.toString());
        return;
    }
    const QUrl target = m_txtHelp->source().resolved(link);
    // Only pages of the help folder are shown here; anything else is not the help's to open.
    if (target.isLocalFile() && QFileInfo(target.toLocalFile()).absolutePath() == QFileInfo(m_file).absolutePath())
        m_txtHelp->setSource(target);
}
