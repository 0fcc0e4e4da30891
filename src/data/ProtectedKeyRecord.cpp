/*
 * Stores the state of the admin key as a small JSON file beside the data file, with its byte
 * fields in Base64. Reading tells three cases apart: no file gives the default record, an unusable
 * file gives one marked as damaged, and a JSON object is taken field by field. Writing and
 * provenContent build the pending change through the same pendingObject, so the stored fields and
 * the proven ones cannot drift apart; the proof is added only on writing.
 */
#include "data/ProtectedKeyRecord.h"

#include "platform/AppHomeFile.h"
#include "platform/PrivateFile.h"
#include "platform/dao/SecureFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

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
    // Leaves the switch for the return below, so every path returns a name while the switch still
    // lists each kind.
    case PendingKeyChange::Kind::Remove:
        break;
    }
    return QStringLiteral("remove");
}

// Tries kindName on each kind, so the words are spelt in one place only. The match is exact: "set"
// is found, "Set" or an empty text gives none.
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
    // A value that is missing or no string becomes an empty text and so empty bytes. Decoding
    // skips characters outside Base64 and reports nothing.
    return QByteArray::fromBase64(value.toString().toLatin1());
}

// Leaves the proof out, because provenContent uses this object as what the proof covers;
// writeProtectedKeyRecord adds the proof afterwards.
QJsonObject pendingObject(const PendingKeyChange& p)
{
    QJsonObject object{{QLatin1String("kind"), kindName(p.kind)},
                       {QLatin1String("oldHash"), p.oldHash},
                       {QLatin1String("newHash"), p.newHash},
                       {QLatin1String("hint"), p.hint},
                       {QLatin1String("oldKeyUnderNew"), QString::fromLatin1(p.oldKeyUnderNew.toBase64())},
                       {QLatin1String("newKeyUnderOld"), QString::fromLatin1(p.newKeyUnderOld.toBase64())}};
    // Left out when empty, so that an earlier version's record proves itself as it did.
    if (!p.stageKeyUnderNew.isEmpty())
        object.insert(QLatin1String("stageKeyUnderNew"), QString::fromLatin1(p.stageKeyUnderNew.toBase64()));
    return object;
}

// A pending change as written, or none when a field is missing or of the wrong kind.
std::optional<PendingKeyChange> pendingOf(const QJsonObject& pending)
{
    const auto kind = kindOf(pending.value(QLatin1String("kind")).toString());
    if (!kind)
        return std::nullopt;
    // The proof and stageKeyUnderNew are not required here: when absent they read as empty bytes.
    // An empty string passes too, as a first password has an empty oldHash.
    for (const char* field : {"oldHash", "newHash", "hint", "oldKeyUnderNew", "newKeyUnderOld"}) {
        if (!pending.value(QLatin1String(field)).isString())
            return std::nullopt;
    }
    return PendingKeyChange{*kind,
                            pending.value(QLatin1String("oldHash")).toString(),
                            pending.value(QLatin1String("newHash")).toString(),
                            pending.value(QLatin1String("hint")).toString(),
                            bytesOf(pending.value(QLatin1String("oldKeyUnderNew"))),
                            bytesOf(pending.value(QLatin1String("newKeyUnderOld"))),
                            bytesOf(pending.value(QLatin1String("proof"))),
                            bytesOf(pending.value(QLatin1String("stageKeyUnderNew")))};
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
    // In field order: keyed, nothing pending, found, damaged. Counting it as keyed keeps an
    // unreadable record from passing for a folder that never had one.
    const ProtectedKeyRecord unreadable{true, std::nullopt, true, true};
    if (!file.ok())
        return unreadable;
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes);
    if (!document.isObject())
        return unreadable;
    const QJsonObject root = document.object();
    ProtectedKeyRecord record;
    record.found = true;
    // A missing or non-boolean value counts as keyed, while renewHash falls back to false, which
    // fits the writer leaving it out when it is not set.
    record.keyed = root.value(QLatin1String("keyed")).toBool(true);
    record.renewHash = root.value(QLatin1String("renewHash")).toBool(false);
    if (const QJsonValue pending = root.value(QLatin1String("pending")); !pending.isUndefined()) {
        // An entry that is present but unusable, such as null or one without newHash, marks the
        // record damaged; keyed and renewHash keep the values read above.
        record.pending = pendingOf(pending.toObject());
        record.damaged = !record.pending;
    }
    return record;
}

bool writeProtectedKeyRecord(const QString& dataPath, const ProtectedKeyRecord& record)
{
    QJsonObject root{{QLatin1String("keyed"), record.keyed}};
    if (record.renewHash)
        root.insert(QLatin1String("renewHash"), true);
    if (const std::optional<PendingKeyChange>& p = record.pending) {
        QJsonObject pending = pendingObject(*p);
        pending.insert(QLatin1String("proof"), QString::fromLatin1(p->proof.toBase64()));
        root.insert(QLatin1String("pending"), pending);
    }
    const QString path = protectedKeyRecordPath(dataPath);
    // Start-up removes a copy left by a write that was stopped only while nobody holds this.
    const dao::securefile::WriteLock writing(path);
    // The lock is tested first, so nothing is written without it, and it is held until the
    // function returns.
    return writing.isHeld() && platform::writePrivateFile(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
}

QByteArray provenContent(const ProtectedKeyRecord& record)
{
    QJsonObject content{{QLatin1String("purpose"), QStringLiteral("admin key change")},
                        {QLatin1String("keyed"), record.keyed}};
    if (record.pending)
        content.insert(QLatin1String("pending"), pendingObject(*record.pending));
    // QJsonObject keeps its keys sorted, so equal records give the same compact bytes whatever the
    // order of insertion. Renaming a key or changing the format would make stored proofs fail.
    return QJsonDocument(content).toJson(QJsonDocument::Compact);
}

QString moveProtectedKeyRecordAside(const QString& dataPath)
{
    const QString path = protectedKeyRecordPath(dataPath);
    const QString aside = path + QStringLiteral(".unverified");
    // Whether a file already standing under the aside name is replaced depends on the platform's
    // rename; a refusal gives the empty result.
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return {};
    return aside;
}

} // namespace data
