/*
 * Resolves a section code to the function that opens its record form, in two steps: a fixed table
 * turns the section code into a form code, then a map gives the opener filed under that form code.
 * Several section codes can thus share one opener. Either step can end in null, so callers must
 * test the result. The scoped class swaps an opener in and out through the same registry.
 */
#include "common/RecordForms.h"

#include "common/UnreadableFile.h"

#include <QDialog>
#include <array>

namespace common {

namespace {

// Built at the first call and kept until the program ends, so pointers and spans into it stay
// valid. The array size must follow the rows: one too many does not compile, while one too few
// leaves an entry with empty codes that an empty section code would match.
const std::array<RecordFormRow, 21>& formTable()
{
    static const std::array<RecordFormRow, 21> table{{
        {QStringLiteral("F"), QStringLiteral("F"), QStringLiteral("F")},
        {QStringLiteral("M"), QStringLiteral("M"), QStringLiteral("M")},
        {QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("I")},
        {QStringLiteral("K"), QStringLiteral("K"), QStringLiteral("K")},
        // EditMode holds one letter: the vehicle book leaves "M" in it.
        {QStringLiteral("MV"), QStringLiteral("M"), QStringLiteral("MV")},
        {QStringLiteral("U"), QStringLiteral("U"), QStringLiteral("U")},
        {QStringLiteral("V"), QStringLiteral("V"), QStringLiteral("V")},
        {QStringLiteral("W"), QStringLiteral("W"), QStringLiteral("W")},
        {QStringLiteral("P"), QStringLiteral("P"), QStringLiteral("P")},
        {QStringLiteral("D"), QStringLiteral("P"), QStringLiteral("P")},
        {QStringLiteral("T"), QStringLiteral("P"), QStringLiteral("P")},
        {QStringLiteral("C"), QStringLiteral("P"), QStringLiteral("P")},
        {QStringLiteral("X"), QStringLiteral("P"), QStringLiteral("P")},
        {QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N")},
        {QStringLiteral("J"), QStringLiteral("J"), QStringLiteral("N")},
        {QStringLiteral("O"), QStringLiteral("O"), QStringLiteral("O")},
        {QStringLiteral("Q"), QStringLiteral("Q"), QStringLiteral("Q")},
        {QStringLiteral("L"), QStringLiteral("L"), QStringLiteral("L")},
        {QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y")},
        {QStringLiteral("R"), QStringLiteral("R"), QStringLiteral("R")},
        {QStringLiteral("Z"), QStringLiteral("Z"), QStringLiteral("Z")},
    }};
    return table;
}

} // namespace

void RecordFormContext::runModal(QDialog& form) const
{
    if (showModal)
        showModal(form);
    else
        form.exec();
}

RecordForms& RecordForms::instance()
{
    static RecordForms forms;
    return forms;
}

const RecordFormRow* RecordForms::row(const QString& sectionCode)
{
    for (const RecordFormRow& entry : formTable()) {
        if (entry.code == sectionCode)
            return &entry;
    }
    return nullptr;
}

std::span<const RecordFormRow> RecordForms::rows()
{
    return formTable();
}

// An empty opener removes the entry instead, which lets ScopedRecordForm put back "nothing
// registered" with the same call.
void RecordForms::registerForm(const QString& formCode, RecordFormOpener opener)
{
    if (opener)
        m_openers[formCode] = [open = std::move(opener)](const RecordFormContext& context, qint64 id) {
            // Each opening tells of a damaged or set-aside file again.
            forgetToldFiles();
            return open(context, id);
        };
    else
        m_openers.erase(formCode);
}

QStringList RecordForms::formCodes() const
{
    QStringList codes;
    for (const auto& [code, opener] : m_openers)
        codes << code;
    return codes;
}

void RecordForms::unregisterForm(const QString& formCode)
{
    m_openers.erase(formCode);
}

// The pointer leads into the map: it holds until the entry is erased, and registering the code
// again changes the function behind it.
const RecordFormOpener* RecordForms::registered(const QString& formCode) const
{
    const auto it = m_openers.find(formCode);
    return it == m_openers.end() ? nullptr : &it->second;
}

// For "J" the row gives form code "N", so the opener registered under "N" is returned.
const RecordFormOpener* RecordForms::opener(const QString& sectionCode) const
{
    const RecordFormRow* entry = row(sectionCode);
    return entry == nullptr ? nullptr : registered(entry->formCode);
}

ScopedRecordForm::ScopedRecordForm(QString formCode, RecordFormOpener opener) : m_code(std::move(formCode))
{
    // Copied before registerForm, which overwrites the function this pointer leads to.
    if (const auto* previous = RecordForms::instance().registered(m_code))
        m_previous = *previous;
    RecordForms::instance().registerForm(m_code, std::move(opener));
}

ScopedRecordForm::~ScopedRecordForm()
{
    // Scopes on one code must end in reverse order of their start, or an opener already replaced
    // comes back.
    RecordForms::instance().registerForm(m_code, std::move(m_previous));
}

} // namespace common
