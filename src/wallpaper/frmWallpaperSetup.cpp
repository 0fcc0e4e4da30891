/*
 * Keeps the wallpaper rotation switch and period in one section of an ini file and lets the user
 * edit them in a small tool window. The constructor loads both values through
 * readRotationSettings(), and done() hands the state of the controls back to
 * writeRotationSettings(). The two free functions hold no state and open the ini file anew on each
 * call, so other code can use them without the window.
 */
#include "wallpaper/frmWallpaperSetup.h"

#include "common/SettingsKeys.h"
#include "common/WallpaperRotation.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace wallpaper {

namespace {

const QString kSettings = QString::fromLatin1(common::kSettingsSection);

} // namespace

const QStringList& periodNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The first entry is two blanks, not an empty string.
    static const QStringList names{QStringLiteral("  "),          QStringLiteral("Daily"),
                                   QStringLiteral("Weekly"),      QStringLiteral("Fortnightly"),
                                   QStringLiteral("Monthly"),     QStringLiteral("Quarterly"),
                                   QStringLiteral("Half Yearly"), QStringLiteral("Annually")};
    return names;
}

RotationSettings readRotationSettings(const QString& iniPath)
{
    const platform::IniFile ini(iniPath);
    RotationSettings settings;
    // A missing key reads as "False", and a text that truthValue() can't interpret also counts as
    // off.
    settings.on = common::truthValue(ini.readString(kSettings, u"Wallpaper", u"False")).value_or(false);
    settings.period = ini.readString(kSettings, u"WallpaperPeriod", u"");
    return settings;
}

bool writeRotationSettings(const QString& iniPath, const RotationSettings& settings)
{
    const platform::IniFile ini(iniPath);
    const platform::IniWriteResult written =
        ini.writeStrings(kSettings, {{QStringLiteral("Wallpaper"), common::truthText(settings.on)},
                                     {QStringLiteral("WallpaperPeriod"), settings.period}});
    // The failure is logged here with its message, so it leaves a trace even when a caller ignores
    // the return value.
    if (!written.ok())
        qWarning("wallpaper: the rotation settings could not be written: %s", qPrintable(written.message));
    return written.ok();
}

// The parameter iniPath has been moved from by the time the body runs, so the body must use
// m_iniPath. The child widgets belong to the dialog through their parent; the two public pointers
// only refer to them.
frmWallpaperSetup::frmWallpaperSetup(QString iniPath, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_iniPath(std::move(iniPath))
{
    setWindowTitle(QStringLiteral("Setup"));
    setObjectName(QStringLiteral("frmWallpaperSetup"));
    setStyleSheet(QStringLiteral("QDialog { background: #80ffff; }"));
    auto* grid = new QGridLayout(this);
    chkWallpaper = new QCheckBox(QStringLiteral(" Wallpaper "), this);
    chkWallpaper->setObjectName(QStringLiteral("chkWallpaper"));
    cboWallpaper = new QComboBox(this);
    cboWallpaper->setObjectName(QStringLiteral("cboWallpaper"));
    cboWallpaper->addItems(periodNames());
    grid->addWidget(chkWallpaper, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Period"), this), 0, 1);
    grid->addWidget(cboWallpaper, 0, 2);
    const QString desktopNote = common::WallpaperDesktopNote(m_iniPath);
    if (!desktopNote.isEmpty()) {
        auto* note = new QLabel(desktopNote, this);
        note->setObjectName(QStringLiteral("lblWallpaperDesktop"));
        note->setWordWrap(true);
        // The note spans all three columns below the controls; without a note that row doesn't
        // exist.
        grid->addWidget(note, 1, 0, 1, 3);
    }

    const RotationSettings settings = readRotationSettings(m_iniPath);
    chkWallpaper->setChecked(settings.on);
    // findText() matches the whole text and its case by default, so "weekly" isn't found although
    // "Weekly" is in the list. The list must be filled before this point.
    int index = cboWallpaper->findText(settings.period);
    if (index < 0) {
        // A period the list does not know (typed into an older version) stays as it was unless the user picks
        // another.
        cboWallpaper->addItem(settings.period);
        // With the eight standard names at 0 to 7, the added entry gets index 8.
        index = cboWallpaper->count() - 1;
    }
    cboWallpaper->setCurrentIndex(index);
}

// QDialog routes accept(), reject() and the title bar's close button through done(), so this one
// override saves on each of them, whatever the result code. It writes before the base call, so a
// slot on finished() already finds the new values in the file.
void frmWallpaperSetup::done(int result)
{
    writeRotationSettings(m_iniPath, {chkWallpaper->isChecked(), cboWallpaper->currentText()});
    QDialog::done(result);
}

} // namespace wallpaper
