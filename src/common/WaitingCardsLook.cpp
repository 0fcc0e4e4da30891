#include "common/WaitingCardsLook.h"

#include "common/SettingsKeys.h"
#include "data/ContentStamp.h"
#include "platform/pim/PimStore.h"

namespace common {

namespace {

constexpr char kLookKey[] = "CardFoldersLooked";

} // namespace

bool CardsLeftWaiting(const QString& cardsFolder, const QString& iniPath)
{
    const platform::pim::PimStore store(cardsFolder);
    // Kept as Base64: the folders' names may hold anything the settings file would read otherwise.
    const QString kept = iniPath.isEmpty() ? QString() : readStartSetting(iniPath, kLookKey);
    if (!kept.isEmpty() && store.lookHolds(QString::fromUtf8(QByteArray::fromBase64(kept.toLatin1()))))
        return false;
    QString look;
    const bool waiting = !store.leftWaiting(platform::pim::DefaultFolder::Contacts, &look).isEmpty();
    // A look that found cards waiting is no look to trust: the next start reads the folders again.
    const QString keep = waiting ? QString() : QString::fromLatin1(look.toUtf8().toBase64());
    if (keep != kept)
        data::keepSettingAfterStart(iniPath, QString::fromLatin1(kLookKey), keep);
    return waiting;
}

} // namespace common
