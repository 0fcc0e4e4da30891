/*
 * Turns one row of a diary book into label and value lines for the details panel, and supplies the
 * tip and the no-record texts that go with it. detailsBookCode first reduces a combined view to a
 * single book; its code then selects the table in readDiaryCard and the texts in
 * diaryNoRecordView. Nothing is drawn here.
 */
#include "mainwindow/DiaryCards.h"

#include "common/DateHelpers.h"
#include "common/DbValues.h"
#include "common/SectionHelp.h"
#include "platform/VbRuntime.h"

namespace mainwindow {

namespace {

QString fieldText(const dao::Recordset& rs, const QString& name)
{
    // A field that cannot be read is treated like an empty one, so it does not fail the whole
    // card.
    return common::db::text(rs.value(name).valueOr(QVariant()));
}

QString dayAndDate(const dao::Recordset& rs, const QString& dateDisplay)
{
    const QVariant value = rs.value(QStringLiteral("DATE")).valueOr(QVariant());
    const QDateTime date = value.toDateTime();
    if (value.isNull() || !date.isValid())
        return {};
    // The weekday goes before the user's date pattern: with "dd/MM/yyyy", 4 March 2005 reads
    // "Friday 04/03/2005" in English.
    return vb::Format(date, QString(QStringLiteral("dddd ") + dateDisplay));
}

} // namespace

QString detailsBookCode(const QString& sectionCode, const QString& gridName)
{
    if (sectionCode != u"All" && sectionCode != u"AE" && sectionCode != u"BE" && sectionCode != u"AB")
        return sectionCode;
    if (gridName == u"APPOINTMENTSGRID")
        return QStringLiteral("A");
    if (gridName == u"BILLSGRID")
        return QStringLiteral("B");
    if (gridName == u"EVENTSGRID")
        return QStringLiteral("E");
    // An unknown grid name hands back the combined code, for which readDiaryCard gives a card that
    // is not found.
    return sectionCode;
}

dao::Result<DetailsCard> readDiaryCard(const QString& dataPath, const QString& code, qint64 id,
                                       const QString& dateDisplay)
{
    // A table name cannot be a bound parameter, so it is picked from fixed names and the code
    // itself stays out of the SQL. An unknown code returns before the database is opened.
    QString table;
    if (code == u"A")
        table = QStringLiteral("APPOINTMENTS");
    else if (code == u"B")
        table = QStringLiteral("BILLS");
    else if (code == u"E")
        table = QStringLiteral("Events");
    else
        return DetailsCard{};
    auto db = common::db::open(dataPath);
    if (!db)
        return db.error();
    auto rs = db->openRecordset(QStringLiteral("select * from [%1] WHERE [ID]=?").arg(table),
                                dao::RecordsetType::Snapshot, {id});
    if (!rs)
        return rs.error();
    DetailsCard card;
    card.valueColumn = code == u"B" ? 850 : 750;
    // A missing row is a normal result with `found` still false; errors are kept for a failed open
    // or query.
    if (rs->recordCount() == 0)
        return card;
    card.found = true;
    const QString date = dayAndDate(*rs, dateDisplay);
    card.lines << CardLine{QStringLiteral("DATE:"), date};
    if (code == u"A") {
        card.lines << CardLine{QStringLiteral("APPOINTMENT:"), fieldText(*rs, QStringLiteral("APPOINTMENT")), true};
    } else if (code == u"B") {
        const double amount = common::db::number(rs->value(QStringLiteral("AMOUNT")).valueOr(QVariant()));
        // The pattern keeps two decimals and at least one digit before them: 12.5 shows as 12.50
        // and 0 as 0.00.
        card.lines << CardLine{QStringLiteral("BILL:"), fieldText(*rs, QStringLiteral("BILL"))}
                   << CardLine{QStringLiteral("AMOUNT:"), vb::Format(amount, u"######0.00")};
    } else {
        // Events are the one book here that hands on a picture. Their short SUBJECT stands beside
        // the label, and the longer EVENT text follows below as a wrapped line without one.
        card.picture = fieldText(*rs, QStringLiteral("FILENAME"));
        card.lines << CardLine{QStringLiteral("EVENT:"), fieldText(*rs, QStringLiteral("SUBJECT"))}
                   << CardLine{{}, fieldText(*rs, QStringLiteral("EVENT")), true};
    }
    return card;
}

QString eventRowTip(const QString& dateText, const QString& subject, QDate today)
{
    const auto date = vb::CDate(dateText);
    if (dateText.trimmed().isEmpty() || !date)
        return {};
    const QDate day = date->date();
    // Looks for the word anywhere in the subject, so "Mum's birthday" also gets a star sign.
    if (subject.toUpper().contains(u"BIRTHDAY"))
        return common::GetStarSign(day) + QStringLiteral(" - ") + common::GetAgeText(day, today);
    return common::GetAgeText(day, today);
}

NoRecordView diaryNoRecordView(const QString& code)
{
    if (code == u"A")
        return {QStringLiteral("APPOINTMENTS or ENGAGEMENTS"), common::GetSectionHint(0)};
    if (code == u"B")
        return {QStringLiteral("BILLS"), common::GetSectionHint(1)};
    if (code == u"E")
        return {QStringLiteral("EVENTS"), common::GetSectionHint(2)};
    return {};
}

} // namespace mainwindow
