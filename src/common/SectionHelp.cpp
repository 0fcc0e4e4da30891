/*
 * Finds the help text that belongs to a section and puts it on screen, and keeps the short hints
 * of the section buttons. InfoFile turns the two codes into a file name from fixed tables;
 * ShowSectionInfo joins that to a folder, loads the file into the shared information window and
 * shows it, giving up with false at the first step that fails. The hints stand apart from this
 * path: GetSectionHint reads no file.
 */
#include "common/SectionHelp.h"

#include "common/frmInformation.h"
#include "platform/AppHome.h"
#include "platform/rtf/RtfText.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <array>
#include <utility>

namespace common {

// The order of the tests decides: the modes X and 1 win over any section, then the section counts
// alone, then section and mode together. The comparisons heed case, so "a" finds nothing.
QString InfoFile(const QString& sectionCode, const QString& helpMode)
{
    if (helpMode == QLatin1String("X"))
        return QStringLiteral("INFOACCOUNTSSETUP.RTF");
    if (helpMode == QLatin1String("1"))
        return QStringLiteral("INFOINVOICE.RTF");

    // These sections have one file whatever the mode, unless it is X or 1. The code is compared
    // whole, so "MV" does not meet the row of "M".
    static const std::array<std::pair<const char*, const char*>, 20> bySection{{
        {"A", "INFOAPPOINTS.RTF"},  {"B", "INFOBILLS.RTF"},   {"E", "INFOEVENTS.RTF"}, {"F", "INFOBACKUP.RTF"},
        {"I", "INFOASSET.RTF"},     {"J", "INFOJOURNAL.RTF"}, {"K", "INFOBOOKS.RTF"},  {"L", "INFOPROFILE.RTF"},
        {"M", "INFOMESSAGES.RTF"},  {"N", "INFONOTES.RTF"},   {"O", "INFOHEALTH.RTF"}, {"P", "INFOCONTACTS.RTF"},
        {"Q", "INFOSPORT.RTF"},     {"R", "INFORECIPE.RTF"},  {"U", "INFOMUSIC.RTF"},  {"V", "INFOMOVIES.RTF"},
        {"W", "INFOPASSWORDS.RTF"}, {"Y", "INFOHOWTO.RTF"},   {"Z", "INFOGARDEN.RTF"}, {"MV", "INFOVEHICLE.RTF"},
    }};
    // Reached only with codes the table above lacks; a row added here for a section listed there
    // would never be found. "EX" with mode "P" gives INFOBILLPAY.RTF, while "P" as the section
    // gives INFOCONTACTS.RTF.
    static const std::array<std::array<const char*, 3>, 6> bySectionAndMode{{
        {"All", "A", "INFOAPPOINTS.RTF"},
        {"All", "B", "INFOBILLS.RTF"},
        {"All", "E", "INFOEVENTS.RTF"},
        {"EX", "E", "INFOBILLENTER.RTF"},
        {"EX", "P", "INFOBILLPAY.RTF"},
        {"IN", "E", "INFOINCOME.RTF"},
    }};
    for (const auto& [section, file] : bySection) {
        if (sectionCode == QLatin1String(section))
            return QLatin1String(file);
    }
    for (const auto& row : bySectionAndMode) {
        if (sectionCode == QLatin1String(row[0]) && helpMode == QLatin1String(row[1]))
            return QLatin1String(row[2]);
    }
    return {};
}

bool ShowSectionInfo(QWidget* activeWindow, const QString& sectionCode, const QString& helpMode,
                     const QString& programFolder)
{
    const QString name = InfoFile(sectionCode, helpMode);
    if (name.isEmpty())
        return false;
    const QString path = QDir(programFolder).filePath(name);
    // Turns down a folder of that name too. The test comes before the information window is
    // fetched, so a missing file leaves that window untouched.
    if (!QFileInfo(path).isFile())
        return false;
    frmInformation& info = frmInformation::instance();
    // The window has been fetched by now, so when the text was not read it must be unloaded again
    // before the return.
    if (!rtf::wasRead(info.loadFile(path))) {
        unloadInformation();
        return false;
    }
    if (activeWindow != nullptr) {
        const QSize outer = activeWindow->frameGeometry().size();
        // A frame of 1000 by 700 gives 900 by 350. The lower bounds serve small windows: 210 by
        // 200 gives 200 by 120 instead of 189 by 100.
        info.setWindowSize(QSize(std::max(200, outer.width() * 9 / 10), std::max(120, outer.height() / 2)));
    }
    showInformation();
    return true;
}

bool ShowSectionInfo(QWidget* activeWindow, const QString& sectionCode, const QString& helpMode)
{
    return ShowSectionInfo(activeWindow, sectionCode, helpMode, platform::appHome());
}

QString GetSectionHint(int number)
{
    // The position in the list is the button number, so a hint put in or taken out in the middle
    // shifts the text of the buttons after it.
    static const std::array<QStringList, 26> hints{{
        {" Record all of your engagements, meetings, or appointments in this section.",
         " You can be reminded by a message and/or a beep. See the setup area"},
        {" Record or Schedule your Bills in this this section"},
        {" Record anything worth remembering here including Birthdays,",
         " Anniversaries, your Golf Club competitions, Dates of Interest, etc"},
        {" This option will display all of the APPOINTMENTS, BILLS and EVENTS",
         " that need to be reminded. You can select what to be displayed in the Setup", " area."},
        {" Enter all of your Internet passwords in this SECURE section"},
        {" This reminder section will remind you to back up your important files"},
        {" Record all of your NOTES in this section"},
        {" Record your secrets to fixing things in this SECURE area"},
        {" Enter your contact information with pictures"},
        {" Enter your BOOKS collection into this section with pictures"},
        {" Enter your MOVIE collection and/or MOVIES seen in this", " section with pictures"},
        {" Enter your MUSIC collection into this section with pictures"},
        {" Record your personal assets here with serial numbers, current storage",
         " location and pictures. Store the printout in a safe place for reference,", " in case of a claim."},
        {" Send personal message to other users"},
        {" List your your shopping needs, print them out and taken them with you",
         " shopping, keep them on the fridge for easy additions.", " Also links to the Recipe section"},
        {" Record your favourite RECIPES with pictures in this section.", " It also links with the SHOPPING list."},
        {" Record you Gardening activities with pictures in this section."},
        {" Record your personal information and thoughts in this SECURE area"},
        {" Enter things requiring your personal attention"},
        {" you can profile with pictures, your favourite people.",
         " Ideal for your childrens achievements, family members, your friends,",
         " your sports team, your class members or famous people from ", " movie stars to politicians. "},
        {" This section has a Meal Planner and provision to keep your",
         " weight records, doctors visits including dates and reasons in", " addition to your pictures."},
        {" Record you Golf scores and achievements here with pictures"},
        {" Keep expenses, pictures and log books of your ", " private and/or business Motor Vehicles"},
        {" Record all of your income and issue a basic invoices in this section."},
        {" Record all of your expenses in this section."},
        {" Create an Invoice in this section."},
    }};
    if (number < 0 || number >= static_cast<int>(hints.size()))
        return {};
    // The break stands between lines only: button 13 has one line and gets none, button 12 has
    // three and gets two.
    return hints[static_cast<std::size_t>(number)].join(QStringLiteral("\r\n"));
}

} // namespace common
