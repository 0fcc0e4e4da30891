#include "common/TextHelpers.h"

#include "data/Globals.h"
#include "platform/VbRuntime.h"

#include <QFileInfo>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <string_view>

namespace common {

namespace {

// The characters that end a word for proper case: blanks and the other white space, and the zero character.
bool endsWord(QChar c)
{
    return c.isSpace() || c == QChar(0);
}

// A word typed in mixed case ("GmbH", "McDonald", "DuPont", "iPod"): a small letter and a capital that is not its
// first letter. Such a word was written so on purpose and keeps its letters.
bool typedInMixedCase(QStringView word)
{
    bool small = false;
    bool laterCapital = false;
    bool firstLetterSeen = false;
    for (const QChar c : word) {
        if (!c.isLetter())
            continue;
        // ß has no capital of its own: "WEIß" is in capitals. Every small letter of ASCII has one.
        if (c.isLower() && (c.unicode() < 0x80 || c.toUpper() != c))
            small = true;
        else if (c.isUpper() && firstLetterSeen)
            laterCapital = true;
        firstLetterSeen = true;
    }
    return small && laterCapital;
}

// The words typed in mixed case: where they start and how long they are.
using Spans = QVarLengthArray<std::pair<qsizetype, qsizetype>, 4>;

QString properCase(const QString& text, Spans& kept)
{
    // Written once into a text of its own size, not copied and then changed.
    QString out(text.size(), Qt::Uninitialized);
    QChar* to = out.data();
    bool startOfWord = true;
    bool keep = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar from = text.at(i);
        if (startOfWord && !endsWord(from)) {
            qsizetype end = i;
            while (end < text.size() && !endsWord(text.at(end)))
                ++end;
            keep = typedInMixedCase(QStringView(text).sliced(i, end - i));
            if (keep)
                kept.append({i, end - i});
        }
        QChar& c = *to++;
        c = from;
        if (!keep) {
            const char16_t u = c.unicode();
            // Most names are ASCII: their letters change case without the tables.
            if (u < 0x80)
                c = QChar(startOfWord ? (u >= u'a' && u <= u'z' ? u - 32 : u) : (u >= u'A' && u <= u'Z' ? u + 32 : u));
            else
                c = startOfWord ? c.toUpper() : c.toLower();
        }
        startOfWord = endsWord(c);
        if (startOfWord)
            keep = false;
    }
    return out;
}

// Raises the character after the first occurrence of the marker; a marker at the end changes nothing.
void raiseAfter(QString& name, std::u16string_view marker)
{
    const QStringView view(name);
    const std::size_t at = std::u16string_view(view.utf16(), static_cast<std::size_t>(view.size())).find(marker);
    if (at == std::u16string_view::npos)
        return;
    const qsizetype next = static_cast<qsizetype>(at + marker.size());
    if (next < name.size())
        name[next] = name[next].toUpper();
}

} // namespace

QString ProperCaseName(const QString& name, const QString& sectionCode)
{
    if (name.isEmpty())
        return {};
    Spans kept;
    QString out = properCase(name, kept);
    // Item names of the inventory are no personal names.
    if (sectionCode == QLatin1String("I"))
        return out;
    // Each fix below looks for a marker that begins with one of these: most names hold none and need no search.
    if (std::none_of(out.cbegin(), out.cend(),
                     [](QChar c) { return c == u'M' || c == u'O' || c == u'-' || c == u'J'; }))
        return out;
    raiseAfter(out, u"Mc");
    raiseAfter(out, u"Mac");
    raiseAfter(out, u"O'");
    raiseAfter(out, u"O`");
    raiseAfter(out, u"-");
    const QStringView view(out);
    if (const std::size_t jp = std::u16string_view(view.utf16(), static_cast<std::size_t>(view.size())).find(u"Jp");
        jp != std::u16string_view::npos)
        out[static_cast<qsizetype>(jp) + 1] = u'P';
    // A fix whose marker stands in a word typed in mixed case leaves that word as typed.
    for (const auto& [at, length] : kept)
        std::copy_n(name.constBegin() + at, length, out.begin() + at);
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
    // Most texts hold none of the set: they are not copied.
    const auto inSet = [&set](QChar c) { return set.contains(c, Qt::CaseSensitive); };
    const auto first = std::find_if(text.cbegin(), text.cend(), inSet);
    if (first == text.cend())
        return vb::Trim(text);
    QString out = text;
    for (qsizetype i = first - text.cbegin(); i < out.size(); ++i) {
        if (inSet(out.at(i)))
            out[i] = with;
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
