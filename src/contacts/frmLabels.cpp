/*
 * Builds one dialog that works either as a label printer or as an envelope printer, settled by the
 * mode given at construction. Every widget is created in both modes and those of the other mode
 * are hidden, so the pointers behind the accessors are set in either. In label mode a change of
 * category reloads the list from the contacts database, and printing reads the ticked rows back
 * from the list itself, so the user's ticks decide what is printed. In envelope mode the return
 * address is read from the settings file when the window is built and written back when it closes.
 */
#include "contacts/frmLabels.h"

#include "common/FormHelpers.h"
#include "common/SettingsFile.h"
#include "contacts/ContactLabels.h"
#include "contacts/EnvelopePrint.h"
#include "contacts/LabelSheetView.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "print/reports/ReportEnv.h"
#include "print/reports/Reports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace contacts {

namespace {

// The constructor reads this key and done() writes it, both in the "Settings" section.
constexpr char kReturnAddressKey[] = "EnvelopeReturnAddress";

// The settings file keeps one line per key: the return address's line breaks are stored as "\n" and its
// backslashes doubled, so its lines come back as typed. A value stored without them reads as it stands.
QString storedAddress(const QString& address)
{
    QString out = address;
    // Backslashes are doubled before line breaks are encoded; the other way round, the backslash
    // of each new "\n" would be doubled too and the break would come back as two plain characters.
    out.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    // The pair goes before the lone carriage return below, or one Windows line break would turn
    // into two.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(u'\r', u'\n');
    out.replace(QLatin1String("\n"), QLatin1String("\\n"));
    return out;
}

// Undoes storedAddress in one pass from left to right. Two replace calls would not do: in a
// doubled backslash followed by an n, the second backslash and the n would be taken for a line
// break.
QString shownAddress(const QString& stored)
{
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        // At the last character this is a null QChar, which matches neither escape, so a backslash
        // at the end is kept.
        const QChar next = i + 1 < stored.size() ? stored.at(i + 1) : QChar();
        // A backslash before another character stays as it is.
        if (c == u'\\' && (next == u'n' || next == u'\\')) {
            out += next == u'n' ? QChar(u'\n') : QChar(u'\\');
            // Skips the second character of the pair, so that it cannot begin an escape of its
            // own.
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

frmLabels::frmLabels(QWidget* parent, Mode mode) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("frmLabels"));
    const bool labels = mode == Mode::Labels;
    setWindowTitle(labels ? QStringLiteral("Label Printing") : QStringLiteral("Envelope Printing"));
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
    auto* drawing = new LabelSheetView(m_sheet);
    // The box is created just below; the lambda reads the member when it runs, not here.
    drawing->onPlace = [this](int place) { m_start->setText(QString::number(place)); };
    sheet->addWidget(drawing, 1, 0, 7, 2);
    auto* startCaption = new QLabel(QStringLiteral("Start on Label #:"), m_sheet);
    m_start = new QLineEdit(QStringLiteral("1"), m_sheet);
    m_start->setObjectName(QStringLiteral("txtNumber"));
    m_start->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_start));
    // Holds the number to the 14 places: typing 27 leaves 14. The setText call fires this signal
    // again, but 14 is not above 14, so it ends there. Empty text and 0 pass unchanged and are
    // left to labelStartPlace at printing.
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
    // The start number counts even while the sheet is hidden; if it is never opened, printing gets
    // the initial text 1.
    m_sheet->hide();
    connect(layout, &QPushButton::clicked, m_sheet, &QWidget::show);

    auto* body = new QHBoxLayout;
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("NAME"), QStringLiteral("STREET"), QStringLiteral("SUBURB"),
                             QStringLiteral("STATE"), QStringLiteral("CODE"), QStringLiteral("COUNTRY")});
    // The division gives pixels in whole numbers: 3400 / 15 is 226 and 1200 / 15 is 80. There must
    // be one width for each of the six headings above.
    const int widths[] = {3400, 3000, 3000, 1500, 1200, 1500};
    for (int i = 0; i < 6; ++i)
        m_list->setColumnWidth(i, widths[i] / 15);
    common::GiveRowsRoomForMarks(*m_list);
    body->addWidget(m_list, 1);
    body->addWidget(m_sheet);

    // The envelope: the address it goes to and the return address kept between envelopes.
    auto* envelope = new QWidget(this);
    envelope->setObjectName(QStringLiteral("picEnvelopes"));
    auto* eg = new QVBoxLayout(envelope);
    auto* to = new QLabel(QStringLiteral("To"), envelope);
    m_address = new QPlainTextEdit(envelope);
    m_address->setObjectName(QStringLiteral("txtAddress"));
    m_address->setTabChangesFocus(true);
    to->setBuddy(m_address);
    auto* from = new QLabel(QStringLiteral("Return Address"), envelope);
    m_returnAddress = new QPlainTextEdit(envelope);
    m_returnAddress->setObjectName(QStringLiteral("txtReturnAddress"));
    m_returnAddress->setTabChangesFocus(true);
    from->setBuddy(m_returnAddress);
    m_useReturn = new QCheckBox(QStringLiteral("Use Return Address"), envelope);
    m_useReturn->setObjectName(QStringLiteral("chkReturnAddress"));
    // Ticked in each new window, since the tick itself is not stored.
    m_useReturn->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(to), static_cast<QWidget*>(m_address), static_cast<QWidget*>(from),
                       static_cast<QWidget*>(m_returnAddress), static_cast<QWidget*>(m_useReturn)})
        eg->addWidget(w);
    body->addWidget(envelope, 1);
    top->addLayout(body, 1);

    auto* note = new LabelNotePanel(QDir(platform::appHome()).filePath(QStringLiteral("Paper.jpg")),
                                    QStringLiteral("Zeltoplan"), this);
    auto* foot = new QHBoxLayout;
    foot->addWidget(note, 1);
    auto* print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("cmdPrint"));
    print->setToolTip(labels ? QStringLiteral(" Print Labels ") : QStringLiteral(" Print Envelope "));
    // The local button hides the method of the same name, so the call needs "this->".
    connect(print, &QPushButton::clicked, this, [this] { this->print(); });
    foot->addWidget(print, 0, Qt::AlignBottom);
    top->addLayout(foot);

    connect(m_category, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // Clearing the box reports an empty text, which is no category to read.
        if (!text.isEmpty())
            GetContactList();
    });
    resize(900, 600);
    if (!labels) {
        for (QWidget* w : {static_cast<QWidget*>(caption), static_cast<QWidget*>(m_category),
                           static_cast<QWidget*>(layout), static_cast<QWidget*>(m_list)})
            w->hide();
        // With nothing stored, the default is an empty string and the box starts empty.
        m_returnAddress->setPlainText(shownAddress(common::ReadIniSetting(
            data::appGlobals().IniPath, QStringLiteral("Settings"), QLatin1String(kReturnAddressKey), QString())));
        resize(600, 500);
        // Leaves before the categories are filled, so opening an envelope window does not read the
        // contacts database.
        return;
    }
    envelope->hide();
    // Has to follow the connection above: the first category becoming current is what loads the
    // list.
    FillCategoryList();
}

void frmLabels::setEnvelopeAddress(const QString& address)
{
    m_address->setPlainText(address);
}

// QDialog comes through here for accept, reject and the window's close button alike, so the return
// address is kept however the window is left. Blanking the box leaves the stored address in place,
// and a failed write does not hold up the closing.
void frmLabels::done(int result)
{
    if (m_mode == Mode::Envelope) {
        const QString returnAddress = m_returnAddress->toPlainText();
        if (!returnAddress.trimmed().isEmpty())
            (void)common::WriteIniSetting(data::appGlobals().IniPath, QStringLiteral("Settings"),
                                          QLatin1String(kReturnAddressKey), storedAddress(returnAddress));
    }
    QDialog::done(result);
}

// If the categories cannot be read, the box still offers the entry for all contacts.
// GetContactList is not called here but follows from the change of the current text.
void frmLabels::FillCategoryList()
{
    m_category->clear();
    const auto categories = LabelCategories(data::appGlobals().ContactsDBPath);
    m_category->addItems(categories ? *categories : QStringList{QString::fromLatin1(kAllCategories)});
    m_category->setCurrentIndex(0);
}

// Rebuilds the rows for the current category. Ticks changed by hand are lost, as the old items are
// deleted and the new ones take theirs from the rows read.
void frmLabels::GetContactList()
{
    m_list->clear();
    const auto rows = ReadLabelRows(data::appGlobals().ContactsDBPath, m_category->currentText());
    // The list was cleared first, so a failed read leaves it empty instead of showing another
    // category's contacts.
    if (!rows)
        return;
    QList<QTreeWidgetItem*> items;
    for (const LabelRow& r : *rows) {
        auto* item = new QTreeWidgetItem(QStringList{r.name, r.street, r.suburb, r.state, r.code, r.country});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, r.ticked ? Qt::Checked : Qt::Unchecked);
        items.append(item);
    }
    // The items have no owner until this call hands them to the tree.
    m_list->addTopLevelItems(items);
}

void frmLabels::print()
{
    const printing::ReportEnv& env = m_env ? *m_env : printing::defaultReportEnv();
    if (m_mode == Mode::Envelope) {
        PrintEnvelope({m_address->toPlainText(), m_returnAddress->toPlainText(), m_useReturn->isChecked()}, env);
        return;
    }
    int start = labelStartPlace(m_start->text());
    printing::PrintMailingLabels(LoadContactInfo(), start, env);
}

// Copies by position: the column order set in GetContactList must match the order of the label's
// fields. A change to one needs the same change in the other.
std::vector<printing::MailingLabel> frmLabels::LoadContactInfo() const
{
    std::vector<printing::MailingLabel> labels;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            labels.push_back(
                {item->text(0), item->text(1), item->text(2), item->text(3), item->text(4), item->text(5)});
    }
    return labels;
}

} // namespace contacts
