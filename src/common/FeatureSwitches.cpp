/*
 * Ties the program's features to the buttons and controls they show or hide. A fixed table names
 * the controls of a feature, the switches are read from a settings file over the previous ones,
 * and featureVisibility combines the two into one result for the window. The combined due list and
 * the period controls follow three features together, so they are worked out after the table.
 */
#include "common/FeatureSwitches.h"

#include "common/SettingsKeys.h"

namespace mainwindow {

const std::array<FeatureSpec, kFeatureCount>& featureSpecs()
{
    using F = Feature;
    // Built on the first call and kept, so references into it stay valid. featureSpec finds a row
    // by its position, not by its feature field, so a new row must stand where its Feature value
    // falls.
    static const std::array<FeatureSpec, kFeatureCount> specs{{
        {F::Passwords, {4}, {QStringLiteral("mnuPrintPasswords")}},
        {F::Backup, {5}, {QStringLiteral("mnuPrintFiles")}},
        {F::Notes, {6}, {QStringLiteral("mnuPrintNotes"), QStringLiteral("mnuViewNotes")}},
        {F::HowTo, {7}, {QStringLiteral("mnuPrintHowTo"), QStringLiteral("mnuViewHowTo")}},
        {F::ToDo, {18}, {QStringLiteral("mnuPrintToDo")}},
        {F::Contacts,
         {8},
         {QStringLiteral("mnuPrintPhone"), QStringLiteral("mnuPrintXmasList"),
          QStringLiteral("mnuPrintEmergencyPhoneList"), QStringLiteral("mnuPrintLabels"), QStringLiteral("mnuInfoCard"),
          QStringLiteral("mnuXmasList"), QStringLiteral("mnuEmergencyPhone"), QStringLiteral("mnuCatNumbers"),
          QStringLiteral("mnuViewPrivateNums")}},
        {F::Books, {9}, {QStringLiteral("mnuPrintBooks")}},
        {F::Movies, {10}, {QStringLiteral("mnuPrintMovies")}},
        {F::Music, {11}, {QStringLiteral("mnuPrintMusic")}},
        {F::Inventory, {12}, {QStringLiteral("mnuPrintInventory")}},
        {F::Profile, {19}, {}},
        {F::Health, {20}, {}},
        {F::Garden, {16}, {}},
        {F::Calendar, {}, {QStringLiteral("cmdCalendar"), QStringLiteral("mnuCalendar")}},
        {F::Journal, {17}, {QStringLiteral("mnuPrintJournal")}},
        {F::Messages, {13}, {QStringLiteral("mnuMessages")}},
        {F::Shopping, {14}, {QStringLiteral("mnuPrintShoppingList")}},
        {F::Recipes, {15}, {QStringLiteral("mnuViewRecipes")}},
        {F::Golf, {21}, {}},
        {F::Email, {}, {}}, // only kept for other windows
        {F::Appointments, {0}, {QStringLiteral("mnuPrintAppointments"), QStringLiteral("mnuDisplayA")}},
        {F::Bills, {1}, {QStringLiteral("mnuPrintBills"), QStringLiteral("mnuDisplayB")}},
        {F::Events, {2}, {QStringLiteral("mnuPrintEvents"), QStringLiteral("mnuDisplayE")}},
        {F::Vehicle, {22}, {}},
        {F::Accounts, {23, 24}, {QStringLiteral("cmdInvoice"), QStringLiteral("mnuInvoice")}},
    }};
    return specs;
}

QString featureKey(Feature feature)
{
    // The list of keys is indexed in the same way and must follow the order of Feature too.
    const std::string_view key = common::featureKeys()[static_cast<std::size_t>(feature)];
    // The length is passed because a string_view need not end in a null character.
    return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

const FeatureSpec& featureSpec(Feature feature)
{
    return featureSpecs()[static_cast<std::size_t>(feature)];
}

bool FeatureFlags::anyDueList() const
{
    return (*this)[Feature::Appointments] || (*this)[Feature::Bills] || (*this)[Feature::Events];
}

FeatureFlags FeatureFlags::allOn()
{
    FeatureFlags flags;
    flags.on.fill(true);
    return flags;
}

FeatureFlags ReadFeatureSwitches(const QString& iniPath, const FeatureFlags& previous)
{
    // Starting from the previous switches, one that readFeatureFlags leaves alone keeps its value.
    FeatureFlags flags = previous;
    common::readFeatureFlags(iniPath, flags.on);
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
        // No control is named in two rows; if one were, the later row's switch would decide.
        for (const QString& control : spec.controls)
            visibility.controls[control] = on;
    }
    // Without any due list the combined list and every period control go too.
    const bool due = flags.anyDueList();
    // Button 3 is in no row of the table, so only this line sets it. With Bills alone on, it shows
    // along with the period controls, while buttons 0 and 2 stay hidden.
    visibility.categoryButtons[3] = due;
    for (const char* control : {"mnuDisplayPeriod", "mnuDisplay", "panPeriod"})
        visibility.controls[QString::fromLatin1(control)] = due;
    visibility.periodButtons = due;
    // The caption is set only when all three due lists are off; otherwise it keeps its default.
    if (!due)
        visibility.panelCaption = noFeaturesCaption();
    return visibility;
}

} // namespace mainwindow
