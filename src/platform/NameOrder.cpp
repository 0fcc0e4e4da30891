#include "platform/NameOrder.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <utility>

namespace platform {

namespace {

// Letters with a stroke or a ligature have no decomposition of their own.
constexpr std::pair<char32_t, const char16_t*> kSpeltOut[] = {
    {U'Ø', u"O"},  {U'ø', u"o"},  {U'Ł', u"L"},  {U'ł', u"l"},  {U'Đ', u"D"},  {U'đ', u"d"},
    {U'Ħ', u"H"},  {U'ħ', u"h"},  {U'Ŧ', u"T"},  {U'ŧ', u"t"},  {U'Æ', u"AE"}, {U'æ', u"ae"},
    {U'Œ', u"OE"}, {U'œ', u"oe"}, {U'Þ', u"TH"}, {U'þ', u"th"}, {U'Ð', u"D"},  {U'ð', u"d"},
};

// The Latin letters of Europe: Basic Latin, Latin-1 and Latin Extended-A and -B.
constexpr char16_t kLatinEnd = 0x250;

} // namespace

QString nameOrderKeyByDecomposing(QStringView name)
{
    const QList<uint> decomposed = name.toString().normalized(QString::NormalizationForm_KD).toUcs4();
    QString bare;
    bare.reserve(decomposed.size());
    for (const uint c : decomposed) {
        const QChar::Category category = QChar::category(char32_t(c));
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing)
            continue;
        const auto spelt = std::find_if(std::cbegin(kSpeltOut), std::cend(kSpeltOut),
                                        [c](const auto& entry) { return entry.first == c; });
        if (spelt != std::cend(kSpeltOut)) {
            bare += QString::fromUtf16(spelt->second);
            continue;
        }
        const char32_t one[] = {char32_t(c)};
        bare += QString::fromUcs4(one, 1);
    }
    // Capitals first: their mapping spells ß as SS, which the small letters then keep.
    return bare.toUpper().toLower();
}

QString nameOrderKey(QStringView name)
{
    // Most names of a household are in ASCII: their key is their text in small letters.
    if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return name.toString().toLower();
    // Names in the Latin letters of Europe (every letter below kLatinEnd, none of them a mark) take the key of each
    // letter alone, made once: a letter's decomposition and case fold never reach past it. A list of thousands of
    // such names decomposed each of them whole.
    if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < kLatinEnd; })) {
        static const std::array<QString, kLatinEnd> letters = [] {
            std::array<QString, kLatinEnd> out;
            for (char16_t c = 0; c < kLatinEnd; ++c)
                out[c] = nameOrderKeyByDecomposing(QStringView(&c, 1));
            return out;
        }();
        QString key;
        key.reserve(name.size() + 4);
        for (const QChar c : name)
            key += letters[c.unicode()];
        return key;
    }
    return nameOrderKeyByDecomposing(name);
}

int codePointCompare(QStringView a, QStringView b)
{
    // Surrogates (the code points beyond the first 65,536) come after every other unit, as in code point order.
    const auto weight = [](char16_t c) {
        return c >= 0xD800 && c < 0xE000 ? char32_t(c) + 0x2000 : (c >= 0xE000 ? char32_t(c) - 0x800 : char32_t(c));
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (const char32_t x = weight(a[i].unicode()), y = weight(b[i].unicode()); x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (b.size() < a.size() ? 1 : 0);
}

int nameOrderCompare(const QString& a, const QString& b)
{
    if (const int byKey = codePointCompare(nameOrderKey(a), nameOrderKey(b)); byKey != 0)
        return byKey;
    const auto fold = [](QString text) {
        for (QChar& c : text)
            c = c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
        return text;
    };
    return codePointCompare(fold(a), fold(b));
}

} // namespace platform
