#include "startup/VaultCopy.h"

#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "data/UnlockCatchUp.h"
#include "platform/dao/Dao.h"

#include <QScopeGuard>
#include <QVariantList>
#include <array>

namespace startup {

namespace {

constexpr int kFileLocked = 3356;

constexpr std::array<const char*, 5> kCopiedFields = {"ORGANISATION", "WEBSITE", "USERNAME", "PASSWORD", "REGONUMBER"};

// The five texts of the current source row; a missing value is the empty text.
QVariantList sourceTexts(const dao::Recordset& source)
{
    QVariantList texts;
    for (const char* field : kCopiedFields)
        texts << source.get(QString::fromLatin1(field)).toString();
    return texts;
}

// The vault's rows equal to the texts, as the copy compares them.
dao::Result<dao::Recordset> equalRows(dao::Database& vault, const QVariantList& texts)
{
    return vault.openRecordset(QStringLiteral("SELECT * FROM [PASSWORDS] WHERE [ORGANISATION]=? AND [WEBSITE]=? AND "
                                              "[USERNAME]=? AND [PASSWORD]=? AND [REGONUMBER]=?"),
                               dao::RecordsetType::Dynaset, texts);
}

dao::Status copyRow(dao::Database& vault, const QVariantList& texts, int& copied)
{
    auto match = equalRows(vault, texts);
    if (!match)
        return match.error();
    if (match->recordCount() != 0)
        return {};
    if (dao::Status s = match->addNew(); !s)
        return s;
    for (std::size_t i = 0; i < kCopiedFields.size(); ++i) {
        if (dao::Status s = match->setValue(QString::fromLatin1(kCopiedFields[i]), texts.at(qsizetype(i))); !s) {
            match->cancelUpdate();
            return s;
        }
    }
    if (dao::Status s = match->update(); !s)
        return s;
    ++copied;
    return {};
}

// Whether the vault holds the source's current row whole: a row equal in the five fields, and every other field the
// source fills (a note an old table kept beside them) the same in it.
bool heldWhole(dao::Database& vault, const dao::Recordset& source)
{
    auto match = equalRows(vault, sourceTexts(source));
    if (!match || match->recordCount() == 0)
        return false;
    for (int i = 0; i < source.fieldCount(); ++i) {
        const QString name = source.fieldName(i);
        const QString text = source.get(name).toString();
        if (name.compare(u"ID", Qt::CaseInsensitive) == 0 || text.isEmpty())
            continue;
        if (match->fieldIndex(name) < 0 || match->get(name).toString() != text)
            return false;
    }
    return true;
}

// The main database is kept in clear: once a row is in the vault, sealed, it leaves the main database, its bytes
// overwritten rather than left in the file's free pages. A row the vault does not hold whole stays.
dao::Status forgetHeldRows(dao::Database& main, dao::Database& vault, int& forgotten)
{
    auto source = main.openRecordset(QStringLiteral("SELECT * FROM [PASSWORDS]"), dao::RecordsetType::Dynaset);
    if (!source)
        return source.error();
    if (dao::Status s = main.execute(QStringLiteral("PRAGMA secure_delete=ON")); !s)
        return s;
    const auto secureDeleteOff =
        qScopeGuard([&main] { (void)main.execute(QStringLiteral("PRAGMA secure_delete=OFF")); });
    dao::Status result = main.beginTrans();
    if (!result)
        return result;
    int removed = 0;
    for (dao::Status moved = source->moveFirst(); result && moved && !source->eof(); moved = source->moveNext()) {
        if (!heldWhole(vault, *source))
            continue;
        result = source->remove();
        removed += result ? 1 : 0;
    }
    if (result)
        result = main.commitTrans();
    else
        (void)main.rollback();
    if (result)
        forgotten = removed;
    return result;
}

} // namespace

VaultCopyResult UpdatePasswordData(const QString& dataPath, const QString& vaultPath, const QString& vaultConnect)
{
    VaultCopyResult result;
    dao::Engine& engine = dao::Engine::instance();

    // The source first: most main databases have no such table, and then the vault is not disturbed.
    auto main = engine.openDatabase(dataPath);
    if (!main) {
        result.status = main.error();
        return result;
    }
    if (auto tables = main->tableDefs(); tables && tables->find(QStringLiteral("PASSWORDS")) == nullptr)
        return result;
    auto source = main->openRecordset(QStringLiteral("SELECT * FROM [PASSWORDS]"), dao::RecordsetType::Snapshot);
    if (!source) {
        result.status = source.error();
        return result;
    }
    if (source->recordCount() == 0)
        return result;

    // Another program holding the vault shows as a lock at the opening, the transaction or the final write.
    const auto locked = [&result](const dao::Status& s) {
        result.status = s;
        result.vaultLocked = s.number() == kFileLocked;
        return result;
    };
    auto vault = engine.openDatabase(vaultPath, dao::OpenOptions{.exclusive = true, .connect = vaultConnect});
    if (!vault)
        return locked(vault.status());
    // One write of the encrypted file for the whole copy.
    if (dao::Status s = vault->beginTrans(); !s)
        return locked(s);
    for (dao::Status moved = source->moveFirst(); moved && !source->eof(); moved = source->moveNext()) {
        if (dao::Status s = copyRow(*vault, sourceTexts(*source), result.copied); !s) {
            result.status = s;
            break;
        }
    }
    if (dao::Status s = vault->commitTrans(); !s) {
        result.copied = 0;
        return locked(s);
    }
    if (result.status)
        result.status = forgetHeldRows(*main, *vault, result.removed);
    return result;
}

VaultCopyResult UpdatePasswordDataNowOrAtUnlock()
{
    const auto copy = [] {
        const data::AppGlobals& g = data::appGlobals();
        return UpdatePasswordData(g.DataPath, g.DataPDBPath,
                                  data::databaseFileSpec(data::DatabaseFile::Passwords).connect);
    };
    VaultCopyResult result = copy();
    if (result.status.number() == dao::Err::BadPassword) {
        data::deferUntilUnlocked(QStringLiteral("vault rows"), [copy] {
            if (const VaultCopyResult later = copy(); !later.status)
                qWarning("Vault rows not copied at the unlock: error %d", later.status.number());
        });
    }
    return result;
}

QString vaultLockedNotice(const QString& vaultPath)
{
    return QStringLiteral("The password vault %1 is in use by another program, so the passwords kept in the main "
                          "database were not copied into it this time. They will be copied the next time Setup is "
                          "opened.")
        .arg(vaultPath);
}

} // namespace startup
