/*
 * Matches text against a wildcard pattern. compile turns the pattern into a list of elements, and
 * Like runs along text and elements together, asking matchesOne about one character at a time.
 * Both sides are converted to UCS-4 first, so a character stored as a surrogate pair counts as
 * one. A malformed pattern gives nullopt, which is distinct from false.
 */
#include "platform/VbRuntime.h"

#include <QList>
#include <utility>

namespace vb {

namespace {

// A literal character is stored as a Set with one range from c to c, so it shares the case
// handling of inSet.
struct Element
{
    enum class Kind { AnyRun, AnyOne, Digit, Set };
    Kind kind = Kind::Set;
    bool negated = false;
    QList<std::pair<char32_t, char32_t>> ranges;
};

std::optional<QList<Element>> compile(const QList<uint>& pattern)
{
    QList<Element> elements;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char32_t c = pattern[i];
        if (c == U'*') {
            elements.append({Element::Kind::AnyRun, false, {}});
        } else if (c == U'?') {
            elements.append({Element::Kind::AnyOne, false, {}});
        } else if (c == U'#') {
            elements.append({Element::Kind::Digit, false, {}});
        } else if (c != U'[') {
            elements.append({Element::Kind::Set, false, {{c, c}}});
        } else {
            const qsizetype close = pattern.indexOf(U']', i + 1);
            if (close < 0) {
                return std::nullopt;
            }
            const QList<uint> content = pattern.mid(i + 1, close - i - 1);
            i = close;
            if (content.isEmpty()) {
                continue; // "[]" matches the empty text
            }
            Element set;
            qsizetype j = 0;
            // A ! on its own is an ordinary member: [!] matches an exclamation mark.
            if (content[0] == U'!' && content.size() > 1) {
                set.negated = true;
                j = 1;
            }
            while (j < content.size()) {
                // A - forms a range only between two characters, so [a-] holds a and -.
                if (j + 2 < content.size() && content[j + 1] == U'-') {
                    if (content[j] > content[j + 2]) {
                        return std::nullopt;
                    }
                    set.ranges.append({content[j], content[j + 2]});
                    j += 3;
                } else {
                    set.ranges.append({content[j], content[j]});
                    ++j;
                }
            }
            elements.append(set);
        }
    }
    return elements;
}

bool inSet(const Element& set, char32_t c, Qt::CaseSensitivity cs)
{
    // When case is ignored, b is found in [A-Z] through its upper form B.
    const char32_t variants[] = {c, QChar::toLower(c), QChar::toUpper(c)};
    const qsizetype count = cs == Qt::CaseInsensitive ? 3 : 1;
    bool found = false;
    for (const auto& [low, high] : set.ranges) {
        for (qsizetype v = 0; v < count && !found; ++v) {
            found = variants[v] >= low && variants[v] <= high;
        }
        if (!found && cs == Qt::CaseInsensitive && low == high) {
            // Folding links characters that the two case forms miss, such as final sigma and
            // ordinary small sigma.
            found = QChar::toCaseFolded(c) == QChar::toCaseFolded(low);
        }
        if (found) {
            break;
        }
    }
    return found != set.negated;
}

bool matchesOne(const Element& element, char32_t c, Qt::CaseSensitivity cs)
{
    switch (element.kind) {
    case Element::Kind::AnyOne:
        return true;
    case Element::Kind::Digit:
        return c >= U'0' && c <= U'9';
    case Element::Kind::Set:
        return inSet(element, c, cs);
    case Element::Kind::AnyRun:
        break;
    }
    return false;
}

} // namespace

std::optional<bool> Like(QStringView text, QStringView pattern, Qt::CaseSensitivity caseSensitivity)
{
    const auto elements = compile(pattern.toUcs4());
    if (!elements) {
        return std::nullopt;
    }
    const QList<uint> chars = text.toUcs4();
    const qsizetype n = chars.size();
    const qsizetype m = elements->size();
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype lastRun = -1; // the last "*" seen, to retry from when a later element fails
    qsizetype runEnd = 0;
    while (t < n) {
        if (p < m && (*elements)[p].kind == Element::Kind::AnyRun) {
            lastRun = p++;
            runEnd = t;
        } else if (p < m && matchesOne((*elements)[p], chars[t], caseSensitivity)) {
            ++p;
            ++t;
        } else if (lastRun >= 0) {
            // Lets the latest * take one more character and tries again. For aXbYb against a*b the
            // first b matches but text is left over, so the run grows until the last b fits.
            p = lastRun + 1;
            t = ++runEnd;
        } else {
            return false;
        }
    }
    // The text is used up, so what remains of the pattern may only be * elements, which can match
    // nothing.
    while (p < m && (*elements)[p].kind == Element::Kind::AnyRun) {
        ++p;
    }
    return p == m;
}

} // namespace vb
