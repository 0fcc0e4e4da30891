/*
 * Compares the wording of money amounts with exact expected texts, from zero to just under a
 * thousand million and below zero.
 */
#include "accounts/AmountInWords.h"

#include <gtest/gtest.h>

namespace {

TEST(AmountInWordsTest, WordsForEachGroupWithCentsInFigures)
{
    struct Case
    {
        const char* amount;
        const char* words;
    };
    // The leading blank is part of the text; it is absent only where the amount is zero or a
    // positive amount under one dollar. Cents keep two digits ("05"), and zero cents become "No".
    // 10.999 rounds up to 11.00, so the cents carry into the dollars. -0.25 keeps its "Minus"
    // although its dollar part is zero.
    const Case cases[] = {
        {"1", " One dollar and No cents"},
        {"1.5", " One dollar and 50 cents"},
        {"0.5", "Zero dollars and 50 cents"},
        {"0", "Zero dollars and No cents"},
        {"21.05", " Twenty One dollars and 05 cents"},
        {"1000", " One Thousand dollars and No cents"},
        {"1234.56", " One Thousand Two Hundred Thirty Four dollars and 56 cents"},
        {"100000.01", " One Hundred Thousand dollars and 01 cents"},
        {"999999.99", " Nine Hundred Ninety Nine Thousand Nine Hundred Ninety Nine dollars and 99 cents"},
        {"119", " One Hundred Nineteen dollars and No cents"},
        {"10.999", " Eleven dollars and No cents"},
        {"1000000", " One Million dollars and No cents"},
        {"1234567.89", " One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven dollars and 89 cents"},
        {"999999999.99", " Nine Hundred Ninety Nine Million Nine Hundred Ninety Nine Thousand Nine Hundred Ninety Nine "
                         "dollars and 99 cents"},
        {"-12.5", " Minus Twelve dollars and 50 cents"},
        {"-0.25", " Minus Zero dollars and 25 cents"},
    };
    for (const Case& c : cases) {
        // The amount is added to the failure message, because all rows share this one check.
        EXPECT_EQ(accounts::AmountInWords(accounts::Currency::fromText(QString::fromLatin1(c.amount))),
                  QString::fromLatin1(c.words))
            << c.amount;
    }
}

} // namespace
