#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <span>

// The record books' exchange files: records of one fixed length, numbered from 1, without header or separator.
// A layout table per format gives each slot's place, width and kind and drives the writer and the reader alike.
namespace exchange {

enum class SlotKind { Text, Int16, Int32 };

// What the writer puts into a slot.
enum class SlotRule {
    Field,    // the field's value
    Key,      // the record's key
    Blank,    // spaces
    Zero,     // zero bytes
    Constant, // the slot's constant number
    Date,     // the field's date text; blank for the book's no-date value "01/01/1900"
    Version,  // the program's version text
};

struct Slot
{
    int offset;
    int width; // bytes
    SlotKind kind;
    const char* field;
    SlotRule rule = SlotRule::Field;
    int constant = 0;
};

struct RecordLayout
{
    const char* fileName;
    int length;
    std::span<const Slot> slots;

    [[nodiscard]] const Slot* slot(const char* field) const;
};

// True when the exchange files carry the text as it stands: every character is one of Windows-1252's.
[[nodiscard]] bool fileCarries(const QString& text);

// One record's bytes over its layout. Texts are Windows-1252, one byte a character, left-aligned, padded with
// spaces and cut at the width; numbers little-endian two's complement.
class FixedRecord
{
public:
    // A record of spaces in its text slots and zeros elsewhere.
    explicit FixedRecord(const RecordLayout& layout);
    // A record read from a file; shorter bytes are padded with zeros.
    FixedRecord(const RecordLayout& layout, QByteArray bytes);

    // The slot's text as stored, padding included; bytes the code page leaves undefined read as U+FFFD.
    [[nodiscard]] QString text(const char* field) const { return text(slotOf(field)); }
    [[nodiscard]] QString text(const Slot& slot) const;
    // The same, without the padding blanks and without NUL characters: what a table takes.
    [[nodiscard]] QString storedText(const char* field) const { return storedText(slotOf(field)); }
    [[nodiscard]] QString storedText(const Slot& slot) const;
    [[nodiscard]] qint32 number(const char* field) const { return number(slotOf(field)); }
    [[nodiscard]] qint32 number(const Slot& slot) const;
    void setText(const char* field, const QString& text) { setText(slotOf(field), text); }
    void setText(const Slot& slot, const QString& text);
    void setNumber(const char* field, qint32 value) { setNumber(slotOf(field), value); }
    void setNumber(const Slot& slot, qint32 value);
    void setZero(const Slot& slot);

    [[nodiscard]] const QByteArray& bytes() const { return m_bytes; }
    // A text set into the record held characters the code page lacks (they stand as "?").
    [[nodiscard]] bool losesText() const { return m_losesText; }
    // Every byte is zero: a slot left empty between written records.
    [[nodiscard]] bool isZero() const;
    [[nodiscard]] const RecordLayout& layout() const { return m_layout; }

private:
    [[nodiscard]] const Slot& slotOf(const char* field) const;

    const RecordLayout& m_layout;
    QByteArray m_bytes;
    bool m_losesText = false;
};

// The whole records of a file's bytes; a partial last record is not read.
class RecordFile
{
public:
    RecordFile(QByteArray bytes, int length) : m_bytes(std::move(bytes)), m_length(length) {}
    [[nodiscard]] qsizetype count() const { return m_length > 0 ? m_bytes.size() / m_length : 0; }
    // Record n, counted from 1; empty outside the file.
    [[nodiscard]] QByteArray record(qsizetype n) const;

private:
    QByteArray m_bytes;
    int m_length;
};

// Builds a record file: record n goes to its own place, and places skipped before it hold zero bytes.
class RecordFileWriter
{
public:
    explicit RecordFileWriter(int length) : m_length(length) {}
    void put(qsizetype n, const QByteArray& record);
    [[nodiscard]] const QByteArray& bytes() const { return m_bytes; }
    [[nodiscard]] qsizetype count() const { return m_bytes.size() / m_length; }

private:
    int m_length;
    QByteArray m_bytes;
};

// The exchange files' layouts.
[[nodiscard]] const RecordLayout& contactsLayout();    // CONTACTS.TXT, 12807 bytes
[[nodiscard]] const RecordLayout& recipesLayout();     // RECIPESA.TXT, 6404 bytes
[[nodiscard]] const RecordLayout& ingredientsLayout(); // RECIPESB.TXT, 194 bytes
[[nodiscard]] const RecordLayout& booksLayout();       // BOOKS.TXT, 3475 bytes
[[nodiscard]] const RecordLayout& moviesLayout();      // MOVIES.TXT, 3675 bytes
[[nodiscard]] const RecordLayout& musicLayout();       // MUSIC.TXT, 1420 bytes

} // namespace exchange
