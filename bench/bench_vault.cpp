// The password vault and its admin password:
// - one admin password check at the cost the program stores hashes with (aim 0.2 to 1 s on a desktop);
// - opening the vault window on the household's 2,000 accounts as the user does after giving the admin password:
//   the file's key derived, the file opened and the form shown on a record (aim under 50 ms once the key is
//   derived; the derivation is slow on purpose);
// - the same with the key already derived, as every later opening in a run.
#include "Household.h"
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

        g().DataPDBPath = file(QStringLiteral("DATAP.MDB"));
        if (!benchdata::fillVault(g().DataPDBPath, kKey, 2000))
            qFatal("cannot seal the vault");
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
        common::ForgetPassedAdminChecks();
        const dao::Result<bool> accepted = common::CheckAdminPassword(data::appGlobals().DataPath, "garden42");
        if (!accepted || !*accepted)
            state.SkipWithError("the password was refused");
    }
}
BENCHMARK(BM_AdminPasswordCheckProductionCost)->Unit(benchmark::kMillisecond)->Iterations(5);

void openVault(benchmark::State& state, bool deriveKey)
{
    vault();
    {
        books::frmPasswords first;
    }
    for (auto _ : state) {
        if (deriveKey)
            dao::securefile::forgetKeys();
        books::frmPasswords form;
        if (form.navigator().recordCount() != 2000)
            state.SkipWithError("the vault did not open");
        form.findRecord(1000);
    }
}

void BM_OpenVault2000DerivingTheKey(benchmark::State& state)
{
    openVault(state, true);
}
BENCHMARK(BM_OpenVault2000DerivingTheKey)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenVault2000WithTheKeyDerived(benchmark::State& state)
{
    openVault(state, false);
}
BENCHMARK(BM_OpenVault2000WithTheKeyDerived)->Unit(benchmark::kMillisecond);

// Passwords opened again in the same run, as the user does it: the admin password typed and checked at the
// program's cost, then the window shown on the 2,000 accounts (aim 100 ms; only the run's first opening pays the
// slow hash and key).
void BM_OpenVaultAgainWithItsPassword(benchmark::State& state)
{
    vault();
    if (!common::CheckAdminPassword(data::appGlobals().DataPath, "Garden42").valueOr(false))
        state.SkipWithError("the password was refused");
    {
        books::frmPasswords first;
    }
    for (auto _ : state) {
        if (!common::CheckAdminPassword(data::appGlobals().DataPath, "garden42").valueOr(false))
            state.SkipWithError("the password was refused");
        books::frmPasswords form;
        if (form.navigator().recordCount() != 2000)
            state.SkipWithError("the vault did not open");
        form.findRecord(1000);
    }
}
BENCHMARK(BM_OpenVaultAgainWithItsPassword)->Unit(benchmark::kMillisecond);

} // namespace
