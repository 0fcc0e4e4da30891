#include "mainwindow/SubjectRowLooks.h"

#include "common/BackupDue.h"
#include "mainwindow/SubjectViews.h"
#include "platform/HeldText.h"
#include "platform/VbRuntime.h"

#include <QDateTime>
#include <QPainter>
#include <QStringBuilder>

namespace mainwindow {

namespace {

namespace Col = SubjectColumns;

QString cellText(const SubjectRowValues& row, int column)
{
    const QVariant& v = row.value(column);
    return v.isNull() ? QString() : v.toString();
}

// A cell's text, read in place when the row holds a text (a search reads the look of every row); `held` keeps any
// other value's text.
QStringView textOf(const SubjectRowValues& row, int column, QString& held)
{
    const QVariant& v = row.value(column);
    if (const QString* text = platform::heldText(v))
        return *text;
    held = v.isNull() ? QString() : v.toString();
    return held;
}

bool blank(const SubjectRowValues& row, int column)
{
    QString held;
    const QStringView text = textOf(row, column, held);
    // Told by the first character where it can be: a long path's last one lies in memory of its own.
    return text.isEmpty() || (text.front().isSpace() && text.trimmed().isEmpty());
}

// A mark field's value read as a number, as the text it shows; a whole number is read as it is.
bool isMarked(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong() != 0;
    default:
        return !value.isNull() && vb::Val(value.toString().trimmed()) != 0;
    }
}

// The marker column shows "PICTURE" when the file name beside it is not blank.
void pictureMarker(const SubjectRowValues& row, int markerColumn, common::RowLook& look)
{
    if (!blank(row, markerColumn + 1))
        look.setStyle(markerColumn, QStringLiteral("PICTURE"));
}

// One heading per category: on each row whose category differs from the row above, whatever the drawing order.
void groupHeading(const SubjectRowValues& row, const SubjectRowValues& above, common::RowLook& look)
{
    const QString category = cellText(row, Col::Group::Category);
    const bool first = above.isEmpty() || cellText(above, Col::Group::Category) != category;
    look.setText(Col::Group::Heading, first ? category : QString());
    look.setStyle(Col::Group::Heading, kRedTextStyle);
}

} // namespace

const QVariant& SubjectRowValues::value(int column) const
{
    static const QVariant none;
    if (m_model)
        return m_model->storedValue(m_row, column);
    return m_list && column >= 0 && column < m_list->size() ? m_list->at(column) : none;
}

bool SubjectRowValues::isEmpty() const
{
    return m_model ? m_row < 0 || m_row >= m_model->recordCount() : !m_list || m_list->isEmpty();
}

QString phoneBlock(const QString& code, const SubjectRowValues& row)
{
    struct Number
    {
        int column;
        QString label;
    };
    std::array<Number, 3> numbers;
    if (code == u"D") {
        numbers = {{{5, blank(row, 6) ? QStringLiteral("B :  ") : QStringLiteral("B1 :  ")},
                    {6, QStringLiteral("B2 :  ")},
                    {7, QStringLiteral("M/C :  ")}}};
    } else if (code == u"T") {
        numbers = {{{3, blank(row, 5) ? QStringLiteral("H :  ") : QStringLiteral("H1 :  ")},
                    {5, QStringLiteral("H2 :  ")},
                    {4, QStringLiteral("M/C :  ")}}};
    } else {
        return {};
    }
    QString block;
    for (const Number& n : numbers) {
        if (blank(row, n.column))
            continue;
        if (!block.isEmpty())
            block += QStringLiteral("\r\n");
        block += n.label + cellText(row, n.column);
    }
    return block;
}

std::optional<BackupAge> backupAge(const QVariant& fileDate, const QVariant& lastBackup, const QVariant& afterDays,
                                   QDate today)
{
    return common::backupAge({fileDate, lastBackup, afterDays}, today);
}

void subjectRowLook(const QString& viewCode, const SubjectRowValues& row, const SubjectRowValues& above,
                    const std::function<QDate()>& today, common::RowLook& look)
{
    // The view's code told by its letter: this runs for every row a search or a screen reads, and comparing the
    // code with a text for each view in turn cost a fifth of a first search. "MV" is the one longer code.
    const char16_t letter = viewCode.size() == 1 ? viewCode.front().unicode() : (viewCode == u"MV" ? u'V' : u'\0');
    switch (letter) {
    case u'G':
        if (row.value(Col::ToDo::Actioned).toBool()) {
            look.setStyle(Col::ToDo::Task, QStringLiteral("HILITE"));
            look.setStyle(Col::ToDo::Priority, QStringLiteral("HILITE"));
        }
        break;
    case u'R':
    case u'Z':
        groupHeading(row, above, look);
        pictureMarker(row, 4, look);
        break;
    case u'C':
        look.setStyle(1, QStringLiteral("XMAS"));
        look.setStyle(2, QStringLiteral("XMAS"));
        break;
    case u'D':
        look.setText(4, phoneBlock(viewCode, row));
        groupHeading(row, above, look);
        break;
    case u'F': {
        const auto age = backupAge(row.value(Col::Backup::FileDate), row.value(Col::Backup::LastBackup),
                                   row.value(Col::Backup::AfterDays), today());
        if (!age)
            break;
        look.setText(Col::Backup::Days, age->never ? QString() : QString::number(age->days));
        if (age->overdue) {
            for (int column = 1; column <= 4; ++column)
                look.setStyle(column, QStringLiteral("REDALERT"));
        }
        break;
    }
    case u'H':
        look.setStyle(Col::Shopping::LastCost, kBlueTextStyle);
        break;
    case u'I':
    case u'K':
    case u'V': // and "MV"
        pictureMarker(row, 4, look);
        break;
    case u'L':
    case u'O':
    case u'Q':
    case u'U':
        pictureMarker(row, 3, look);
        break;
    case u'P': {
        pictureMarker(row, Col::Contacts::Marker, look);
        if (isMarked(row.value(Col::Contacts::NewImport)))
            look.setStyle(Col::Contacts::Name, QStringLiteral("PURPLE"));
        QString heldPerson;
        QString heldName;
        const QStringView person = textOf(row, Col::Contacts::Contact, heldPerson);
        if (!person.isEmpty())
            look.setText(Col::Contacts::Name,
                         textOf(row, Col::Contacts::Name, heldName) % QLatin1String(" [") % person.trimmed() % u']');
        break;
    }
    case u'T':
        look.setText(2, phoneBlock(viewCode, row));
        // The name keeps its red text on the paper of the list.
        look.setStyle(1, QStringLiteral("WHITE") + kRedTextStyle);
        look.setStyle(2, QStringLiteral("WHITE"));
        break;
    case u'X':
        look.setStyle(1, QStringLiteral("WHITE"));
        look.setStyle(2, QStringLiteral("WHITE"));
        break;
    default:
        break;
    }
}

QImage pictureMark()
{
    QImage image(19, 18, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(0, 0, 19, 18, QColor(192, 192, 192));
    p.setPen(Qt::white);
    p.drawLine(0, 0, 18, 0);
    p.drawLine(0, 0, 0, 17);
    p.setPen(QColor(128, 128, 128));
    p.drawLine(18, 1, 18, 17);
    p.drawLine(1, 17, 18, 17);
    p.fillRect(4, 4, 11, 10, QColor(0, 160, 0));
    return image;
}

} // namespace mainwindow
