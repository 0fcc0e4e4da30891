#include "mainwindow/SubjectRowLooks.h"

#include "common/BackupDue.h"
#include "mainwindow/SubjectViews.h"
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

bool blank(const SubjectRowValues& row, int column)
{
    const QVariant& v = row.value(column);
    if (v.isNull())
        return true;
    // A text is looked at in place: a search reads the look of every row.
    if (v.typeId() == QMetaType::QString)
        return QStringView(*static_cast<const QString*>(v.constData())).trimmed().isEmpty();
    return v.toString().trimmed().isEmpty();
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

void subjectRowLook(const QString& code, const SubjectRowValues& row, const SubjectRowValues& above,
                    const std::function<QDate()>& today, common::RowLook& look)
{
    // The view's code against literals of known length: this runs for every row a search or a screen reads.
    using namespace Qt::StringLiterals;
    if (code == u"G"_s) {
        if (row.value(Col::ToDo::Actioned).toBool()) {
            look.setStyle(Col::ToDo::Task, QStringLiteral("HILITE"));
            look.setStyle(Col::ToDo::Priority, QStringLiteral("HILITE"));
        }
        return;
    }
    if (code == u"R"_s || code == u"Z"_s) {
        groupHeading(row, above, look);
        pictureMarker(row, 4, look);
    } else if (code == u"C"_s) {
        look.setStyle(1, QStringLiteral("XMAS"));
        look.setStyle(2, QStringLiteral("XMAS"));
    } else if (code == u"D"_s) {
        look.setText(4, phoneBlock(code, row));
        groupHeading(row, above, look);
    } else if (code == u"F"_s) {
        const auto age = backupAge(row.value(Col::Backup::FileDate), row.value(Col::Backup::LastBackup),
                                   row.value(Col::Backup::AfterDays), today());
        if (!age)
            return;
        look.setText(Col::Backup::Days, age->never ? QString() : QString::number(age->days));
        if (age->overdue) {
            for (int column = 1; column <= 4; ++column)
                look.setStyle(column, QStringLiteral("REDALERT"));
        }
    } else if (code == u"H"_s) {
        look.setStyle(Col::Shopping::LastCost, kBlueTextStyle);
    } else if (code == u"I"_s || code == u"K"_s || code == u"MV"_s || code == u"V"_s) {
        pictureMarker(row, 4, look);
    } else if (code == u"L"_s || code == u"O"_s || code == u"Q"_s || code == u"U"_s) {
        pictureMarker(row, 3, look);
    } else if (code == u"P"_s) {
        pictureMarker(row, Col::Contacts::Marker, look);
        if (isMarked(row.value(Col::Contacts::NewImport)))
            look.setStyle(Col::Contacts::Name, QStringLiteral("PURPLE"));
        const QString person = cellText(row, Col::Contacts::Contact);
        if (!person.isEmpty())
            look.setText(Col::Contacts::Name, cellText(row, Col::Contacts::Name) % QLatin1String(" [") %
                                                  QStringView(person).trimmed() % u']');
    } else if (code == u"T"_s) {
        look.setText(2, phoneBlock(code, row));
        // The name keeps its red text on the paper of the list.
        look.setStyle(1, QStringLiteral("WHITE") + kRedTextStyle);
        look.setStyle(2, QStringLiteral("WHITE"));
    } else if (code == u"X"_s) {
        look.setStyle(1, QStringLiteral("WHITE"));
        look.setStyle(2, QStringLiteral("WHITE"));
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
