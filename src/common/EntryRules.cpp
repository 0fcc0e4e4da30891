/*
 * Decides what number and date boxes accept and words the messages for what they refuse. Number
 * text passes through one pattern that reduces it to a plain form, and the conversion, the
 * redisplay and the check against a field's type all start from that form. Dates go through
 * readDisplayDate in the display format. One message function speaks of text that cannot be read,
 * the other of a readable number that the field would alter or cannot hold.
 */
#include "common/EntryRules.h"

#include "common/DisplayDate.h"
#include "platform/VbRuntime.h"

#include <QRegularExpression>
#include <cmath>

namespace common {

std::optional<QString> typedNumberText(QStringView text, const QLocale& locale)
{
    QString separators = QStringLiteral(",");
    // A locale that groups with "." adds no separator, because "." is always the decimal point
    // here: "1.299" reads as 1.299.
    if (const QString group = locale.groupSeparator(); group != QLatin1String(".") && group != QLatin1String(","))
        separators += group;
    QString symbols = QStringLiteral("\\$");
    if (const QString symbol = locale.currencySymbol(); !symbol.isEmpty() && symbol != QLatin1String("$"))
        symbols += u'|' + QRegularExpression::escape(symbol);
    const QString sep = u'[' + QRegularExpression::escape(separators) + u']';
    // The groups are 1 the opening bracket, 2 the sign, 3 the whole digits, 4 the point with its
    // decimals and 5 the closing bracket. The whole digits are either grouped strictly in threes
    // or have no separator at all, so "1,2" finds no match.
    const QRegularExpression number(
        QStringLiteral("^(\\()?\\s*([+-])?\\s*(?:%1)?\\s*(\\d{1,3}(?:%2\\d{3})+|\\d*)(\\.\\d*)?\\s*(\\))?$")
            .arg(symbols, sep));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    // Brackets count only as a pair, so "(5" is refused.
    if (!m.hasMatch() || m.hasCaptured(1) != m.hasCaptured(5))
        return std::nullopt;
    QString digits = m.captured(3);
    digits.remove(QRegularExpression(sep));
    const QString fraction = m.captured(4);
    // The pattern also matches a lone "$", "-" or ".", which is refused here; ".5" passes and
    // becomes "0.5".
    if (digits.isEmpty() && fraction.size() <= 1)
        return std::nullopt;
    // A minus sign and a pair of brackets each reverse the sign: "-5" and "(5)" give "-5", while
    // "(-5)" gives "5".
    const bool negative = (m.captured(2) == QLatin1String("-")) != m.hasCaptured(1);
    return (negative ? QStringLiteral("-") : QString()) + (digits.isEmpty() ? QStringLiteral("0") : digits) +
           (fraction.size() > 1 ? fraction : QString());
}

std::optional<double> readNumberEntry(QStringView text, const QLocale& locale)
{
    const std::optional<QString> plain = typedNumberText(text, locale);
    if (!plain)
        return std::nullopt;
    bool ok = false;
    const double value = plain->toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QString numberEntryShown(const QString& text, QStringView picture, const QLocale& locale)
{
    const std::optional<double> value = readNumberEntry(text, locale);
    if (!value || text.trimmed().isEmpty())
        return text;
    const QString group = locale.groupSeparator();
    const bool grouped = text.contains(u',') || (group != QLatin1String(".") && text.contains(group));
    QString shown = picture.toString();
    if (grouped && !shown.contains(u',')) {
        // A comma after the first digit place of a picture with more than one groups the whole number.
        const qsizetype point = shown.indexOf(u'.');
        const qsizetype end = point < 0 ? shown.size() : point;
        qsizetype first = -1;
        int places = 0;
        for (qsizetype i = 0; i < end; ++i) {
            if (shown.at(i) == u'#' || shown.at(i) == u'0') {
                first = first < 0 ? i : first;
                ++places;
            }
        }
        // "######0.00" has seven places before the point and becomes "#,#####0.00", which shows
        // 1299 as "1,299.00"; "0.00" has only one and stays as it is.
        if (places > 1)
            shown.insert(first + 1, u',');
    }
    // The C locale keeps "." as the point and "," as the separator, the form typedNumberText reads
    // in any locale.
    return vb::Format(*value, shown, QLocale::c());
}

std::optional<QDate> readDateEntry(QStringView text, const QString& displayFormat, const QLocale& locale)
{
    const std::optional<QDate> date = readDisplayDate(text.trimmed(), displayFormat, locale);
    return date && date->isValid() ? date : std::nullopt;
}

bool entryTaken(EntryKind kind, QStringView text, const QString& displayFormat)
{
    if (text.trimmed().isEmpty())
        return true;
    return kind == EntryKind::Number ? readNumberEntry(text).has_value()
                                     : readDateEntry(text, displayFormat).has_value();
}

QString entryRefusal(EntryKind kind, const QString& caption, const QString& typed, const QString& displayFormat)
{
    const QString name = caption.trimmed().isEmpty() ? QStringLiteral("this box") : u'"' + caption.trimmed() + u'"';
    // One arg call fills in both texts, so a "%2" typed into the box is shown as typed and not
    // replaced by the name.
    if (kind == EntryKind::Number)
        return QStringLiteral("\"%1\" is not a number.\nPlease type a number in %2.").arg(typed.trimmed(), name);
    QString form = displayFormat.trimmed().isEmpty() ? QStringLiteral("dd/mm/yyyy") : displayFormat.toLower();
    // A message box wraps long lines after a slash or hyphen; a word joiner keeps the form on one line.
    for (const QChar separator : {u'/', u'-'})
        form.replace(separator, QString(separator) + QChar(0x2060));
    return QStringLiteral("\"%1\" is not a date of the calendar.\nPlease type a date in %2, in the form %3.")
        .arg(typed.trimmed(), name, form);
}

std::optional<QString> numberKeptRefusal(QStringView typed, dao::DataType type, const QString& caption)
{
    const std::optional<QString> plain = typedNumberText(typed);
    if (!plain || !dao::isNumberType(type))
        return std::nullopt;
    const double value = plain->toDouble();
    const QString name = caption.trimmed().isEmpty() ? QStringLiteral("this box") : u'"' + caption.trimmed() + u'"';
    const QString text = typed.trimmed().toString();
    QString places = plain->section(u'.', 1);
    // Zeros at the end of the decimals do not count, so "5.00" is accepted for a whole-number
    // field.
    while (places.endsWith(u'0'))
        places.chop(1);
    if (type == dao::DataType::Byte || type == dao::DataType::Integer || type == dao::DataType::Long) {
        const double low = type == dao::DataType::Byte ? 0 : type == dao::DataType::Integer ? -32768 : -2147483648.0;
        const double high = type == dao::DataType::Byte ? 255 : type == dao::DataType::Integer ? 32767 : 2147483647.0;
        // Rounding comes before the range test and takes halves to the even number. For a Byte,
        // "255.4" becomes 255 and gets the whole-number message below, while "255.5" becomes 256
        // and is out of range.
        const double kept = vb::roundHalfEven(value);
        if (kept < low || kept > high)
            return QStringLiteral("\"%1\" does not fit in %2, which holds whole numbers from %3 to %4.\nPlease type a "
                                  "number in that range.")
                .arg(text, name)
                .arg(qint64(low))
                .arg(qint64(high));
        if (!places.isEmpty())
            return QStringLiteral("\"%1\" would be kept in %2 as %3: it holds whole numbers only.\nPlease type a whole "
                                  "number.")
                .arg(text, name)
                .arg(qint64(kept));
        return std::nullopt;
    }
    // The digits that count: those between the first and the last that is not 0.
    QString digits = plain->section(u'.', 0, 0).remove(u'-') + places;
    // Both "0.00120" and "1200" come down to "12", since zeros at either end only place the point.
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    while (digits.endsWith(u'0'))
        digits.chop(1);
    const int exact = type == dao::DataType::Single ? 7 : 15;
    if (digits.size() > exact)
        return QStringLiteral("\"%1\" has more digits than %2 keeps: a number keeps %3 digits exactly, and the rest "
                              "would be lost.\nPlease type at most %3 digits.")
            .arg(text, name)
            .arg(exact);
    // A Currency has already passed the 15-digit limit when its own range and its four places are
    // tested.
    if (type != dao::DataType::Currency)
        return std::nullopt;
    const std::optional<double> amount = vb::CCur(value);
    if (!amount)
        return QStringLiteral("\"%1\" does not fit in %2.\nPlease type a smaller amount.").arg(text, name);
    if (places.size() > 4) {
        // Four decimals are always written, so the point stops the loop before it reaches zeros of
        // the whole part: "2.00001" gives "2.0000", then "2." and at last "2".
        QString kept = QString::number(*amount, 'f', 4);
        while (kept.endsWith(u'0'))
            kept.chop(1);
        if (kept.endsWith(u'.'))
            kept.chop(1);
        return QStringLiteral("\"%1\" would be kept in %2 as %3: an amount keeps at most four places after the "
                              "point.\nPlease type at most four places.")
            .arg(text, name, kept);
    }
    return std::nullopt;
}

} // namespace common
