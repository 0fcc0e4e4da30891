#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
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
    // The fields whose text set into the record is longer than its slot, which cuts it (blanks past the width do
    // not count), in the order they were set.
    [[nodiscard]] const QStringList& cutFields() const { return m_cutFields; }
    // Every byte is zero: a slot left empty between written records.
    [[nodiscard]] bool isZero() const;
    [[nodiscard]] const RecordLayout& layout() const { return m_layout; }

private:
    [[nodiscard]] const Slot& slotOf(const char* field) const;

    const RecordLayout& m_layout;
    QByteArray m_bytes;
    bool m_losesText = false;
    QStringList m_cutFields;
};

// A record named for the user with the fields its file cuts: "Miso soup (METHOD)".
[[nodiscard]] QString namedWithCutFields(const QString& name, const QStringList& fields);

// What an exchange file may hold: the bytes of 100,000 contacts, far more than a large household exports (20,000
// contacts are 256 MB), yet a bound, so a stray file of gigabytes is refused rather than read for minutes. Each
// file's bound in records follows from its record length, so the ingredient lines of many recipes fit as well.
inline constexpr qint64 kMostExchangeBytes = qint64(100'000) * 12807;
[[nodiscard]] qsizetype mostRecords(const RecordLayout& layout);

// Why `count` records are too many for the file `name` of at most `most` records, once it was `done` ("read",
// "written"); empty when they fit. Export and import refuse a file in the same words.
[[nodiscard]] QString tooManyRecords(const QString& name, qsizetype count, qsizetype most, const QString& done);

// Reads a record file one record at a time, so reading takes the room of one record whatever the file's size. A
// partial last record is not read. A file of more records than its cap is refused whole, never cut.
class RecordReader
{
public:
    // The records of bytes already in memory.
    RecordReader(const RecordLayout& layout, QByteArray bytes);
    // The records of the file at `path`; problem() tells when they cannot be read.
    // A `most` of 0 stands for the layout's bound.
    RecordReader(const RecordLayout& layout, const QString& path, qsizetype most = 0);
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;
    ~RecordReader();

    // Empty while the records can be read, else why not, naming the file: it cannot be opened, it holds more
    // records than its cap (then none is read), or a read failed (the records before it were read).
    [[nodiscard]] const QString& problem() const { return m_problem; }
    [[nodiscard]] qsizetype count() const { return m_count; }
    // The next record; nothing after the last one or when a read fails.
    [[nodiscard]] std::optional<FixedRecord> next();
    // The number of the record next() gave last, counted from 1.
    [[nodiscard]] qsizetype number() const { return m_number; }

private:
    const RecordLayout& m_layout;
    std::unique_ptr<QIODevice> m_device;
    QString m_name;
    QString m_problem;
    QByteArray m_buffer;
    qsizetype m_count = 0;
    qsizetype m_number = 0;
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
