/*
 * Reads and writes exchange files made of fixed-length binary records, in which a table of slots
 * gives each field its offset, width and kind. To read, RecordReader takes a file one record
 * length at a time and hands each piece out as a FixedRecord, whose text and number getters decode
 * single slots. To write, a FixedRecord starts out blank, its setters fill the slots and note what
 * was lost or cut, and RecordFileWriter::put lays record bytes at their numbered place. Both
 * directions depend on the same slot tables, so an offset, a width and the layout's length must
 * agree with each other.
 */
#include "exchange/RecordFile.h"

#include "platform/AppHomeFile.h"
#include "platform/Windows1252.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cstdint>
#include <cstring>

namespace exchange {

namespace {

using Kind = SlotKind;
using Rule = SlotRule;

// Columns are offset, width in bytes, kind, field, rule and the value for Rule::Constant. The
// slots leave no gaps: each offset is the previous offset plus its width, as in BIRTHDAY at 350
// with 11 bytes and BODY at 361. Changing one width therefore shifts every later offset and the
// record length in contactsLayout().
constexpr Slot kContacts[] = {
    {0, 200, Kind::Text, "SORTNAME", Rule::Key, 0},
    {200, 50, Kind::Text, "ANNIVERSARY", Rule::Field, 0},
    {250, 50, Kind::Text, "ASSISTANTNAME", Rule::Field, 0},
    {300, 50, Kind::Text, "ASSISTANTTELEPHONENUMBER", Rule::Field, 0},
    {350, 11, Kind::Text, "BIRTHDAY", Rule::Date, 0},
    {361, 255, Kind::Text, "BODY", Rule::Field, 0},
    {616, 50, Kind::Text, "BUSINESS2TELEPHONENUMBER", Rule::Field, 0},
    {666, 200, Kind::Text, "BUSINESSADDRESS", Rule::Field, 0},
    {866, 50, Kind::Text, "BUSINESSADDRESSCITY", Rule::Field, 0},
    {916, 50, Kind::Text, "BUSINESSADDRESSCOUNTRY", Rule::Field, 0},
    {966, 10, Kind::Text, "BUSINESSADDRESSPOSTALCODE", Rule::Field, 0},
    {976, 20, Kind::Text, "BUSINESSADDRESSPOSTOFFICEBOX", Rule::Field, 0},
    {996, 20, Kind::Text, "BUSINESSADDRESSSTATE", Rule::Field, 0},
    {1016, 100, Kind::Text, "BUSINESSADDRESSSTREET", Rule::Field, 0},
    {1116, 50, Kind::Text, "BUSINESSFAXNUMBER", Rule::Field, 0},
    {1166, 200, Kind::Text, "BUSINESSHOMEPAGE", Rule::Field, 0},
    {1366, 50, Kind::Text, "BUSINESSTELEPHONENUMBER", Rule::Field, 0},
    {1416, 50, Kind::Text, "CALLBACKTELEPHONENUMBER", Rule::Field, 0},
    {1466, 50, Kind::Text, "CARTELEPHONENUMBER", Rule::Field, 0},
    {1516, 200, Kind::Text, "CATEGORIES", Rule::Field, 0},
    {1716, 200, Kind::Text, "CHILDREN", Rule::Field, 0},
    {1916, 50, Kind::Text, "COMPANIES", Rule::Field, 0},
    {1966, 200, Kind::Text, "COMPANYANDFULLNAME", Rule::Field, 0},
    {2166, 100, Kind::Text, "COMPANYLASTFIRSTNOSPACE", Rule::Field, 0},
    {2266, 100, Kind::Text, "COMPANYLASTFIRSTSPACEONLY", Rule::Field, 0},
    {2366, 50, Kind::Text, "COMPANYMAINTELEPHONENUMBER", Rule::Field, 0},
    {2416, 200, Kind::Text, "COMPANYNAME", Rule::Field, 0},
    {2616, 100, Kind::Text, "COMPUTERNETWORKNAME", Rule::Field, 0},
    {2716, 2, Kind::Text, "CONVERSATIONINDEX", Rule::Blank, 0},
    {2718, 100, Kind::Text, "CONVERSATIONTOPIC", Rule::Blank, 0},
    {2818, 25, Kind::Text, "CREATIONTIME", Rule::Blank, 0},
    {2843, 20, Kind::Text, "CUSTOMERID", Rule::Field, 0},
    {2863, 200, Kind::Text, "DEPARTMENT", Rule::Field, 0},
    {3063, 75, Kind::Text, "EMAIL1ADDRESS", Rule::Field, 0},
    {3138, 75, Kind::Text, "EMAIL1DISPLAYNAME", Rule::Field, 0},
    {3213, 75, Kind::Text, "EMAIL2ADDRESS", Rule::Field, 0},
    {3288, 75, Kind::Text, "EMAIL2DISPLAYNAME", Rule::Field, 0},
    {3363, 75, Kind::Text, "EMAIL3ADDRESS", Rule::Field, 0},
    {3438, 12, Kind::Text, "EMAIL3ADDRESSTYPE", Rule::Zero, 0},
    {3450, 75, Kind::Text, "EMAIL3DISPLAYNAME", Rule::Field, 0},
    {3525, 200, Kind::Text, "FILEAS", Rule::Field, 0},
    {3725, 100, Kind::Text, "FIRSTNAME", Rule::Field, 0},
    {3825, 50, Kind::Text, "FORMDESCRIPTION", Rule::Blank, 0},
    {3875, 100, Kind::Text, "FTPSITE", Rule::Field, 0},
    {3975, 200, Kind::Text, "FULLNAME", Rule::Field, 0},
    {4175, 200, Kind::Text, "FULLNAMEANDCOMPANY", Rule::Field, 0},
    {4375, 10, Kind::Text, "GENDER", Rule::Field, 0},
    {4385, 25, Kind::Text, "GOVERNMENTIDNUMBER", Rule::Field, 0},
    {4410, 200, Kind::Text, "HOBBY", Rule::Field, 0},
    {4610, 50, Kind::Text, "HOME2TELEPHONENUMBER", Rule::Field, 0},
    {4660, 200, Kind::Text, "HOMEADDRESS", Rule::Field, 0},
    {4860, 50, Kind::Text, "HOMEADDRESSCITY", Rule::Field, 0},
    {4910, 50, Kind::Text, "HOMEADDRESSCOUNTRY", Rule::Field, 0},
    {4960, 10, Kind::Text, "HOMEADDRESSPOSTALCODE", Rule::Field, 0},
    {4970, 20, Kind::Text, "HOMEADDRESSPOSTOFFICEBOX", Rule::Field, 0},
    {4990, 20, Kind::Text, "HOMEADDRESSSTATE", Rule::Field, 0},
    {5010, 100, Kind::Text, "HOMEADDRESSSTREET", Rule::Field, 0},
    {5110, 50, Kind::Text, "HOMEFAXNUMBER", Rule::Field, 0},
    {5160, 50, Kind::Text, "HOMETELEPHONENUMBER", Rule::Field, 0},
    {5210, 50, Kind::Text, "IMADDRESS", Rule::Field, 0},
    {5260, 10, Kind::Text, "INITIALS", Rule::Field, 0},
    {5270, 50, Kind::Text, "INTERNETFREEBUSYADDRESS", Rule::Blank, 0},
    {5320, 50, Kind::Text, "ISDNNUMBER", Rule::Blank, 0},
    {5370, 60, Kind::Text, "JOBTITLE", Rule::Field, 0},
    {5430, 100, Kind::Text, "LANGUAGE", Rule::Field, 0},
    {5530, 50, Kind::Text, "LASTFIRSTANDSUFFIX", Rule::Field, 0},
    {5580, 50, Kind::Text, "LASTFIRSTNOSPACE", Rule::Blank, 0},
    {5630, 50, Kind::Text, "LASTFIRSTNOSPACEANDSUFFIX", Rule::Blank, 0},
    {5680, 50, Kind::Text, "LASTFIRSTNOSPACECOMPANY", Rule::Blank, 0},
    {5730, 50, Kind::Text, "LASTFIRSTSPACEONLY", Rule::Blank, 0},
    {5780, 50, Kind::Text, "LASTFIRSTSPACEONLYCOMPANY", Rule::Blank, 0},
    {5830, 22, Kind::Text, "LASTMODIFICATIONTIME", Rule::Blank, 0},
    {5852, 100, Kind::Text, "LASTNAME", Rule::Field, 0},
    {5952, 100, Kind::Text, "LASTNAMEANDFIRSTNAME", Rule::Field, 0},
    {6052, 200, Kind::Text, "MAILINGADDRESS", Rule::Field, 0},
    {6252, 50, Kind::Text, "MAILINGADDRESSCITY", Rule::Field, 0},
    {6302, 50, Kind::Text, "MAILINGADDRESSCOUNTRY", Rule::Field, 0},
    {6352, 10, Kind::Text, "MAILINGADDRESSPOSTALCODE", Rule::Field, 0},
    {6362, 20, Kind::Text, "MAILINGADDRESSPOSTOFFICEBOX", Rule::Field, 0},
    {6382, 20, Kind::Text, "MAILINGADDRESSSTATE", Rule::Field, 0},
    {6402, 100, Kind::Text, "MAILINGADDRESSSTREET", Rule::Field, 0},
    {6502, 100, Kind::Text, "MANAGERNAME", Rule::Field, 0},
    {6602, 100, Kind::Text, "MIDDLENAME", Rule::Field, 0},
    {6702, 50, Kind::Text, "MOBILETELEPHONENUMBER", Rule::Field, 0},
    {6752, 50, Kind::Text, "NETMEETINGALIAS", Rule::Blank, 0},
    {6802, 50, Kind::Text, "NETMEETINGSERVER", Rule::Blank, 0},
    {6852, 50, Kind::Text, "NICKNAME", Rule::Field, 0},
    {6902, 150, Kind::Text, "OFFICELOCATION", Rule::Field, 0},
    {7052, 20, Kind::Text, "ORGANIZATIONALIDNUMBER", Rule::Field, 0},
    {7072, 200, Kind::Text, "OTHERADDRESS", Rule::Field, 0},
    {7272, 50, Kind::Text, "OTHERADDRESSCITY", Rule::Field, 0},
    {7322, 50, Kind::Text, "OTHERADDRESSCOUNTRY", Rule::Field, 0},
    {7372, 10, Kind::Text, "OTHERADDRESSPOSTALCODE", Rule::Field, 0},
    {7382, 20, Kind::Text, "OTHERADDRESSPOSTOFFICEBOX", Rule::Field, 0},
    {7402, 20, Kind::Text, "OTHERADDRESSSTATE", Rule::Field, 0},
    {7422, 100, Kind::Text, "OTHERADDRESSSTREET", Rule::Field, 0},
    {7522, 50, Kind::Text, "OTHERFAXNUMBER", Rule::Field, 0},
    {7572, 50, Kind::Text, "OTHERTELEPHONENUMBER", Rule::Field, 0},
    {7622, 50, Kind::Text, "PAGERNUMBER", Rule::Field, 0},
    {7672, 200, Kind::Text, "PERSONALHOMEPAGE", Rule::Field, 0},
    {7872, 50, Kind::Text, "PRIMARYTELEPHONENUMBER", Rule::Field, 0},
    {7922, 100, Kind::Text, "PROFESSION", Rule::Field, 0},
    {8022, 50, Kind::Text, "RADIOTELEPHONENUMBER", Rule::Blank, 0},
    {8072, 50, Kind::Text, "REFERREDBY", Rule::Blank, 0},
    {8122, 100, Kind::Text, "SPOUSE", Rule::Field, 0},
    {8222, 120, Kind::Text, "SUBJECT", Rule::Field, 0},
    {8342, 10, Kind::Text, "SUFFIX", Rule::Field, 0},
    {8352, 50, Kind::Text, "TELEXNUMBER", Rule::Field, 0},
    {8402, 15, Kind::Text, "TITLE", Rule::Field, 0},
    {8417, 200, Kind::Text, "WEBPAGE", Rule::Field, 0},
    {8617, 10, Kind::Text, "SALUTATION", Rule::Field, 0},
    {8627, 200, Kind::Text, "CONTACT", Rule::Field, 0},
    {8827, 50, Kind::Text, "CATEGORY", Rule::Field, 0},
    {8877, 50, Kind::Text, "DOBOTHERNAME", Rule::Field, 0},
    {8927, 50, Kind::Text, "DOBSURNAME", Rule::Field, 0},
    {8977, 11, Kind::Text, "DOB2", Rule::Date, 0},
    {8988, 50, Kind::Text, "DOBOTHERNAME2", Rule::Field, 0},
    {9038, 50, Kind::Text, "DOBSURNAME2", Rule::Field, 0},
    {9088, 11, Kind::Text, "DOB3", Rule::Date, 0},
    {9099, 50, Kind::Text, "DOBOTHERNAME3", Rule::Field, 0},
    {9149, 50, Kind::Text, "DOBSURNAME3", Rule::Field, 0},
    {9199, 11, Kind::Text, "DOB4", Rule::Date, 0},
    {9210, 50, Kind::Text, "DOBOTHERNAME4", Rule::Field, 0},
    {9260, 50, Kind::Text, "DOBSURNAME4", Rule::Field, 0},
    {9310, 11, Kind::Text, "DOB5", Rule::Date, 0},
    {9321, 50, Kind::Text, "DOBOTHERNAME5", Rule::Field, 0},
    {9371, 50, Kind::Text, "DOBSURNAME5", Rule::Field, 0},
    {9421, 11, Kind::Text, "DOB6", Rule::Date, 0},
    {9432, 50, Kind::Text, "DOBOTHERNAME6", Rule::Field, 0},
    {9482, 50, Kind::Text, "DOBSURNAME6", Rule::Field, 0},
    {9532, 11, Kind::Text, "DOB7", Rule::Date, 0},
    {9543, 50, Kind::Text, "DOBOTHERNAME7", Rule::Field, 0},
    {9593, 50, Kind::Text, "DOBSURNAME7", Rule::Field, 0},
    {9643, 11, Kind::Text, "DOB8", Rule::Date, 0},
    {9654, 50, Kind::Text, "DOBOTHERNAME8", Rule::Field, 0},
    {9704, 50, Kind::Text, "DOBSURNAME8", Rule::Field, 0},
    {9754, 50, Kind::Text, "ANNIVERSARYNAME1", Rule::Field, 0},
    {9804, 50, Kind::Text, "ANNIVERSARYREASON1", Rule::Field, 0},
    {9854, 11, Kind::Text, "ANNIVERSARYDATE1", Rule::Date, 0},
    {9865, 50, Kind::Text, "ANNIVERSARYNAME2", Rule::Field, 0},
    {9915, 50, Kind::Text, "ANNIVERSARYREASON2", Rule::Field, 0},
    {9965, 11, Kind::Text, "ANNIVERSARYDATE2", Rule::Date, 0},
    {9976, 50, Kind::Text, "ANNIVERSARYNAME3", Rule::Field, 0},
    {10026, 50, Kind::Text, "ANNIVERSARYREASON3", Rule::Field, 0},
    {10076, 11, Kind::Text, "ANNIVERSARYDATE3", Rule::Date, 0},
    {10087, 50, Kind::Text, "ANNIVERSARYNAME4", Rule::Field, 0},
    {10137, 50, Kind::Text, "ANNIVERSARYREASON4", Rule::Field, 0},
    {10187, 11, Kind::Text, "ANNIVERSARYDATE4", Rule::Date, 0},
    {10198, 50, Kind::Text, "ANNIVERSARYNAME5", Rule::Field, 0},
    {10248, 50, Kind::Text, "ANNIVERSARYREASON5", Rule::Field, 0},
    {10298, 11, Kind::Text, "ANNIVERSARYDATE5", Rule::Date, 0},
    {10309, 50, Kind::Text, "ANNIVERSARYNAME6", Rule::Field, 0},
    {10359, 50, Kind::Text, "ANNIVERSARYREASON6", Rule::Field, 0},
    {10409, 11, Kind::Text, "ANNIVERSARYDATE6", Rule::Date, 0},
    {10420, 2, Kind::Int16, "PRIVATE", Rule::Field, 0},
    {10422, 2, Kind::Int16, "PRINT", Rule::Constant, -1},
    {10424, 255, Kind::Text, "FILENAME", Rule::Blank, 0},
    {10679, 2, Kind::Int16, "EMERGENCY", Rule::Constant, 0},
    {10681, 2, Kind::Int16, "CHRISTMASCARD", Rule::Constant, 0},
    {10683, 2000, Kind::Text, "NOTES", Rule::Blank, 0},
    {12683, 100, Kind::Text, "ENTRYID", Rule::Blank, 0},
    {12783, 20, Kind::Text, "USERSNAME", Rule::Version, 0},
    {12803, 2, Kind::Int16, "PRINTADDRESSBOOK", Rule::Constant, 0},
    {12805, 2, Kind::Int16, "NEWIMPORT", Rule::Constant, -1},
};

// The order here is that of the file, where FILENAME comes before METHOD; the preview's columns
// have them the other way round. Fields should therefore be found by name and not by column index.
constexpr Slot kRecipes[] = {
    {0, 100, Kind::Text, "CATEGORY"},   {100, 100, Kind::Text, "TITLE"},   {200, 100, Kind::Text, "SOURCE"},
    {300, 100, Kind::Text, "FILENAME"}, {400, 3000, Kind::Text, "METHOD"}, {3400, 3000, Kind::Text, "NOTES"},
    {6400, 4, Kind::Int32, "ID"},
};

// The ID comes first here but last in a recipe record; both are 32-bit numbers, so the value that
// ties a line to its recipe has the same range in both files.
constexpr Slot kIngredients[] = {
    {0, 4, Kind::Int32, "ID"},           {4, 10, Kind::Text, "AMOUNT"},  {14, 10, Kind::Text, "MEASURE"},
    {24, 100, Kind::Text, "INGREDIENT"}, {124, 70, Kind::Text, "OTHER"},
};

constexpr Slot kBooks[] = {
    {0, 255, Kind::Text, "TITLE"},   {255, 100, Kind::Text, "AUTHOR"},    {355, 100, Kind::Text, "PUBLISHER"},
    {455, 20, Kind::Text, "RATING"}, {475, 3000, Kind::Text, "COMMENTS"},
};

// Field names recur between tables with other places and widths: TITLE is 100 bytes here and 255
// for books. A slot is only meaningful together with the layout it was taken from.
constexpr Slot kMovies[] = {
    {0, 100, Kind::Text, "TITLE"},       {100, 255, Kind::Text, "STARS"}, {355, 100, Kind::Text, "DIRECTOR"},
    {455, 100, Kind::Text, "PRODUCER"},  {555, 20, Kind::Text, "RATING"}, {575, 100, Kind::Text, "FILENAME"},
    {675, 3000, Kind::Text, "COMMENTS"},
};

constexpr Slot kMusic[] = {
    {0, 100, Kind::Text, "TITLE"}, {100, 100, Kind::Text, "ARTIST"},   {200, 100, Kind::Text, "DISTRIBUTOR"},
    {300, 20, Kind::Text, "TYPE"}, {320, 100, Kind::Text, "FILENAME"}, {420, 1000, Kind::Text, "COMMENTS"},
};

// Used by both text getters, so a slot reads alike whether it is taken whole or trimmed.
// Windows-1252 has one byte per character, which lets byte i be matched with character i after the
// conversion.
QString decode(const QByteArray& bytes)
{
    QString text = platform::fromWindows1252(bytes);
    // The code page leaves five bytes undefined; they are no "?" of the sender's.
    for (qsizetype i = 0; i < bytes.size() && i < text.size(); ++i) {
        // Where char is signed, byte 0x81 would compare as -127 and match none of the constants
        // below; the cast keeps it at 129.
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

// The comparison is exact, letter case included, and the first match wins. An unknown field gives
// null, which the caller must check; slotOf() is the variant that does not return without a slot.
const Slot* RecordLayout::slot(const char* field) const
{
    for (const Slot& s : slots) {
        if (std::strcmp(s.field, field) == 0)
            return &s;
    }
    return nullptr;
}

// A new record begins with NUL in every byte, so number slots read 0 until they are set. Text
// slots are then filled with spaces, except those under Rule::Zero, such as EMAIL3ADDRESSTYPE,
// which stay NUL.
FixedRecord::FixedRecord(const RecordLayout& layout) : m_layout(layout), m_bytes(layout.length, '\0')
{
    for (const Slot& s : layout.slots) {
        if (s.kind == Kind::Text && s.rule != Rule::Zero)
            std::memset(m_bytes.data() + s.offset, ' ', static_cast<std::size_t>(s.width));
    }
}

// Brings any input to exactly the layout's length. The getters and setters add slot offsets to the
// data pointer without a bounds check and depend on this.
FixedRecord::FixedRecord(const RecordLayout& layout, QByteArray bytes) : m_layout(layout), m_bytes(std::move(bytes))
{
    // A short input is filled up with NUL, which storedText() takes for padding and number() for
    // zero, so the absent fields read as empty.
    if (m_bytes.size() < layout.length)
        m_bytes.append(QByteArray(layout.length - m_bytes.size(), '\0'));
    m_bytes.truncate(layout.length);
}

// For field names fixed in the code: a name the layout lacks is a programming error and ends the
// program through qFatal, so the reference returned below never comes from a null pointer.
const Slot& FixedRecord::slotOf(const char* field) const
{
    const Slot* s = m_layout.slot(field);
    if (!s)
        qFatal("no slot %s in %s", field, m_layout.fileName);
    return *s;
}

// Gives the slot at its full width with its padding, where storedText() gives the trimmed value.
// The raw view copies no bytes and is used only while m_bytes stays unchanged during this call.
QString FixedRecord::text(const Slot& s) const
{
    return decode(QByteArray::fromRawData(m_bytes.constData() + s.offset, s.width));
}

// Narrows the range [begin, end) from both sides and converts what is left. For "Soup" in a
// 100-byte slot, begin stays at 0 and end drops by twelve steps of 8 from 100 to 4, so only four
// bytes are decoded. Only space and NUL are trimmed; a tab or line break at an edge is kept.
QString FixedRecord::storedText(const Slot& s) const
{
    // Most slots are padding: only the bytes between the first and the last character are decoded.
    const char* data = m_bytes.constData() + s.offset;
    const auto padding = [](char c) { return c == ' ' || c == '\0'; };
    // Eight bytes at a time: a byte is padding when nothing but its space bit is set.
    const auto paddingWord = [](const char* at) {
        std::uint64_t word;
        // A slot can begin at any offset, so the word is copied instead of being read through a
        // cast pointer, which could be misaligned.
        std::memcpy(&word, at, sizeof word);
        // Space is 0x20 and NUL is 0x00, so clearing that bit leaves zero for both, while "A",
        // 0x41, stays nonzero. The mask is the same for every byte, which makes the test
        // independent of byte order.
        return (word & ~std::uint64_t{0x2020202020202020}) == 0;
    };
    int begin = 0;
    int end = s.width;
    // The check for 8 remaining bytes keeps the word read inside the slot; without it a narrow or
    // nearly used-up slot would be judged by its neighbour's bytes. The loop after it settles the
    // remainder byte by byte.
    while (end - begin >= 8 && paddingWord(data + begin))
        begin += 8;
    while (begin < end && padding(data[begin]))
        ++begin;
    while (end - begin >= 8 && paddingWord(data + end - 8))
        end -= 8;
    while (end > begin && padding(data[end - 1]))
        --end;
    // A slot of nothing but padding gives an empty string without any decoding.
    if (begin == end)
        return {};
    QString t = decode(QByteArray::fromRawData(data + begin, end - begin));
    // NULs between characters are dropped and the parts close up, so "AB", NUL, "CD" reads "ABCD";
    // spaces inside the text stay.
    t.remove(QChar(u'\0'));
    qsizetype first = 0;
    qsizetype last = t.size();
    while (first < last && t.at(first) == u' ')
        ++first;
    while (last > first && t.at(last - 1) == u' ')
        --last;
    return t.mid(first, last - first);
}

// Numbers are stored low byte first and may lie at odd offsets, as EMERGENCY does at 10679; the Qt
// calls read from unaligned addresses on any platform. A 16-bit value keeps its sign, so the bytes
// FF FF give -1. A text slot gives 0.
qint32 FixedRecord::number(const Slot& s) const
{
    const char* at = m_bytes.constData() + s.offset;
    if (s.kind == Kind::Int16)
        return qFromLittleEndian<qint16>(at);
    if (s.kind == Kind::Int32)
        return qFromLittleEndian<qint32>(at);
    return 0;
}

// Tests by a round trip: a character without a place in the code page does not come back as
// itself, so the strings differ. Length plays no part here; setText() deals with that separately.
bool fileCarries(const QString& text)
{
    return platform::fromWindows1252(platform::toWindows1252(text)) == text;
}

// Stores as much of the text as fits and records the damage in two ways: m_losesText for
// characters the code page lacks, m_cutFields for text beyond the slot's width.
void FixedRecord::setText(const Slot& s, const QString& text)
{
    // Once set, the flag stays set for the whole record, whatever later fields hold. The test must
    // use the original text, since the converted bytes no longer show what was lost.
    m_losesText = m_losesText || !fileCarries(text);
    QByteArray bytes = platform::toWindows1252(text);
    if (bytes.size() > s.width) {
        // A field counts as cut only if the part beyond the width holds more than white space: 104
        // bytes ending in four blanks fit a 100-byte slot without a report. The second condition
        // keeps a field that is set twice from being listed twice.
        if (!bytes.sliced(s.width).trimmed().isEmpty() && !m_cutFields.contains(QLatin1String(s.field)))
            m_cutFields << QString::fromLatin1(s.field);
        bytes.truncate(s.width);
    }
    // Filling up to the full width also wipes the rest of a longer earlier value, and it lets the
    // copy below take exactly the slot's width.
    bytes.append(QByteArray(s.width - bytes.size(), ' '));
    std::memcpy(m_bytes.data() + s.offset, bytes.constData(), static_cast<std::size_t>(s.width));
}

// A 16-bit slot takes only the low 16 bits, so the caller must stay within -32768 to 32767; 70000
// would be stored as 4464. A text slot is left unchanged.
void FixedRecord::setNumber(const Slot& s, qint32 value)
{
    char* at = m_bytes.data() + s.offset;
    if (s.kind == Kind::Int16)
        qToLittleEndian<qint16>(static_cast<qint16>(value), at);
    else if (s.kind == Kind::Int32)
        qToLittleEndian<qint32>(value, at);
}

// Replaces the spaces a text slot starts with by NUL. storedText() reads both as empty, but the
// bytes in the file differ, and isZero() sees the difference.
void FixedRecord::setZero(const Slot& s)
{
    std::memset(m_bytes.data() + s.offset, 0, static_cast<std::size_t>(s.width));
}

// Gives, for example, "Soup (TITLE, NOTES)". Both values go into one arg() call, which replaces
// them in a single pass, so a "%2" within the name is not taken for a placeholder.
QString namedWithCutFields(const QString& name, const QStringList& fields)
{
    return QStringLiteral("%1 (%2)").arg(name, fields.join(QStringLiteral(", ")));
}

// Recognises a place that was never written, such as the gaps put() fills with NUL. A freshly
// built record is not zero once its layout has a text slot filled with spaces.
bool FixedRecord::isZero() const
{
    for (const char c : m_bytes) {
        if (c != '\0')
            return false;
    }
    return true;
}

// Reads from memory through the same device interface as a file, so next() needs no second path.
// Bytes after the last whole record are not counted, and no upper limit on records is applied
// here.
RecordReader::RecordReader(const RecordLayout& layout, QByteArray bytes)
    : m_layout(layout), m_name(QString::fromLatin1(layout.fileName))
{
    auto buffer = std::make_unique<QBuffer>();
    // QBuffer accepts new data only while it is closed, so this must come before open(); the count
    // is then taken from the buffer because the bytes have been moved away.
    buffer->setData(std::move(bytes));
    buffer->open(QIODevice::ReadOnly);
    m_count = buffer->size() / layout.length;
    m_device = std::move(buffer);
}

// Derives the record limit from one limit in bytes, so layouts with longer records may hold fewer
// of them. The division rounds down, which keeps the whole file within the byte limit.
qsizetype mostRecords(const RecordLayout& layout)
{
    return static_cast<qsizetype>(kMostExchangeBytes / layout.length);
}

// An empty result means the count is allowed, and count equal to most still is. The verb comes
// from the caller: "read" gives "was not read". The L in the placeholders formats both numbers in
// the default locale.
QString tooManyRecords(const QString& name, qsizetype count, qsizetype most, const QString& done)
{
    if (count <= most)
        return {};
    return QStringLiteral("%1 was not %2: %L3 records are more than the %L4 that it may hold.")
        .arg(name, done)
        .arg(count)
        .arg(most);
}

// Failures are kept in m_problem instead of being thrown. In that case m_device is never set, and
// next() must test the problem before it uses the device.
RecordReader::RecordReader(const RecordLayout& layout, const QString& path, qsizetype most)
    : m_layout(layout), m_name(QDir::toNativeSeparators(path))
{
    auto file = std::make_unique<QFile>();
    // A file of the app home: no link followed, no pipe waited on.
    if (const platform::HomeFileRead opened = platform::openAppHomeFile(path, *file); !opened.ok()) {
        m_problem = QStringLiteral("%1 could not be read: %2").arg(m_name, opened.whyNot());
        return;
    }
    const qsizetype count = file->size() / layout.length;
    // A positive `most` replaces the layout's own limit; zero or less selects mostRecords(). The
    // check uses the file size alone, before any record is read.
    m_problem = tooManyRecords(m_name, count, most > 0 ? most : mostRecords(layout), QStringLiteral("read"));
    if (!m_problem.isEmpty())
        return;
    m_count = count;
    m_device = std::move(file);
}

RecordReader::~RecordReader() = default;

// No value means either the end or a failure; only m_problem tells them apart, so a caller has to
// look at it after the loop. After a failure, each further call gives no value and reads nothing.
std::optional<FixedRecord> RecordReader::next()
{
    if (m_number >= m_count || !m_problem.isEmpty())
        return std::nullopt;
    m_buffer.resize(m_layout.length);
    // A partial read counts as a failure too, for instance when the file has shrunk since its size
    // was taken. data() detaches the buffer if an earlier record still shares it, so records
    // already handed out keep their bytes.
    if (m_device->read(m_buffer.data(), m_layout.length) != m_layout.length) {
        m_problem = QStringLiteral("%1 could not be read past record %2: %3")
                        .arg(m_name)
                        .arg(m_number)
                        .arg(m_device->errorString());
        return std::nullopt;
    }
    // Counted only after a full read, so the message above names the last record that was read: if
    // the fourth fails, it says "past record 3".
    ++m_number;
    return FixedRecord(m_layout, m_buffer);
}

// Record numbers start at 1 and may come in any order. With a length of 194, putting record 3
// first starts at 388 and grows the bytes to 582, leaving records 1 and 2 as NUL until they are
// put.
void RecordFileWriter::put(qsizetype n, const QByteArray& record)
{
    const qsizetype start = (n - 1) * m_length;
    if (m_bytes.size() < start + m_length)
        m_bytes.append(QByteArray(start + m_length - m_bytes.size(), '\0'));
    // At most one record length is copied, so a longer input cannot run into the next record; a
    // shorter one leaves the remaining bytes of its place as they were.
    std::memcpy(m_bytes.data() + start, record.constData(),
                static_cast<std::size_t>(qMin<qsizetype>(m_length, record.size())));
}

// The length must equal the end of the last slot, here 12805 + 2 = 12807; readers step through the
// file by it, so one byte off would shift every record after the first. The static object is built
// on the first call and lasts to the end of the program, so the reference can be kept.
const RecordLayout& contactsLayout()
{
    static const RecordLayout layout{"CONTACTS.TXT", 12807, kContacts};
    return layout;
}

const RecordLayout& recipesLayout()
{
    static const RecordLayout layout{"RECIPESA.TXT", 6404, kRecipes};
    return layout;
}

// The length is 124 + 70 = 194, the end of OTHER. It must be changed together with the recipes'
// layout if the width of their shared ID ever changes.
const RecordLayout& ingredientsLayout()
{
    static const RecordLayout layout{"RECIPESB.TXT", 194, kIngredients};
    return layout;
}

const RecordLayout& booksLayout()
{
    static const RecordLayout layout{"BOOKS.TXT", 3475, kBooks};
    return layout;
}

const RecordLayout& moviesLayout()
{
    static const RecordLayout layout{"MOVIES.TXT", 3675, kMovies};
    return layout;
}

// The length ends with COMMENTS at 420 + 1000 = 1420; that field is 1000 bytes here but 3000 for
// books and movies, so a comment that fits there can be cut here.
const RecordLayout& musicLayout()
{
    static const RecordLayout layout{"MUSIC.TXT", 1420, kMusic};
    return layout;
}

} // namespace exchange
