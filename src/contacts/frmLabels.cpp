#include "contacts/frmLabels.h"

#include "contacts/ContactLabels.h"
#include "data/Globals.h"
#include "print/reports/Reports.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace contacts {

frmLabels::frmLabels(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLabels"));
    setWindowTitle(QStringLiteral("Label Printing"));
    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Category"), this);
    caption->setObjectName(QStringLiteral("lblCategory"));
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("cboCategory"));
    caption->setBuddy(m_category);
    auto* layout = new QPushButton(QStringLiteral("Label Layout"), this);
    layout->setObjectName(QStringLiteral("cmdLayout"));
    head->addWidget(caption);
    head->addWidget(m_category, 1);
    head->addWidget(layout);
    top->addLayout(head);

    // The sheet: 14 places in two columns, odd numbers left; a click starts printing there.
    m_sheet = new QWidget(this);
    m_sheet->setObjectName(QStringLiteral("picLabels"));
    auto* sheet = new QGridLayout(m_sheet);
    sheet->addWidget(new QLabel(QStringLiteral("Click on Label #"), m_sheet), 0, 0, 1, 2);
    for (int place = 1; place <= 14; ++place) {
        auto* b = new QPushButton(QString::number(place), m_sheet);
        b->setObjectName(QStringLiteral("lblNum(%1)").arg(place));
        connect(b, &QPushButton::clicked, this, [this, place] { m_start->setText(QString::number(place)); });
        sheet->addWidget(b, 1 + (place - 1) / 2, (place - 1) % 2);
    }
    auto* startCaption = new QLabel(QStringLiteral("Start on Label #:"), m_sheet);
    m_start = new QLineEdit(QStringLiteral("1"), m_sheet);
    m_start->setObjectName(QStringLiteral("txtNumber"));
    m_start->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_start));
    connect(m_start, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!t.trimmed().isEmpty() && t.trimmed().toInt() > 14)
            m_start->setText(QStringLiteral("14"));
    });
    startCaption->setBuddy(m_start);
    sheet->addWidget(startCaption, 8, 0);
    sheet->addWidget(m_start, 8, 1);
    auto* close = new QPushButton(QStringLiteral("X"), m_sheet);
    close->setObjectName(QStringLiteral("cmdCloseLayout"));
    connect(close, &QPushButton::clicked, m_sheet, &QWidget::hide);
    sheet->addWidget(close, 9, 1);
    m_sheet->hide();
    connect(layout, &QPushButton::clicked, m_sheet, &QWidget::show);

    auto* body = new QHBoxLayout;
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("NAME"), QStringLiteral("STREET"), QStringLiteral("SUBURB"),
                             QStringLiteral("STATE"), QStringLiteral("CODE"), QStringLiteral("COUNTRY")});
    const int widths[] = {3400, 3000, 3000, 1500, 1200, 1500};
    for (int i = 0; i < 6; ++i)
        m_list->setColumnWidth(i, widths[i] / 15);
    body->addWidget(m_list, 1);
    body->addWidget(m_sheet);
    top->addLayout(body, 1);

    auto* note = new QLabel(QStringLiteral("<b><font color=red>PLEASE NOTE:</font><br><font color=blue>If a contact "
                                           "has an address missing or incomplete then you will need to go to that "
                                           "contact<br>and ensure that the Postal Address is completed.</font></b>"),
                            this);
    note->setObjectName(QStringLiteral("picAdvert"));
    auto* foot = new QHBoxLayout;
    foot->addWidget(note, 1);
    auto* print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("cmdPrint"));
    print->setToolTip(QStringLiteral(" Print Labels "));
    connect(print, &QPushButton::clicked, this, [this] { this->print(); });
    foot->addWidget(print, 0, Qt::AlignBottom);
    top->addLayout(foot);

    connect(m_category, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            GetContactList();
    });
    resize(900, 600);
    FillCategoryList();
}

void frmLabels::FillCategoryList()
{
    m_category->clear();
    const auto categories = LabelCategories(data::appGlobals().ContactsDBPath);
    m_category->addItems(categories ? *categories : QStringList{QString::fromLatin1(kAllCategories)});
    m_category->setCurrentIndex(0);
}

void frmLabels::GetContactList()
{
    m_list->clear();
    const auto rows = ReadLabelRows(data::appGlobals().ContactsDBPath, m_category->currentText());
    if (!rows)
        return;
    QList<QTreeWidgetItem*> items;
    for (const LabelRow& r : *rows) {
        auto* item = new QTreeWidgetItem(QStringList{r.name, r.street, r.suburb, r.state, r.code, r.country});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, r.ticked ? Qt::Checked : Qt::Unchecked);
        items.append(item);
    }
    m_list->addTopLevelItems(items);
}

void frmLabels::print()
{
    std::vector<printing::MailingLabel> labels;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            labels.push_back(
                {item->text(0), item->text(1), item->text(2), item->text(3), item->text(4), item->text(5)});
    }
    int start = labelStartPlace(m_start->text());
    printing::PrintMailingLabels(labels, start);
}

} // namespace contacts
