/*
 * Turns the feature switches of an ini file into flags, and the flags into what the main window
 * shows. One table ties each feature to its ini key, its category buttons and its named controls,
 * and both steps walk that table. ReadFeatureSwitches lays the values it can parse over the
 * previous flags; featureVisibility then spreads each flag over the buttons and controls of its
 * row. What depends on several features at once, the combined due list and the period controls, is
 * worked out after the table.
 */
#include "mainwindow/FeatureSwitches.h"

#include "platform/IniFile.h"

#include <cmath>

namespace mainwindow {

const std::array<FeatureSpec, kFeatureCount>& featureSpecs()
{
    using F = Feature;
    // The rows must stand in the order of the Feature values, because featureSpec uses the value
    // as an index; a row out of place would hand back another feature's key and buttons. The third
    // field holds category button indices: Accounts has two, Calendar and Email have none.
    static const std::array<FeatureSpec, kFeatureCount> specs{{
        {F::Passwords, QStringLiteral("Passwords"), {4}, {QStringLiteral("mnuPrintPasswords")}},
        {F::Backup, QStringLiteral("Backup"), {5}, {QStringLiteral("mnuPrintFiles")}},
        {F::Notes, QStringLiteral("Notes"), {6}, {QStringLiteral("mnuPrintNotes"), QStringLiteral("mnuViewNotes")}},
        {F::HowTo, QStringLiteral("HowTo"), {7}, {QStringLiteral("mnuPrintHowTo"), QStringLiteral("mnuViewHowTo")}},
        {F::ToDo, QStringLiteral("ToDo"), {18}, {QStringLiteral("mnuPrintToDo")}},
        {F::Contacts,
         QStringLiteral("Contacts"),
         {8},
         {QStringLiteral("mnuPrintPhone"), QStringLiteral("mnuPrintXmasList"),
          QStringLiteral("mnuPrintEmergencyPhoneList"), QStringLiteral("mnuPrintLabels"), QStringLiteral("mnuInfoCard"),
          QStringLiteral("mnuXmasList"), QStringLiteral("mnuEmergencyPhone"), QStringLiteral("mnuCatNumbers"),
          QStringLiteral("mnuViewPrivateNums")}},
        {F::Books, QStringLiteral("Books"), {9}, {QStringLiteral("mnuPrintBooks")}},
        {F::Movies, QStringLiteral("Movies"), {10}, {QStringLiteral("mnuPrintMovies")}},
        {F::Music, QStringLiteral("Music"), {11}, {QStringLiteral("mnuPrintMusic")}},
        {F::Inventory, QStringLiteral("Inventory"), {12}, {QStringLiteral("mnuPrintInventory")}},
        {F::Profile, QStringLiteral("Profile"), {19}, {}},
        {F::Health, QStringLiteral("Health"), {20}, {}},
        {F::Garden, QStringLiteral("Garden"), {16}, {}},
        {F::Calendar, QStringLiteral("Calendar"), {}, {QStringLiteral("cmdCalendar"), QStringLiteral("mnuCalendar")}},
        {F::Journal, QStringLiteral("Journal"), {17}, {QStringLiteral("mnuPrintJournal")}},
        {F::Messages, QStringLiteral("Messages"), {13}, {QStringLiteral("mnuMessages")}},
        {F::Shopping, QStringLiteral("Shopping"), {14}, {QStringLiteral("mnuPrintShoppingList")}},
        {F::Recipes, QStringLiteral("Recipes"), {15}, {QStringLiteral("mnuViewRecipes")}},
        {F::Golf, QStringLiteral("Golf"), {21}, {}},
        {F::Email, QStringLiteral("Email"), {}, {}}, // only kept for other windows
        {F::Appointments,
         QStringLiteral("Appointments"),
         {0},
         {QStringLiteral("mnuPrintAppointments"), QStringLiteral("mnuDisplayA")}},
        {F::Bills, QStringLiteral("Bills"), {1}, {QStringLiteral("mnuPrintBills"), QStringLiteral("mnuDisplayB")}},
        {F::Events, QStringLiteral("Events"), {2}, {QStringLiteral("mnuPrintEvents"), QStringLiteral("mnuDisplayE")}},
        {F::Vehicle, QStringLiteral("Vehicle"), {22}, {}},
        {F::Accounts,
         QStringLiteral("Accounts"),
         {23, 24},
         {QStringLiteral("cmdInvoice"), QStringLiteral("mnuInvoice")}},
    }};
    return specs;
}

const FeatureSpec& featureSpec(Feature feature)
{
    return featureSpecs()[static_cast<std::size_t>(feature)];
}

bool FeatureFlags::anyDueList() const
{
    // One of the three is enough: with only Bills on, the combined list and the period controls
    // stay.
    return (*this)[Feature::Appointments] || (*this)[Feature::Bills] || (*this)[Feature::Events];
}

FeatureFlags FeatureFlags::allOn()
{
    FeatureFlags flags;
    flags.on.fill(true);
    return flags;
}

std::optional<bool> parseFeatureSwitch(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Text such as "nan" converts successfully, so it needs its own test to count as no number.
    if (!ok || std::isnan(value))
        return std::nullopt;
    // Compared as a number, so " 1 " and "1.0" switch on, while "0", "2" and "-1" switch off.
    return value == 1.0;
}

FeatureFlags ReadFeatureSwitches(const QString& iniPath, const FeatureFlags& previous)
{
    const platform::IniFile ini(iniPath);
    // Starting from the previous flags lets a switch whose text is no number keep its earlier
    // state instead of falling to off.
    FeatureFlags flags = previous;
    for (const FeatureSpec& spec : featureSpecs()) {
        if (const std::optional<bool> on = parseFeatureSwitch(ini.readString(u"Features", spec.key, u"1")))
            flags.set(spec.feature, *on);
    }
    return flags;
}

QString noFeaturesCaption()
{
    return QStringLiteral("SELECT YOUR FEATURES IN SETUP");
}

FeatureVisibility featureVisibility(const FeatureFlags& flags)
{
    FeatureVisibility visibility;
    for (const FeatureSpec& spec : featureSpecs()) {
        const bool on = flags[spec.feature];
        for (const int button : spec.categoryButtons)
            visibility.categoryButtons[button] = on;
        for (const QString& control : spec.controls)
            visibility.controls[control] = on;
    }
    // Without any due list the combined list and every period control go too.
    const bool due = flags.anyDueList();
    // No table row names button 3, so its state comes from here alone.
    visibility.categoryButtons[3] = due;
    for (const char* control : {"mnuDisplayPeriod", "mnuDisplay", "panPeriod"})
        visibility.controls[QString::fromLatin1(control)] = due;
    visibility.periodButtons = due;
    if (!due)
        visibility.panelCaption = noFeaturesCaption();
    return visibility;
}

} // namespace mainwindow
