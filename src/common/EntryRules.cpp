#include "common/EntryRules.h"

#include "common/DisplayDate.h"

#include <cmath>

namespace common {

std::optional<double> readNumberEntry(QStringView text, const QLocale& locale)
{
    QString t = text.trimmed().toString();
    for (const QString& sign : {locale.currencySymbol(QLocale::CurrencySymbol), QStringLiteral("$")}) {
        if (!sign.isEmpty() && t.startsWith(sign)) {
            t = t.mid(sign.size()).trimmed();
            break;
        }
    }
    if (t.isEmpty())
        return std::nullopt;
    // The locale's own way first ("1.234,5" in German), then the program's ("1234.5").
    bool ok = false;
    double value = locale.toDouble(t, &ok);
    if (!ok)
        value = QLocale::c().toDouble(t, &ok);
    if (!ok) {
        // C's group separator is ",": "1,234.50" reads too, with "," only between digits.
        QLocale grouped = QLocale::c();
        grouped.setNumberOptions(QLocale::DefaultNumberOptions);
        value = grouped.toDouble(t, &ok);
    }
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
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
    if (kind == EntryKind::Number)
        return QStringLiteral("\"%1\" is not a number.\nPlease type a number in %2.").arg(typed.trimmed(), name);
    const QString form = displayFormat.trimmed().isEmpty() ? QStringLiteral("dd/mm/yyyy") : displayFormat.toLower();
    return QStringLiteral("\"%1\" is not a date of the calendar.\nPlease type a date in %2, in the form %3.")
        .arg(typed.trimmed(), name, form);
}

} // namespace common
