#pragma once

#include "platform/dao/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>

// The wallet card: up to 20 chosen contacts, each with the details ticked for it, printed as one narrow column to
// carry in a purse or wallet. Nothing of it is stored.
namespace contacts {

struct CardEntry
{
    QString Name, Street, City, State, ZipCode, Country, Home, Work, Fax, Mobile, BirthDate, Email1, Email2, Email3;
};

inline constexpr int kCardEntries = 20;

// One information row of a contact: its label ("STREET", "HOME", ...) and text.
struct InfoRow
{
    QString category;
    QString data;
    bool operator==(const InfoRow&) const = default;
};

// The information rows of one contact row (fields by upper-case name, as the database returns them), in their
// fixed order; a row only for a filled field. `dateOrder` reads a stored birthday to tell the no-date values.
[[nodiscard]] QList<InfoRow> informationRows(const QVariantMap& contact);

// The information rows of every visible or hidden contact with the sort name (names may be shared).
[[nodiscard]] dao::Result<QList<InfoRow>> ReadInformationRows(const QString& contactsPath, const QString& sortName);
// The sort names of the visible contacts, in order, without empty ones.
[[nodiscard]] dao::Result<QStringList> ReadCardContactNames(const QString& contactsPath);

// The 20 slots of the card, kept in the order of the chosen list.
class CardEntries
{
public:
    enum class Added {
        Added,
        Full,      // 20 entries already
        Duplicate, // the name is on the card already, in any letter case
        NoName,
    };
    // Adds the contact with the ticked rows; a later row with the same label overwrites an earlier one, an unknown
    // label is ignored.
    Added add(const QString& name, const QList<InfoRow>& tickedRows);
    void remove(int index);
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] const CardEntry& at(int index) const { return m_slots.at(static_cast<std::size_t>(index)); }
    [[nodiscard]] const std::array<CardEntry, kCardEntries>& slots() const { return m_slots; }
    [[nodiscard]] int indexOf(const QString& name) const;

private:
    // Every field of the slot empty.
    void ClearCardEntry(int slot);

    std::array<CardEntry, kCardEntries> m_slots{};
    int m_count = 0;
};

// The details box text of an entry: each filled field and CR LF, the birthday after the country.
[[nodiscard]] QString cardEntryText(const CardEntry& entry);

// A stored date text in "dd/mm/yyyy" form when it reads as a date, else unchanged.
[[nodiscard]] QString cardDateForm(const QString& text);
// "01/01/1900" and "01/01/4501", the book's no-date values.
[[nodiscard]] bool isNoDate(const QString& text);

} // namespace contacts
