#include "common/TextHelpers.h"

#include "data/Globals.h"
#include "platform/VbRuntime.h"

#include <QFileInfo>
#include <cmath>

namespace common {

namespace {

// The characters that end a word for proper case: blanks and the other white space, and the zero character.
bool endsWord(QChar c)
{
    return c.isSpace() || c == QChar(0);
}

QString properCase(const QString& text)
{
    QString out = text;
    bool startOfWord = true;
    for (QChar& c : out) {
        c = startOfWord ? c.toUpper() : c.toLower();
        startOfWord = endsWord(c);
    }
    return out;
}

// Raises the character after the first occurrence of the marker; a marker at the end changes nothing.
void raiseAfter(QString& name, QLatin1String marker)
{
    const qsizetype at = name.indexOf(marker, 0, Qt::CaseSensitive);
    const qsizetype next = at + marker.size();
    if (at >= 0 && next < name.size())
        name[next] = name[next].toUpper();
}

} // namespace

QString ProperCaseName(const QString& name, const QString& sectionCode)
{
    if (name.isEmpty())
        return {};
    QString out = properCase(name);
    // Item names of the inventory are no personal names.
    if (sectionCode == QLatin1String("I"))
        return out;
    raiseAfter(out, QLatin1String("Mc"));
    raiseAfter(out, QLatin1String("Mac"));
    raiseAfter(out, QLatin1String("O'"));
    raiseAfter(out, QLatin1String("O`"));
    raiseAfter(out, QLatin1String("-"));
    const qsizetype jp = out.indexOf(QLatin1String("Jp"), 0, Qt::CaseSensitive);
    if (jp >= 0)
        out[jp + 1] = u'P';
    return out;
}

QString ProperCaseName(const QString& name)
{
    return ProperCaseName(name, data::appGlobals().SectionCode);
}

QString UpperCaseLetters(const QString& text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out.at(i).isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) {
            const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(out.at(i), out.at(i + 1)));
            if (QChar::requiresSurrogates(upper)) {
                out[i] = QChar(QChar::highSurrogate(upper));
                out[i + 1] = QChar(QChar::lowSurrogate(upper));
            }
            ++i;
        } else {
            out[i] = out.at(i).toUpper();
        }
    }
    return out;
}

QString StripBlanksAndCommas(const QString& text)
{
    QString out = text;
    out.remove(u' ');
    out.remove(u',');
    return out.toUpper();
}

double ParseAmount(const QVariant& value, const QLocale& locale, QDate today)
{
    if (value.isNull() || !value.isValid())
        return 0;
    const int type = value.typeId();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        const QDateTime date = type == QMetaType::QDate ? vb::makeDate(value.toDate()) : value.toDateTime();
        return vb::roundHalfEven(vb::toSerial(vb::wallClock(date)));
    }
    const QString text = value.toString();
    if (text.contains(u'/')) {
        std::optional<QDateTime> date = vb::CDate(text, locale);
        // A day and month alone ("1/2") fall in the current year, as the runtime read them.
        if (!date && text.count(u'/') == 1)
            date = vb::CDate(text.trimmed() + u'/' + QString::number(today.year()), locale);
        if (date)
            return vb::roundHalfEven(vb::toSerial(*date));
    }
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c == u'.' || c == u'-')
            digits += c;
    }
    double amount = vb::Val(digits);
    if (text.startsWith(u'(') && text.endsWith(u')'))
        amount = -amount;
    return amount;
}

namespace {

QString overwrite(const QString& text, const QString& set, QChar with)
{
    QString out = text;
    for (QChar& c : out) {
        if (set.contains(c, Qt::CaseSensitive))
            c = with;
    }
    return vb::Trim(out);
}

} // namespace

QString BlankOutChars(const QString& text, const QString& set)
{
    return overwrite(text, set, u' ');
}

QString ReplaceChars(const QString& text, const QString& set, const QString& replacement)
{
    if (replacement.isEmpty())
        return vb::Trim(text);
    return overwrite(text, set, replacement.front());
}

QString GetShortFileName(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    return info.exists() ? info.absoluteFilePath() : QString();
}

} // namespace common
