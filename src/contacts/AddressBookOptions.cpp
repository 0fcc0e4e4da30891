/*
 * Loads, limits and saves the address book's print settings, and marks which contacts the book
 * will contain. Settings live in the Settings section of an INI file, mostly as text; the limits
 * on font size and lines per page are applied when saving, not when loading. The contact marks are
 * a database column changed in one transaction.
 */
#include "contacts/AddressBookOptions.h"

#include "common/DbValues.h"
#include "common/SettingsFile.h"
#include "platform/VbRuntime.h"

namespace contacts {

QStringList headingColourNames()
{
    return {QStringLiteral("Black"),       QStringLiteral("Blue"),          QStringLiteral("Green"),
            QStringLiteral("Cyan"),        QStringLiteral("Red"),           QStringLiteral("Magenta"),
            QStringLiteral("Yellow"),      QStringLiteral("White"),         QStringLiteral("Grey"),
            QStringLiteral("Light Blue"),  QStringLiteral("Light Green"),   QStringLiteral("Light Cyan"),
            QStringLiteral("Light Red"),   QStringLiteral("Light Magenta"), QStringLiteral("Light Yellow"),
            QStringLiteral("Bright White")};
}

QString proposedHeadingFont(const QString& backgroundName)
{
    static const QStringList dark = {QStringLiteral("Black"),   QStringLiteral("Blue"),  QStringLiteral("Green"),
                                     QStringLiteral("Cyan"),    QStringLiteral("Red"),   QStringLiteral("Grey"),
                                     QStringLiteral("Magenta"), QStringLiteral("Yellow")};
    // The match is exact and case-sensitive, so the spellings must agree with headingColourNames.
    // Yellow gives White, while Light Yellow, White and any unknown name give Black.
    return dark.contains(backgroundName) ? QStringLiteral("White") : QStringLiteral("Black");
}

namespace {

QString read(const QString& iniPath, const char* key, const char* fallback)
{
    return common::ReadIniSetting(iniPath, QStringLiteral("Settings"), QLatin1String(key), QLatin1String(fallback));
}

} // namespace

AddressBookSettings LoadAddressBookSettings(const QString& iniPath)
{
    AddressBookSettings s;
    s.font = read(iniPath, "AddressBookFont", "Arial");
    s.size = read(iniPath, "AddressBookSize", "10");
    s.linesPerPage = read(iniPath, "AddressLinesPerPage", "50");
    s.topMargin = read(iniPath, "AddressTopMargin", "5");
    s.leftMargin = read(iniPath, "AddressLeftMargin", "5");
    // The colours are kept as numbers in the settings structure and turned back into text on
    // saving.
    s.headingColour = static_cast<int>(vb::Val(read(iniPath, "AddressHeadingColor", "14")));
    s.headingFontColour = static_cast<int>(vb::Val(read(iniPath, "AddressHeadingFontColor", "0")));
    return s;
}

QString storedFontSize(const QString& size)
{
    const double n = vb::Val(size);
    // The limit is 10: "12" and a text without a number both become "10", while "8" is returned as
    // it was typed.
    return n > 10 || n == 0 ? QStringLiteral("10") : size;
}

QString storedLinesPerPage(const QString& lines)
{
    const double n = vb::Val(lines);
    // Works in the same way with a limit of 50: "60" and "0" become "50", and "45" stays.
    return n > 50 || n == 0 ? QStringLiteral("50") : lines;
}

bool SaveAddressBookSettings(const QString& iniPath, const AddressBookSettings& s)
{
    const std::pair<const char*, QString> keys[] = {
        {"AddressBookFont", s.font.trimmed().isEmpty() ? QStringLiteral("Arial") : s.font},
        {"AddressBookSize", storedFontSize(s.size)},
        {"AddressLinesPerPage", storedLinesPerPage(s.linesPerPage)},
        {"AddressTopMargin", s.topMargin},
        {"AddressLeftMargin", s.leftMargin},
        {"AddressHeadingColor", QString::number(s.headingColour)},
        {"AddressHeadingFontColor", QString::number(s.headingFontColour)},
    };
    bool ok = true;
    // The write stands before && ok so that it runs even after an earlier failure. One failed key
    // makes the result false, but the remaining keys are still written.
    for (const auto& [key, value] : keys)
        ok = common::WriteIniSetting(iniPath, QStringLiteral("Settings"), QLatin1String(key), value).ok() && ok;
    return ok;
}

// Both updates take effect or neither does. With select true, every contact whose INVISIBLE is
// false ends up marked; with select false, only those of them with PRINT set stay marked. Hidden
// contacts keep the mark they had.
dao::Status MarkContactsForAddressBook(const QString& contactsPath, bool select)
{
    auto db = common::db::open(contactsPath);
    if (!db)
        return db.error();
    if (dao::Status begun = db->beginTrans(); !begun.ok())
        return begun;
    // The parameters fill the question marks in order. Null needs its own test, because comparing
    // it with false does not match and such contacts would be skipped.
    dao::Status s = db->execute(QStringLiteral("UPDATE [CONTACTS] SET [PrintAddressBook]=? WHERE [INVISIBLE]=? AND "
                                               "([PRINT]=? OR [PRINT] IS NULL)"),
                                {select, false, false});
    if (s.ok())
        s = db->execute(QStringLiteral("UPDATE [CONTACTS] SET [PrintAddressBook]=? WHERE [INVISIBLE]=? AND [PRINT]=?"),
                        {true, false, true});
    if (!s.ok()) {
        (void)db->rollback();
        // Returns the error of the failed update; the rollback's own result is deliberately
        // ignored.
        return s;
    }
    return db->commitTrans();
}

} // namespace contacts
