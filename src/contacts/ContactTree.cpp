#include "contacts/ContactTree.h"

#include "common/TextHelpers.h"
#include "platform/NameOrder.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace contacts {

namespace {

using common::RecordTreeNode;

const QColor kHeadingRed(255, 0, 0);
const QColor kContactBlack(0, 0, 0);
const QColor kImportMagenta(255, 0, 255);
const QColor kPersonBlue(0, 0, 255);

// Texts case-folded into one buffer, in the order of the rows sortByText sorted.
struct FoldedTexts
{
    QString store;
    QList<QStringView> texts;
    std::vector<char> ascii; // whether each text is all ASCII
};

// Appends the text's order key (platform::nameOrderKey): texts in ASCII, most of a household's, are folded here without
// a string each. True for such a text.
bool appendFolded(QString& store, const QString& text)
{
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        store += platform::nameOrderKey(text);
        return false;
    }
    const qsizetype from = store.size();
    store.resize(from + text.size());
    std::transform(text.cbegin(), text.cend(), store.begin() + from,
                   [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; });
    return true;
}

// Two texts as the engine compares the book's texts: by code point, the letters of ASCII in either case alike.
int engineCompare(const QString& a, const QString& b)
{
    const auto ascii = [](const QString& text) {
        return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    };
    if (ascii(a) && ascii(b))
        return a.compare(b, Qt::CaseInsensitive);
    const auto fold = [](QString text) {
        for (QChar& c : text)
            c = c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
        return text;
    };
    return platform::codePointCompare(fold(a), fold(b));
}

// The rows in the order the book lists them by one of their texts: by its order key, a missing text first, rows of
// equal key by the text as the engine compares it (letters of ASCII in either case alike), then by ID. `textOf` gives a
// row's text, or null for a missing one. Each text is folded once, not at every comparison; `folded` takes the folded
// texts in the new order (a missing one as empty). Rows that stand in `all` are read in its order, which is the order
// of their texts in memory.
template <typename TextOf>
void sortByText(QList<const ContactTreeRow*>& rows, TextOf textOf, FoldedTexts* folded = nullptr,
                const QList<ContactTreeRow>* all = nullptr)
{
    struct Keyed
    {
        quint64 head; // the first four characters, for most comparisons
        qsizetype from;
        qsizetype size;
        bool missing;
        bool ascii;
        const ContactTreeRow* row;
    };
    FoldedTexts own;
    FoldedTexts& out = folded ? *folded : own;
    out.store.clear();
    out.store.reserve(rows.size() * 16);
    std::vector<Keyed> keyed(static_cast<size_t>(rows.size()));
    const auto fold = [&](qsizetype i) {
        const ContactTreeRow* row = rows[i];
        const QString* text = textOf(*row);
        const qsizetype from = out.store.size();
        const bool ascii = !text || appendFolded(out.store, *text);
        keyed[static_cast<size_t>(i)] = {0, from, out.store.size() - from, text == nullptr, ascii, row};
    };
    if (all && rows.size() * 4 >= all->size()) {
        // Most rows of the book, in an order of their own (the navigator's): their texts are read where they lie.
        std::vector<qsizetype> placeOf(static_cast<size_t>(all->size()), -1);
        for (qsizetype i = 0; i < rows.size(); ++i)
            placeOf[static_cast<size_t>(rows[i] - all->constData())] = i;
        for (const qsizetype i : placeOf) {
            if (i >= 0)
                fold(i);
        }
    } else {
        for (qsizetype i = 0; i < rows.size(); ++i)
            fold(i);
    }
    for (Keyed& k : keyed) {
        for (qsizetype i = 0; i < 4; ++i)
            k.head = (k.head << 16) | (i < k.size ? out.store.at(k.from + i).unicode() : 0u);
    }
    const QStringView store(out.store);
    const auto before = [&store, &textOf](const Keyed& a, const Keyed& b) {
        if (a.missing != b.missing)
            return a.missing;
        if (a.head != b.head)
            return a.head < b.head;
        if (const int c = platform::codePointCompare(store.mid(a.from, a.size), store.mid(b.from, b.size)); c != 0)
            return c < 0;
        if (!a.missing) {
            if (const int c = engineCompare(*textOf(*a.row), *textOf(*b.row)); c != 0)
                return c < 0;
        }
        return a.row->id < b.row->id;
    };
    // Rows of one ID at most once make the order strict, so rows already in it (the navigator's, of names in
    // ASCII) need no sort.
    if (!std::is_sorted(keyed.begin(), keyed.end(), before))
        std::sort(keyed.begin(), keyed.end(), before);
    out.texts.clear();
    out.texts.reserve(rows.size());
    out.ascii.clear();
    out.ascii.reserve(keyed.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Keyed& k = keyed[static_cast<size_t>(i)];
        rows[i] = k.row;
        out.texts.append(store.mid(k.from, k.size));
        out.ascii.push_back(k.ascii);
    }
}

// The text a row is sorted by, or null for a missing one.
const QString* sortNameOf(const ContactTreeRow& row)
{
    return &row.sortName;
}

const QString* optionalOf(const std::optional<QString>& text)
{
    return text ? &*text : nullptr;
}

// The letters A to Z, then the heading of every other initial.
constexpr int kBuckets = 27;

int bucketOf(const QString& text)
{
    const int letter = common::initialLetter(text);
    return letter >= 0 ? letter : kBuckets - 1;
}

QString personName(const ContactTreeRow& row)
{
    return (row.firstName + u' ' + row.lastName).trimmed();
}

class TreeBuilder
{
public:
    TreeBuilder(const QList<ContactTreeRow>& rows, ContactView view, const QList<qsizetype>& order)
        : m_rows(rows), m_view(view), m_order(order.size() == rows.size() ? order : QList<qsizetype>())
    {
    }

    QList<ContactTreeEntry> build()
    {
        m_entries.reserve(m_rows.size() + kBuckets);
        if (m_view == ContactView::Category)
            byCategory();
        else
            byLetter();
        return std::move(m_entries);
    }

private:
    using Kind = ContactTreeEntry::Kind;

    int indexOf(const ContactTreeRow* row) const { return static_cast<int>(row - m_rows.constData()); }

    // The rows of the view, in the order given when there is one: the sorts find them in order mostly.
    template <typename InView> QList<const ContactTreeRow*> rowsOf(InView inView) const
    {
        QList<const ContactTreeRow*> rows;
        rows.reserve(m_rows.size());
        const auto take = [&rows, &inView](const ContactTreeRow& row) {
            if (inView(row))
                rows.append(&row);
        };
        if (m_order.isEmpty())
            std::for_each(m_rows.cbegin(), m_rows.cend(), take);
        else
            for (const qsizetype i : m_order)
                take(m_rows.at(i));
        return rows;
    }

    void entry(Kind kind, int index) { m_entries.append(ContactTreeEntry{kind, true, index}); }

    void byCategory()
    {
        QList<const ContactTreeRow*> sorted = rowsOf([](const ContactTreeRow&) { return true; });
        sortByText(sorted, sortNameOf, nullptr, &m_rows);
        // The contacts of each category by SORTNAME, and the distinct categories, those that differ in case
        // only as one, with the text of the first met.
        QHash<QString, QList<const ContactTreeRow*>> byKey;
        QList<const ContactTreeRow*> headings;
        QHash<QString, bool> seen;
        bool missingSeen = false;
        for (const ContactTreeRow* row : sorted) {
            if (!row->category) {
                if (!missingSeen)
                    headings.append(row);
                missingSeen = true;
                continue;
            }
            const QString key = row->category->toCaseFolded();
            byKey[key].append(row);
            if (!seen.contains(key)) {
                seen.insert(key, true);
                headings.append(row);
            }
        }
        sortByText(headings, [](const ContactTreeRow& row) { return optionalOf(row.category); });
        for (const ContactTreeRow* h : headings) {
            entry(Kind::CategoryHeading, indexOf(h));
            // Contacts are looked up by the category as it would stand in a query text: trimmed, no apostrophe.
            const QString text = h->category.value_or(QString());
            const QString key = common::ReplaceChars(text, QStringLiteral("'"), QStringLiteral("`")).toCaseFolded();
            for (const ContactTreeRow* row : byKey.value(key))
                entry(Kind::SortName, indexOf(row));
        }
    }

    // The rows of the view in the view's order, each under its letter, with its text case-folded.
    std::array<QList<std::pair<const ContactTreeRow*, QStringView>>, kBuckets> letterBuckets(FoldedTexts& folded) const
    {
        const bool business = m_view == ContactView::Business;
        QList<const ContactTreeRow*> sorted = rowsOf([this, business](const ContactTreeRow& row) {
            return m_view == ContactView::All || (business ? !row.isPrivate : row.isPrivate);
        });
        if (business)
            sortByText(
                sorted, [](const ContactTreeRow& row) { return optionalOf(row.companyName); }, &folded, &m_rows);
        else
            sortByText(sorted, sortNameOf, &folded, &m_rows);
        std::array<QList<std::pair<const ContactTreeRow*, QStringView>>, kBuckets> buckets;
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            const ContactTreeRow* row = sorted[i];
            // The private view takes the very first character, the others the first after trimming. A text in
            // ASCII has its initial in its folded text, which stands in order in one buffer.
            int bucket = 0;
            if (folded.ascii[static_cast<size_t>(i)]) {
                const QStringView text = m_view == ContactView::Private ? folded.texts[i] : folded.texts[i].trimmed();
                const char16_t first = text.isEmpty() ? u'\0' : text.front().unicode();
                bucket = first >= u'a' && first <= u'z' ? first - u'a' : kBuckets - 1;
            } else {
                const QString& name = business ? row->companyName.value_or(QString()) : row->sortName;
                bucket = m_view == ContactView::Private ? bucketOf(name) : bucketOf(name.trimmed());
            }
            buckets[static_cast<size_t>(bucket)].append({row, folded.texts[i]});
        }
        return buckets;
    }

    // Every visible contact with a contact person, by its firm's name case-folded, ordered by person.
    void collectPersons()
    {
        for (const ContactTreeRow& row : m_rows) {
            if (!row.contact.isEmpty() && row.companyName)
                m_persons[row.companyName->toCaseFolded()].append(&row);
        }
        for (QList<const ContactTreeRow*>& persons : m_persons) {
            sortByText(persons, [](const ContactTreeRow& row) { return &row.contact; });
        }
    }

    void firmPersons(const ContactTreeRow& firm)
    {
        // A firm row without a company name asks for the persons of the empty one.
        const auto found = m_persons.constFind(firm.companyName.value_or(QString()).toCaseFolded());
        if (found == m_persons.cend() || found->isEmpty())
            return;
        m_entries.last().tagged = false;
        const QString own = personName(firm).toCaseFolded();
        for (const ContactTreeRow* person : *found) {
            if (m_view == ContactView::Business && person->contact.toCaseFolded() == own)
                continue;
            entry(Kind::Person, indexOf(person));
        }
    }

    void byLetter()
    {
        if (m_view != ContactView::Private)
            collectPersons();
        FoldedTexts texts;
        const std::array<QList<std::pair<const ContactTreeRow*, QStringView>>, kBuckets> buckets = letterBuckets(texts);
        const Kind kind = m_view == ContactView::Business ? Kind::Company : Kind::Name;
        QStringView previous;
        for (int letter = 0; letter < kBuckets; ++letter) {
            // Every letter has its heading; the one of other initials only when it heads someone.
            const bool others = letter == kBuckets - 1;
            if (others && buckets[static_cast<size_t>(letter)].isEmpty())
                break;
            entry(Kind::LetterHeading, letter);
            for (const auto& [row, folded] : buckets[static_cast<size_t>(letter)]) {
                // Names that differ in case only are listed once (the folded text trims as the name does).
                const QStringView name = folded.trimmed();
                if (name != previous) {
                    entry(kind, indexOf(row));
                    if (m_view == ContactView::Business || (m_view == ContactView::All && !row->isPrivate))
                        firmPersons(*row);
                }
                previous = name;
            }
        }
    }

    const QList<ContactTreeRow>& m_rows;
    ContactView m_view;
    QList<qsizetype> m_order;
    QList<ContactTreeEntry> m_entries;
    QHash<QString, QList<const ContactTreeRow*>> m_persons;
};

} // namespace

QList<ContactTreeEntry> BuildContactTreeEntries(const QList<ContactTreeRow>& visibleContacts, ContactView view,
                                                const QList<qsizetype>& order)
{
    return TreeBuilder(visibleContacts, view, order).build();
}

QString ContactTreeText(const ContactTreeEntry& entry, const QList<ContactTreeRow>& rows)
{
    using Kind = ContactTreeEntry::Kind;
    if (entry.kind == Kind::LetterHeading)
        return entry.index < kBuckets - 1 ? QString(QChar(u'A' + entry.index)) : common::otherInitialsHeading();
    const ContactTreeRow& row = rows.at(entry.index);
    switch (entry.kind) {
    case Kind::CategoryHeading:
        return row.category.value_or(QString());
    case Kind::Name:
        return row.sortName.trimmed();
    case Kind::Company:
        return row.companyName.value_or(QString()).trimmed();
    case Kind::SortName:
        return row.sortName;
    case Kind::Person:
    case Kind::LetterHeading:
        break;
    }
    return QStringLiteral("-   ") + row.contact;
}

QColor ContactTreeColour(const ContactTreeEntry& entry, const QList<ContactTreeRow>& rows)
{
    switch (entry.kind) {
    case ContactTreeEntry::Kind::LetterHeading:
    case ContactTreeEntry::Kind::CategoryHeading:
        return kHeadingRed;
    case ContactTreeEntry::Kind::Person:
        return kPersonBlue;
    default:
        return rows.at(entry.index).newImport != 0 ? kImportMagenta : kContactBlack;
    }
}

qint64 ContactTreeId(const ContactTreeEntry& entry, const QList<ContactTreeRow>& rows)
{
    return entry.isHeading() || !entry.tagged ? 0 : rows.at(entry.index).id;
}

QList<RecordTreeNode> BuildContactTree(const QList<ContactTreeRow>& visibleContacts, ContactView view)
{
    QList<RecordTreeNode> nodes;
    for (const ContactTreeEntry& entry : BuildContactTreeEntries(visibleContacts, view)) {
        const bool heading = entry.isHeading();
        nodes.append(
            RecordTreeNode{ContactTreeText(entry, visibleContacts), heading, ContactTreeColour(entry, visibleContacts),
                           heading ? 1 : 2,
                           heading || !entry.tagged ? QString() : QString::number(visibleContacts.at(entry.index).id)});
    }
    return nodes;
}

QList<ContactTreeEntry> FirstTreeLines(QList<ContactTreeEntry> entries, const QList<ContactTreeRow>& rows,
                                       qsizetype inOrder)
{
    using Kind = ContactTreeEntry::Kind;
    if (inOrder <= 0 || inOrder > rows.size())
        return entries;
    const int letter = common::initialLetter(rows.at(inOrder - 1).sortName);
    qsizetype cut = -1;
    int heading = -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ContactTreeEntry& entry = entries.at(i);
        if (entry.kind == Kind::LetterHeading)
            heading = entry.index;
        else if (heading == letter && !entry.isHeading() && entry.kind != Kind::Person && entry.index < inOrder)
            cut = i + 1;
    }
    if (cut < 0)
        return entries;
    while (cut < entries.size() && entries.at(cut).kind == Kind::Person)
        ++cut;
    entries.resize(cut);
    return entries;
}

QList<ContactTreeEntry> SliceTreeLines(QList<ContactTreeEntry> entries, const QList<ContactTreeRow>& rows,
                                       qsizetype inOrder)
{
    using Kind = ContactTreeEntry::Kind;
    if (inOrder < 2 || inOrder > rows.size())
        return {};
    entries = FirstTreeLines(std::move(entries), rows, inOrder);
    // The slice's lines begin at the first line of a row after the first, with the headings of later letters than
    // the first row's before it: a row that repeats the first row's name has its line before the slice.
    const int firstLetter = common::initialLetter(rows.constFirst().sortName);
    qsizetype from = 0;
    while (from < entries.size() && (entries.at(from).isHeading() || entries.at(from).kind == Kind::Person ||
                                     entries.at(from).index < 1 || entries.at(from).index >= inOrder))
        ++from;
    while (from > 0 && entries.at(from - 1).kind == Kind::LetterHeading && entries.at(from - 1).index > firstLetter)
        --from;
    entries.remove(0, from);
    return entries;
}

void ReplaceContactRow(QList<ContactTreeRow>& rows, qint64 id, const QList<ContactTreeRow>& read)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [id](const ContactTreeRow& row) { return row.id == id; });
    if (found == rows.end()) {
        rows.append(read);
    } else if (read.isEmpty()) {
        rows.erase(found);
    } else {
        *found = read.first();
    }
}

} // namespace contacts
