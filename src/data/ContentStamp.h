#pragma once

#include <QString>
#include <QStringList>

namespace data {

// What identifies one content of a file, wherever it lies: its name, size and modification time, and its header,
// which the engine's every commit changes. A copy that keeps the times (a restore, cp -a, a sync) keeps the stamp;
// a write by this program or another moves it. Empty for a file that cannot be looked at or is no plain file, that
// changed so lately that a write within the same tick of the file clock would leave the same time, or that has the
// engine's log or journal beside it.
[[nodiscard]] QString contentStamp(const QString& path);

// The files a pass of the start found in order, by a stamp of each file's content then, kept in the settings under
// one key: a file written by nobody since is not looked at again. The stamps are written once the start is over
// (keepCheckedFiles): a write of the settings syncs the file and its lock, which the family's start does not wait for.
class CheckedFiles
{
public:
    // No settings file: every file is looked at.
    CheckedFiles(QString iniPath, QString key);

    // The file's stamp before the look; empty when the look cannot be left out or kept.
    struct Look
    {
        QString path;
        QString before;
    };
    // True, and the stamp kept again, when the file is as it was found in order.
    [[nodiscard]] bool unchanged(const Look& look);
    [[nodiscard]] Look begin(const QString& path) const { return {path, contentStamp(path)}; }
    // After a look that found the file in order and wrote nothing: kept unless somebody wrote meanwhile.
    void foundInOrder(const Look& look);
    // Keeps the stamps for keepCheckedFiles when they changed.
    void save() const;

private:
    QString m_iniPath;
    QString m_key;
    QStringList m_before;
    QStringList m_now;
};

// A key of section Settings written with the stamps, in their one write: for what the start records of itself and
// only a later start reads, whose loss only makes that start do the same again.
void keepSettingAfterStart(const QString& iniPath, const QString& key, const QString& value);

// Writes the stamps the passes kept since, and the settings kept with them, all in one write of each settings file;
// a failure, or an end before it, only means the next start looks again.
void keepCheckedFiles();

} // namespace data
