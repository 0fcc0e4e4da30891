#include "common/UnreadableFile.h"

#include "platform/Prompter.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/Engine.h"

namespace common {

namespace {

UnreadableFileTeller& teller()
{
    static UnreadableFileTeller t;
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
    if (const UnreadableFileTeller& t = teller())
        return t(path, error);
    dialogs::message(error.description, dialogs::Icon::Exclamation);
    return false;
}

} // namespace common
