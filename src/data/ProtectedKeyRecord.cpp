#include "data/ProtectedKeyRecord.h"

#include "platform/AppHomeFile.h"
#include "platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace data {

namespace {

constexpr qint64 kLongestRecord = 64 * 1024;

QString kindName(PendingKeyChange::Kind kind)
{
    switch (kind) {
    case PendingKeyChange::Kind::Set:
        return QStringLiteral("set");
    case PendingKeyChange::Kind::Change:
        return QStringLiteral("change");
    case PendingKeyChange::Kind::Remove:
        break;
    }
    return QStringLiteral("remove");
}

std::optional<PendingKeyChange::Kind> kindOf(const QString& name)
{
    for (const auto kind :
         {PendingKeyChange::Kind::Set, PendingKeyChange::Kind::Change, PendingKeyChange::Kind::Remove}) {
        if (kindName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

QByteArray bytesOf(const QJsonValue& value)
{
    return QByteArray::fromBase64(value.toString().toLatin1());
}

} // namespace

QString protectedKeyRecordPath(const QString& dataPath)
{
    return QFileInfo(dataPath).absoluteDir().filePath(QStringLiteral("ADMINKEY.DAT"));
}

ProtectedKeyRecord readProtectedKeyRecord(const QString& dataPath)
{
    const platform::HomeFileRead file = platform::readAppHomeFile(protectedKeyRecordPath(dataPath), kLongestRecord);
    if (file.state == platform::HomeFileState::Missing)
        return {};
    const ProtectedKeyRecord unreadable{true, std::nullopt};
    if (!file.ok())
        return unreadable;
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes);
    if (!document.isObject())
        return unreadable;
    const QJsonObject root = document.object();
    ProtectedKeyRecord record;
    record.keyed = root.value(QLatin1String("keyed")).toBool(true);
    const QJsonObject pending = root.value(QLatin1String("pending")).toObject();
    if (const auto kind = kindOf(pending.value(QLatin1String("kind")).toString())) {
        record.pending = PendingKeyChange{*kind,
                                          pending.value(QLatin1String("oldHash")).toString(),
                                          pending.value(QLatin1String("newHash")).toString(),
                                          pending.value(QLatin1String("hint")).toString(),
                                          bytesOf(pending.value(QLatin1String("oldKeyUnderNew"))),
                                          bytesOf(pending.value(QLatin1String("newKeyUnderOld")))};
    }
    return record;
}

bool writeProtectedKeyRecord(const QString& dataPath, const ProtectedKeyRecord& record)
{
    QJsonObject root{{QLatin1String("keyed"), record.keyed}};
    if (const std::optional<PendingKeyChange>& p = record.pending) {
        root.insert(QLatin1String("pending"),
                    QJsonObject{{QLatin1String("kind"), kindName(p->kind)},
                                {QLatin1String("oldHash"), p->oldHash},
                                {QLatin1String("newHash"), p->newHash},
                                {QLatin1String("hint"), p->hint},
                                {QLatin1String("oldKeyUnderNew"), QString::fromLatin1(p->oldKeyUnderNew.toBase64())},
                                {QLatin1String("newKeyUnderOld"), QString::fromLatin1(p->newKeyUnderOld.toBase64())}});
    }
    return platform::writePrivateFile(protectedKeyRecordPath(dataPath),
                                      QJsonDocument(root).toJson(QJsonDocument::Indented));
}

} // namespace data
