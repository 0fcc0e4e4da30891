/*
 * Checks how the [Features] lines of an ini file become feature flags, and how those flags decide
 * which category buttons, controls and period buttons are shown. A test writes the lines it needs,
 * reads them with ReadFeatureSwitches() on top of a starting set of flags, and passes the result
 * to featureVisibility(). The starting set matters, because some values leave a switch as it was.
 */
#include "common/FeatureSwitches.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

class FeatureSwitchesTest : public testsupport::TempHomeTest
{
protected:
    QString ini() const { return homeFile("zeltoreminder.ini"); }
    void features(const QByteArray& lines) const { writeHomeFile("zeltoreminder.ini", "[Features]\r\n" + lines); }
    // Takes the names from featureSpecs(), so a feature added there is switched here too. With "0"
    // it gives one line ending in =0 for each spec.
    static QByteArray allSwitches(const char* value)
    {
        QByteArray lines;
        for (const FeatureSpec& spec : featureSpecs())
            lines += featureKey(spec.feature).toLatin1() + '=' + value + "\r\n";
        return lines;
    }
};

TEST_F(FeatureSwitchesTest, NoSectionMeansEverythingOn)
{
    // Books is off in the default flags, yet everything comes back on: a switch with no line is
    // turned on and does not keep the state passed in.
    const FeatureFlags flags = ReadFeatureSwitches(ini(), FeatureFlags());
    EXPECT_EQ(flags, FeatureFlags::allOn());
    const FeatureVisibility v = featureVisibility(flags);
    for (const auto& [button, visible] : v.categoryButtons)
        EXPECT_TRUE(visible) << button;
    for (const auto& [control, visible] : v.controls)
        EXPECT_TRUE(visible) << control.toStdString();
    EXPECT_TRUE(v.periodButtons);
    EXPECT_FALSE(v.panelCaption.has_value());
}

TEST_F(FeatureSwitchesTest, AllOffHidesEveryBookAndThePeriodControls)
{
    features(allSwitches("0"));
    const FeatureVisibility v = featureVisibility(ReadFeatureSwitches(ini(), FeatureFlags::allOn()));
    EXPECT_EQ(v.panelCaption, QString("SELECT YOUR FEATURES IN SETUP"));
    EXPECT_FALSE(v.periodButtons); // toolbar 1 to 18; print, calendar and calculator are not switched
    // Every category button goes, the combined due list included.
    for (int button : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24})
        EXPECT_FALSE(v.categoryButtons.at(button)) << button;
    for (const char* control : {"cmdCalendar", "cmdInvoice", "mnuDisplayPeriod", "mnuDisplay", "panPeriod",
                                "mnuMessages", "mnuPrintLabels", "mnuInvoice", "mnuViewRecipes"})
        EXPECT_FALSE(v.controls.at(control)) << control;
}

TEST_F(FeatureSwitchesTest, OneDueListKeepsThePeriodControls)
{
    // The first key of a name wins.
    features("Events=1\r\n" + allSwitches("0"));
    const FeatureFlags flags = ReadFeatureSwitches(ini(), FeatureFlags());
    EXPECT_TRUE(flags[Feature::Events]);
    EXPECT_FALSE(flags[Feature::Appointments]);
    const FeatureVisibility v = featureVisibility(flags);
    // Events alone shows both buttons, and this one feature is enough to bring back the period
    // controls and to drop the caption.
    EXPECT_TRUE(v.categoryButtons.at(2));
    EXPECT_TRUE(v.categoryButtons.at(3));
    EXPECT_TRUE(v.controls.at("mnuDisplayE"));
    EXPECT_TRUE(v.controls.at("mnuDisplayPeriod"));
    EXPECT_TRUE(v.periodButtons);
    EXPECT_FALSE(v.panelCaption.has_value());
}

TEST_F(FeatureSwitchesTest, OnlyTheNumberOneSwitchesOnAndAWordKeepsTheState)
{
    // Each value is read twice, from Books off and from Books on. A number decides by itself, so
    // "2" gives off both times, while "yes" is no number and gives back the state it started from.
    const struct
    {
        const char* value;
        bool fromOff;
        bool fromOn;
    } cases[] = {{"1", true, true},   {" 1 ", true, true},  {"1.0", true, true},  {"0", false, false},
                 {"2", false, false}, {"-1", false, false}, {"yes", false, true}, {"", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        features(QByteArray("Books=") + c.value + "\r\n");
        EXPECT_EQ(ReadFeatureSwitches(ini(), FeatureFlags())[Feature::Books], c.fromOff);
        EXPECT_EQ(ReadFeatureSwitches(ini(), FeatureFlags::allOn())[Feature::Books], c.fromOn);
    }

    // The mail switch is kept for other windows and hides nothing here.
    features("Email=0\r\n");
    // The other features have no line here and count as on, even though the reading starts from
    // the default flags.
    EXPECT_EQ(featureVisibility(ReadFeatureSwitches(ini(), FeatureFlags())).controls,
              featureVisibility(FeatureFlags::allOn()).controls);
}

} // namespace
