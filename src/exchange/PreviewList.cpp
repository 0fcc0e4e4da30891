#include "exchange/PreviewList.h"

#include "platform/Twips.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace exchange {

PreviewList::PreviewList(QWidget* parent)
    : QWidget(parent), m_model(new PreviewModel(this)), m_view(new QTableView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    // Rows of one height let the view skip measuring thousands of them.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_view->horizontalHeader()->setHighlightSections(false);
    setFocusProxy(m_view);

    // The view tells no click on a check box or below the rows; the list tells every click.
    m_view->viewport()->installEventFilter(this);
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT rowClicked(index.row() + 1);
    });
    // A column added sets its own width only: a preview of a hundred columns is added one at a time.
    connect(m_model, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) { applyWidths(first, last); });
    connect(m_model, &QAbstractItemModel::modelReset, this,
            [this] { applyWidths(0, static_cast<int>(m_model->columns().size()) - 1); });
}

bool PreviewList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonRelease)
        Q_EMIT clicked();
    return QWidget::eventFilter(watched, event);
}

void PreviewList::clear()
{
    m_model->clear();
}

void PreviewList::addColumn(const QString& title, int widthTwips)
{
    m_model->addColumn(title, widthTwips);
}

qsizetype PreviewList::addRow(const QString& text, const QStringList& subItems, const QVariant& key)
{
    return m_model->addRow(text, subItems, key) + 1;
}

void PreviewList::beginFill()
{
    m_viewWasHidden = m_view->isHidden();
    m_view->hide();
    m_model->beginFill();
}

void PreviewList::endFill()
{
    m_model->endFill();
    if (!m_viewWasHidden)
        m_view->show();
}

void PreviewList::setGridLines(bool on)
{
    m_view->setShowGrid(on);
}

void PreviewList::applyWidths(int first, int last)
{
    const double dpi = platform::logicalDpi(screen());
    const QList<PreviewModel::Column>& columns = m_model->columns();
    // The first column also holds the check box, which the old list drew outside its columns.
    const int checkRoom =
        style()->pixelMetric(QStyle::PM_IndicatorWidth) + 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 4;
    for (qsizetype c = std::max(first, 0); c <= last && c < columns.size(); ++c)
        m_view->horizontalHeader()->resizeSection(
            static_cast<int>(c), platform::twipsToPixels(columns.at(c).widthTwips, dpi) + (c == 0 ? checkRoom : 0));
}

} // namespace exchange
