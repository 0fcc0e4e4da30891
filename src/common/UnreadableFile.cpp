#include "common/UnreadableFile.h"

#include "platform/Prompter.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/Engine.h"

#include <QStringList>

namespace common {

namespace {

UnreadableFileTeller& teller()
{
    static UnreadableFileTeller t;
    return t;
}

QStringList& told()
{
    static QStringList t;
    return t;
}

} // namespace

bool fileDamaged(const QString& path, const dao::Error& error)
{
    return error.number == dao::Err::Corrupt ||
           (error.number == dao::Err::FileNotFound && !dao::Engine::newestSetAside(path).isEmpty());
}

void setUnreadableFileTeller(UnreadableFileTeller t)
{
    teller() = std::move(t);
}

bool tellUnreadableFile(const QString& path, const dao::Error& error)
{
    const QString key = path + u'\n' + error.description;
    if (told().contains(key))
        return false;
    told() << key;
    if (const UnreadableFileTeller& t = teller()) {
        const bool mended = t(path, error);
        if (mended)
            told().removeAll(key);
        return mended;
    }
    dialogs::message(error.description, dialogs::Icon::Exclamation);
    return false;
}

void forgetToldFiles()
{
    told().clear();
}

} // namespace common
