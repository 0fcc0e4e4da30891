#include "common/ContactNameKeys.h"

#include "common/TextHelpers.h"
#include "platform/TextCut.h"

#include <optional>

namespace contacts {

namespace {

QString proper(const QString& text)
{
    return common::ProperCaseName(text, QStringLiteral("C"));
}

} // namespace

NameBoxes UpdateRecord(NameBoxes b, bool upperCase)
{
    const auto caseOf = [upperCase](const QString& text) {
        return upperCase ? common::UpperCaseLetters(text) : proper(text);
    };

    b.companyName = caseOf(b.companyName).trimmed();
    b.surname = b.isPrivate ? caseOf(b.surname).trimmed() : b.companyName;

    // The first name goes into the keys exactly as typed.
    const auto firstPart = [&b]() {
        return b.firstName.trimmed().isEmpty() ? QString() : QStringLiteral(", ") + b.firstName;
    };
    const QString s = b.surname.trimmed();
    if (upperCase) {
        if (b.isPrivate) {
            b.sortName = common::UpperCaseLetters(s) + firstPart();
            b.surname = common::UpperCaseLetters(s);
        } else if (!s.isEmpty()) {
            // A business is known by its company alone: a person's name the row still holds (a card's contact
            // person, a name from before it became a business) is no part of its keys.
            b.sortName = common::UpperCaseLetters(s);
        } else {
            b.sortName = common::UpperCaseLetters(b.companyName.trimmed());
            b.surname = caseOf(b.companyName).trimmed();
            b.firstName.clear();
            b.middleName.clear();
        }
        b.fullName = b.sortName.trimmed();
    } else {
        if (b.isPrivate) {
            b.sortName = proper(s + firstPart());
            b.surname = proper(s);
        } else {
            b.firstName.clear();
            b.middleName.clear();
            if (!s.isEmpty()) {
                b.sortName = proper(s);
            } else {
                b.sortName = proper(b.companyName.trimmed());
                b.surname = b.companyName.trimmed();
            }
        }
        b.fullName = proper(b.sortName);
    }

    if (b.isPrivate && !b.middleName.trimmed().isEmpty())
        b.fullName = b.fullName.trimmed() + u' ' + b.middleName.trimmed();

    if (b.sortName.trimmed().isEmpty()) {
        b.sortName = QStringLiteral(" ");
        if (b.fullName.isEmpty())
            b.fullName = QStringLiteral(" ");
        b.surname = QStringLiteral(" ");
    }
    b.sortName = common::ReplaceChars(b.sortName, QStringLiteral("'"), QStringLiteral("`"));
    b.fileAs = b.sortName;
    return b;
}

namespace {

// The words of a name, folded, as a full name and the name boxes both hold them: a backquote the surname box typed
// is the apostrophe of the full name.
QStringList nameWords(const QString& text)
{
    QString folded = text.toCaseFolded();
    folded.replace(u'`', u'\'');
    folded.replace(u',', u' ');
    return folded.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

namespace {

// The keys the rule gives a contact's names in each letter case, each made once and only when asked for: an import
// asks for all three keys of every row.
class RuledNames
{
public:
    explicit RuledNames(const NameBoxes& given) : m_given(given) {}
    RuledNames(const NameBoxes& given, bool upperCase, const NameBoxes& ruled) : m_given(given)
    {
        m_ruled[upperCase ? 1 : 0] = ruled;
    }

    const NameBoxes& in(bool upperCase)
    {
        std::optional<NameBoxes>& ruled = m_ruled[upperCase ? 1 : 0];
        if (!ruled)
            ruled = UpdateRecord(m_given, upperCase);
        return *ruled;
    }

private:
    const NameBoxes& m_given;
    std::optional<NameBoxes> m_ruled[2];
};

QString ownKeyOf(const NameBoxes& given, QString NameBoxes::*key, RuledNames& ruled)
{
    const QString text = (given.*key).trimmed();
    if (text.isEmpty())
        return {};
    for (const bool upper : {true, false}) {
        if (text.compare(cutKey(ruled.in(upper).*key).trimmed(), Qt::CaseInsensitive) == 0)
            return {};
    }
    const QStringList keyWords = nameWords(text);
    const QString names =
        given.isPrivate ? given.firstName + u' ' + given.middleName + u' ' + given.surname : given.companyName;
    for (const QString& word : nameWords(names)) {
        if (!keyWords.contains(word))
            return {};
    }
    return given.*key;
}

} // namespace

QString ownKey(const NameBoxes& given, QString NameBoxes::*key)
{
    RuledNames ruled(given);
    return ownKeyOf(given, key, ruled);
}

QString ownFullName(const NameBoxes& given)
{
    return ownKey(given, &NameBoxes::fullName);
}

NameBoxes ImportedNames(const NameBoxes& given, bool upperCase)
{
    return ImportedNames(given, UpdateRecord(given, upperCase), upperCase);
}

NameBoxes ImportedNames(const NameBoxes& given, const NameBoxes& typed, bool upperCase)
{
    RuledNames ruled(given, upperCase, typed);
    NameBoxes out = given;
    out.companyName = typed.companyName;
    out.surname = (upperCase ? common::UpperCaseLetters(given.surname) : proper(given.surname)).trimmed();
    const auto keyOf = [&given, &ruled](QString NameBoxes::*key, const QString& otherwise) {
        const QString own = ownKeyOf(given, key, ruled);
        return own.isEmpty() ? otherwise : own;
    };
    out.sortName = keyOf(&NameBoxes::sortName, typed.sortName);
    out.fileAs = keyOf(&NameBoxes::fileAs, out.sortName);
    out.fullName = keyOf(&NameBoxes::fullName, typed.fullName);
    return out;
}

QString cutKey(const QString& key)
{
    return platform::cutToWidth(key, kMaxKeyLength);
}

} // namespace contacts
