#pragma once

#include <cstdint>

// Codes shared by the database layer and the code that describes tables. They keep the numbering of the
// engine the stored schemas were designed for, so table descriptions and error checks read the same.
namespace dao {

enum class DataType : std::int16_t {
    Boolean = 1,
    Byte = 2,
    Integer = 3, // 16-bit
    Long = 4,    // 32-bit
    Currency = 5,
    Single = 6,
    Double = 7,
    Date = 8,
    Binary = 9,
    Text = 10,
    LongBinary = 11,
    Memo = 12,
};

// Byte to Double: the kinds that hold a number (Boolean, though stored as -1/0, is not one of them).
[[nodiscard]] constexpr bool isNumberType(DataType type)
{
    switch (type) {
    case DataType::Byte:
    case DataType::Integer:
    case DataType::Long:
    case DataType::Currency:
    case DataType::Single:
    case DataType::Double:
        return true;
    default:
        return false;
    }
}

// Field attribute bits.
namespace FieldAttr {
inline constexpr std::int32_t FixedField = 0x1;
inline constexpr std::int32_t VariableField = 0x2;
inline constexpr std::int32_t AutoIncrField = 0x10; // counter
inline constexpr std::int32_t UpdatableField = 0x20;
} // namespace FieldAttr

// Table attribute bits: system tables are never set aside or dropped by a rebuild.
namespace TableAttr {
inline constexpr std::int32_t SystemObject = static_cast<std::int32_t>(0x80000002u);
} // namespace TableAttr

// Error numbers callers test for.
namespace Err {
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskFull = 61;
inline constexpr int Generic = 3000;
inline constexpr int TableExists = 3010;
inline constexpr int DuplicateKey = 3022;
inline constexpr int FileNotFound = 3024;
inline constexpr int BadPassword = 3031;
inline constexpr int Corrupt = 3049;
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int TableNotFound = 3078;
inline constexpr int FieldTooSmall = 3163;
inline constexpr int DatabaseExists = 3204;
inline constexpr int ItemNotFound = 3265;
inline constexpr int RequiredNull = 3314;
inline constexpr int ZeroLength = 3315;
inline constexpr int NotADatabase = 3343;
inline constexpr int ValueOutOfRange = 3349;
inline constexpr int FileLocked = 3356;
inline constexpr int DuplicateObject = 3367;
inline constexpr int TypeMismatch = 3421;
inline constexpr int InvalidArgument = 3001;
inline constexpr int UpdateWithoutEdit = 3020;
inline constexpr int NotUpdatable = 3027;
inline constexpr int NoTransaction = 3034;
inline constexpr int TooFewParameters = 3061;
inline constexpr int InvalidName = 3125;
inline constexpr int InvalidBookmark = 3159;
inline constexpr int RecordDeleted = 3167;
inline constexpr int DataChanged = 3197;
inline constexpr int FileChanged = 3260;
inline constexpr int FieldDefinedTwice = 3191;
inline constexpr int InvalidOperation = 3219;
inline constexpr int NotSupported = 3251;
inline constexpr int PrimaryKeyExists = 3283;
inline constexpr int ObjectInvalid = 3420;
inline constexpr int OutOfMemory = 7;
// The file at the path is a symbolic link, which is never followed to a data file.
inline constexpr int LinkRefused = 3051;
} // namespace Err

} // namespace dao
