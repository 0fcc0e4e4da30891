#pragma once

#include "common/SettingsKeys.h"

#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>
#include <vector>

// The switches of section Features that hide whole record books, tools and the due lists, and what each one
// shows or hides in the main window.
namespace mainwindow {

// In the order the switches are read.
enum class Feature {
    Passwords,
    Backup,
    Notes,
    HowTo,
    ToDo,
    Contacts,
    Books,
    Movies,
    Music,
    Inventory,
    Profile,
    Health,
    Garden,
    Calendar,
    Journal,
    Messages,
    Shopping,
    Recipes,
    Golf,
    Email,
    Appointments,
    Bills,
    Events,
    Vehicle,
    Accounts,
};
inline constexpr int kFeatureCount = common::kFeatureCount;

struct FeatureSpec
{
    Feature feature;
    std::vector<int> categoryButtons; // cmdCat indexes
    QStringList controls;             // object names of the menu entries and tool buttons
};

[[nodiscard]] const std::array<FeatureSpec, kFeatureCount>& featureSpecs();
[[nodiscard]] const FeatureSpec& featureSpec(Feature feature);
// The switch's key of section Features.
[[nodiscard]] QString featureKey(Feature feature);

// `FeatureFlags`: one truth value per switch; all off when the program starts.
struct FeatureFlags
{
    std::array<bool, kFeatureCount> on{};

    [[nodiscard]] bool operator[](Feature feature) const { return on[static_cast<std::size_t>(feature)]; }
    void set(Feature feature, bool value) { on[static_cast<std::size_t>(feature)] = value; }
    [[nodiscard]] bool anyDueList() const;

    // Every switch on, as a settings file without section Features gives.
    [[nodiscard]] static FeatureFlags allOn();

    friend bool operator==(const FeatureFlags&, const FeatureFlags&) = default;
};

// Reads the twenty-five switches; a missing key counts as on, an unreadable one keeps its state in `previous`.
[[nodiscard]] FeatureFlags ReadFeatureSwitches(const QString& iniPath, const FeatureFlags& previous);

// The caption of the grid panel when no due list is on.
[[nodiscard]] QString noFeaturesCaption();

// What the switches show and hide, by name, for the window to apply.
struct FeatureVisibility
{
    std::map<int, bool> categoryButtons; // cmdCat index: visible
    std::map<QString, bool> controls;    // object name: visible (menus, tool buttons, period panel)
    bool periodButtons = true;           // toolbar positions 1 to 18
    std::optional<QString> panelCaption; // set when no due list is on; else left as it is
};

[[nodiscard]] FeatureVisibility featureVisibility(const FeatureFlags& flags);

} // namespace mainwindow
