// The password vault and its admin password:
// - one admin password check at the cost the program stores hashes with (aim 0.2 to 1 s on a desktop);
// - opening the vault window on 2,000 accounts once the file's key is derived (aim under 50 ms).
#include "SchemaFile.h"
#include "books/frmPasswords.h"
#include "common/AdminPassword.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "platform/dao/SecureFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kKey = common::adminFileKey(QStringLiteral("Garden42"));

class Vault
{
public:
    Vault()
    {
        g().IniPath = file(QStringLiteral("zeltoreminder.ini"));
        g().DataPath = file(QStringLiteral("ZELTO.MDB"));
        {
            auto main = benchdata::createSchemaFile(g().DataPath, data::DatabaseFile::Main);
            if (!main->execute(QStringLiteral("INSERT INTO [Setup] ([DeleteAfterDays]) VALUES (0)"), {}))
                qFatal("no Setup row");
        }
        if (!common::SetAdminPassword(g().DataPath, QStringLiteral("Garden42"), QStringLiteral("the shed")))
            qFatal("admin password not stored");

        // The accounts in a plain file first, then sealed into the vault's container under the admin key.
        const QString plain = file(QStringLiteral("plain.db"));
        {
            auto db = benchdata::createSchemaFile(plain, data::DatabaseFile::Passwords);
            if (!db->beginTrans())
                qFatal("cannot write");
            for (int i = 0; i < 2000; ++i) {
                if (!db->execute(QStringLiteral("INSERT INTO [PASSWORDS] ([ORGANISATION],[Website],[USERNAME],"
                                                "[PASSWORD],[OTHER]) VALUES (?,?,?,?,?)"),
                                 {QStringLiteral("Organisation %1").arg(i, 4, 10, QLatin1Char('0')),
                                  QStringLiteral("https://www.site%1.example").arg(i), QStringLiteral("user%1").arg(i),
                                  QStringLiteral("pw-%1-secret").arg(i * 7919),
                                  QStringLiteral("Security question and other notes. ").repeated(4)}))
                    qFatal("insert failed");
            }
            if (!db->commitTrans())
                qFatal("commit failed");
        }
        QFile in(plain);
        if (!in.open(QIODevice::ReadOnly))
            qFatal("cannot read the plain file");
        g().DataPDBPath = file(QStringLiteral("DATAP.MDB"));
        if (dao::securefile::write(g().DataPDBPath, kKey, in.readAll()) != 0)
            qFatal("cannot seal the vault");
        in.close();
        QFile::remove(plain);
        g().DatabasePassword = kKey;
    }

private:
    static data::AppGlobals& g() { return data::appGlobals(); }
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QTemporaryDir m_dir;
};

Vault& vault()
{
    static Vault v;
    return v;
}

void BM_AdminPasswordCheckProductionCost(benchmark::State& state)
{
    vault();
    for (auto _ : state) {
        const dao::Result<bool> accepted = common::CheckAdminPassword(data::appGlobals().DataPath, "garden42");
        if (!accepted || !*accepted)
            state.SkipWithError("the password was refused");
    }
}
BENCHMARK(BM_AdminPasswordCheckProductionCost)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenVault2000WithTheKeyDerived(benchmark::State& state)
{
    vault();
    {
        books::frmPasswords first; // derives the key, as the prompt's unlock does
    }
    for (auto _ : state) {
        books::frmPasswords form;
        if (form.navigator().recordCount() != 2000)
            state.SkipWithError("the vault did not open");
        form.findRecord(1000);
    }
}
BENCHMARK(BM_OpenVault2000WithTheKeyDerived)->Unit(benchmark::kMillisecond);

} // namespace
