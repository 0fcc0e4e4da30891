#pragma once

#include "data/SchemaTables.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

// Each database file's tables, defined beside the others of its kind; SchemaTables.cpp gathers them.
namespace data::schema {

std::span<const TableSpec> mainTables();
std::span<const TableSpec> contactsTables();
std::span<const TableSpec> accountsTables();
std::span<const TableSpec> moviesTables();
std::span<const TableSpec> musicTables();
std::span<const TableSpec> booksTables();
std::span<const TableSpec> notesTables();
std::span<const TableSpec> journalTables();
std::span<const TableSpec> passwordsTables();
std::span<const TableSpec> recipeTables();
std::span<const TableSpec> gardenTables();
std::span<const TableSpec> howToTables();
std::span<const TableSpec> sportsTables();

// Picture-set tables hold their slots as all file names (Text 255), then all captions (Memo), then all sort
// numbers (Double): PICFILE1.., PICFILE1CAPTION.., PIC1SORTNUM...
inline constexpr std::string_view kPictureFile[] = {"PICFILE1", "PICFILE2", "PICFILE3", "PICFILE4", "PICFILE5",
                                                    "PICFILE6", "PICFILE7", "PICFILE8", "PICFILE9", "PICFILE10"};
inline constexpr std::string_view kPictureCaption[] = {
    "PICFILE1CAPTION", "PICFILE2CAPTION", "PICFILE3CAPTION", "PICFILE4CAPTION", "PICFILE5CAPTION",
    "PICFILE6CAPTION", "PICFILE7CAPTION", "PICFILE8CAPTION", "PICFILE9CAPTION", "PICFILE10CAPTION"};
inline constexpr std::string_view kPictureSortNumber[] = {"PIC1SORTNUM", "PIC2SORTNUM", "PIC3SORTNUM", "PIC4SORTNUM",
                                                          "PIC5SORTNUM", "PIC6SORTNUM", "PIC7SORTNUM", "PIC8SORTNUM",
                                                          "PIC9SORTNUM", "PIC10SORTNUM"};

// The fields `before`, then `Slots` picture slots, then the fields `after`.
template <std::size_t Slots, std::size_t Before, std::size_t After = 0>
constexpr std::array<FieldSpec, Before + 3 * Slots + After>
withPictureSlots(const FieldSpec (&before)[Before], const std::array<FieldSpec, After>& after = {})
{
    static_assert(Slots <= std::size(kPictureFile));
    std::array<FieldSpec, Before + 3 * Slots + After> out{};
    auto at = std::copy(std::begin(before), std::end(before), out.begin());
    for (std::size_t i = 0; i < Slots; ++i)
        *at++ = {kPictureFile[i], FieldAdder::AddTextField, 255};
    for (std::size_t i = 0; i < Slots; ++i)
        *at++ = {kPictureCaption[i], FieldAdder::AddMemoField};
    for (std::size_t i = 0; i < Slots; ++i)
        *at++ = {kPictureSortNumber[i], FieldAdder::AddDoubleField};
    std::copy(after.begin(), after.end(), at);
    return out;
}

} // namespace data::schema
