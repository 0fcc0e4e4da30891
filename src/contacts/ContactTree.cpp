#include "contacts/ContactTree.h"

#include "common/DbValues.h"
#include "common/TextHelpers.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace contacts {

namespace {

using common::RecordTreeNode;

const QColor kHeadingRed(255, 0, 0);
const QColor kContactBlack(0, 0, 0);
const QColor kImportMagenta(255, 0, 255);
const QColor kPersonBlue(0, 0, 255);

// The database's text order: letter case ignored; rows of equal text by ID.
bool textBefore(const QString& a, const QString& b, qint64 idA, qint64 idB)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : idA < idB;
}

// The same with a missing value before every text.
bool textBefore(const std::optional<QString>& a, const std::optional<QString>& b, qint64 idA, qint64 idB)
{
    if (a.has_value() != b.has_value())
        return !a.has_value();
    return a ? textBefore(*a, *b, idA, idB) : idA < idB;
}

// 0 to 25 for a text whose first character is a letter A to Z in either case, else -1.
int letterIndex(const QString& text)
{
    if (text.isEmpty())
        return -1;
    const char16_t c = QChar::toUpper(text.front().unicode());
    return c >= u'A' && c <= u'Z' ? c - u'A' : -1;
}

QString personName(const ContactTreeRow& row)
{
    return (row.firstName + u' ' + row.lastName).trimmed();
}

class TreeBuilder
{
public:
    TreeBuilder(const QList<ContactTreeRow>& rows, ContactView view) : m_rows(rows), m_view(view) {}

    QList<RecordTreeNode> build()
    {
        if (m_view == ContactView::Category)
            byCategory();
        else
            byLetter();
        return std::move(m_nodes);
    }

private:
    void heading(const QString& text) { m_nodes.append(RecordTreeNode{text, true, kHeadingRed, 1, QString()}); }

    void contact(const QString& text, const ContactTreeRow& row)
    {
        m_nodes.append(RecordTreeNode{text, false, row.newImport != 0 ? kImportMagenta : kContactBlack, 2,
                                      QString::number(row.id)});
    }

    void byCategory()
    {
        QList<const ContactTreeRow*> sorted;
        sorted.reserve(m_rows.size());
        for (const ContactTreeRow& row : m_rows)
            sorted.append(&row);
        std::sort(sorted.begin(), sorted.end(), [](const ContactTreeRow* a, const ContactTreeRow* b) {
            return textBefore(a->sortName, b->sortName, a->id, b->id);
        });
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
            const QString key = row->category->toUpper();
            byKey[key].append(row);
            if (!seen.contains(key)) {
                seen.insert(key, true);
                headings.append(row);
            }
        }
        std::sort(headings.begin(), headings.end(), [](const ContactTreeRow* a, const ContactTreeRow* b) {
            return textBefore(a->category, b->category, 0, 0);
        });
        for (const ContactTreeRow* h : headings) {
            const QString text = h->category.value_or(QString());
            heading(text);
            // Contacts are looked up by the category as it would stand in a query text: trimmed, no apostrophe.
            const QString key = common::ReplaceChars(text, QStringLiteral("'"), QStringLiteral("`")).toUpper();
            for (const ContactTreeRow* row : byKey.value(key))
                contact(row->sortName, *row);
        }
    }

    // The rows of the view in the view's order, each under its letter.
    std::array<QList<const ContactTreeRow*>, 26> letterBuckets() const
    {
        const bool business = m_view == ContactView::Business;
        QList<const ContactTreeRow*> sorted;
        sorted.reserve(m_rows.size());
        for (const ContactTreeRow& row : m_rows) {
            const bool inView = m_view == ContactView::All || (business ? !row.isPrivate : row.isPrivate);
            if (inView)
                sorted.append(&row);
        }
        std::sort(sorted.begin(), sorted.end(), [business](const ContactTreeRow* a, const ContactTreeRow* b) {
            return business ? textBefore(a->companyName, b->companyName, a->id, b->id)
                            : textBefore(a->sortName, b->sortName, a->id, b->id);
        });
        std::array<QList<const ContactTreeRow*>, 26> buckets;
        for (const ContactTreeRow* row : sorted) {
            // The private view takes the very first character, the others the first after trimming.
            const int letter = m_view == ContactView::Private ? letterIndex(row->sortName)
                               : business ? letterIndex(row->companyName.value_or(QString()).trimmed())
                                          : letterIndex(row->sortName.trimmed());
            if (letter >= 0)
                buckets[static_cast<size_t>(letter)].append(row);
        }
        return buckets;
    }

    // Every visible contact with a contact person, by its firm's name in capitals, ordered by person.
    void collectPersons()
    {
        for (const ContactTreeRow& row : m_rows) {
            if (!row.contact.isEmpty() && row.companyName)
                m_persons[row.companyName->toUpper()].append(&row);
        }
        for (QList<const ContactTreeRow*>& persons : m_persons) {
            std::sort(persons.begin(), persons.end(), [](const ContactTreeRow* a, const ContactTreeRow* b) {
                return textBefore(a->contact, b->contact, a->id, b->id);
            });
        }
    }

    void firmPersons(const ContactTreeRow& firm)
    {
        // A firm row without a company name asks for the persons of the empty one.
        const auto found = m_persons.constFind(firm.companyName.value_or(QString()).toUpper());
        if (found == m_persons.cend() || found->isEmpty())
            return;
        m_nodes.last().tag.clear();
        const QString own = personName(firm).toUpper();
        for (const ContactTreeRow* person : *found) {
            if (m_view == ContactView::Business && person->contact.toUpper() == own)
                continue;
            m_nodes.append(RecordTreeNode{QStringLiteral("-   ") + person->contact, false, kPersonBlue, 2,
                                          QString::number(person->id)});
        }
    }

    void byLetter()
    {
        if (m_view != ContactView::Private)
            collectPersons();
        const std::array<QList<const ContactTreeRow*>, 26> buckets = letterBuckets();
        QString previous;
        for (int letter = 0; letter < 26; ++letter) {
            heading(QString(QChar(u'A' + letter)));
            for (const ContactTreeRow* row : buckets[static_cast<size_t>(letter)]) {
                const QString name =
                    (m_view == ContactView::Business ? row->companyName.value_or(QString()) : row->sortName).trimmed();
                if (name.toUpper() != previous.toUpper()) {
                    contact(name, *row);
                    if (m_view == ContactView::Business || (m_view == ContactView::All && !row->isPrivate))
                        firmPersons(*row);
                }
                previous = name;
            }
        }
    }

    const QList<ContactTreeRow>& m_rows;
    ContactView m_view;
    QList<RecordTreeNode> m_nodes;
    QHash<QString, QList<const ContactTreeRow*>> m_persons;
};

std::optional<QString> optionalText(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

} // namespace

QList<RecordTreeNode> BuildContactTree(const QList<ContactTreeRow>& visibleContacts, ContactView view)
{
    return TreeBuilder(visibleContacts, view).build();
}

ContactRowsRead ReadVisibleContacts(const QString& databasePath)
{
    ContactRowsRead read;
    auto opened = common::db::open(databasePath);
    if (!opened) {
        read.error = opened.error();
        return read;
    }
    auto rs = opened->openRecordset(QStringLiteral("SELECT [ID],[SORTNAME],[COMPANYNAME],[FIRSTNAME],[LASTNAME],"
                                                   "[CONTACT],[CATEGORY],[PRIVATE],[NEWIMPORT] FROM [Contacts] "
                                                   "WHERE [INVISIBLE]=?"),
                                    dao::RecordsetType::Snapshot, {false});
    if (!rs) {
        read.error = rs.error();
        return read;
    }
    if (rs->recordCount() == 0 || !rs->moveFirst())
        return read;
    read.rows.reserve(rs->recordCount());
    while (!rs->eof()) {
        ContactTreeRow row;
        row.id = rs->get(QStringLiteral("ID")).toLongLong();
        row.sortName = common::db::text(rs->get(QStringLiteral("SORTNAME")));
        row.companyName = optionalText(rs->get(QStringLiteral("COMPANYNAME")));
        row.firstName = common::db::text(rs->get(QStringLiteral("FIRSTNAME")));
        row.lastName = common::db::text(rs->get(QStringLiteral("LASTNAME")));
        row.contact = common::db::text(rs->get(QStringLiteral("CONTACT")));
        row.category = optionalText(rs->get(QStringLiteral("CATEGORY")));
        row.isPrivate = rs->get(QStringLiteral("PRIVATE")).toBool();
        row.newImport = rs->get(QStringLiteral("NEWIMPORT")).toInt();
        read.rows.append(row);
        if (!rs->moveNext())
            break;
    }
    return read;
}

} // namespace contacts
