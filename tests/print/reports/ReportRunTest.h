#pragma once

#include "ReportDevice.h"
#include "print/PrintFacade.h"
#include "print/reports/ReportEnv.h"
#include "support/TestPaths.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <gtest/gtest.h>
#include <memory>

namespace testreports {

// A test that runs reports on a fixed printer (ReportDevice) on 13 February 2015, keeping every finished job,
// on top of a fixture `Base` that gives the app home.
template <typename Base> class ReportRunTest : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        facade = std::make_unique<printing::PrintFacade>(
            device, printing::FacadeOptions{.clock = [] { return QDateTime(QDate(2015, 2, 13), QTime(9, 30)); },
                                            .shortDateFormat = QStringLiteral("dd/mm/yyyy"),
                                            .programTitle = QStringLiteral("Zeltoplan"),
                                            .scriptFolder = this->home()});
        facade->setJobHandler([this](const printing::PrintJob& job, const QString&) { jobs << job; });
        env.facade = facade.get();
        env.probe = printing::PrinterProbe{.installed = [] { return true; }, .pageWidth = [] { return 10000.0; }};
        env.page.today = [] { return QDate(2015, 2, 13); };
        env.page.productTitle = QStringLiteral("Zelto Reminder 2005");
        env.page.dateDisplay = QStringLiteral("dd/mm/yyyy");
        env.page.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    }

    // The one finished job's script.
    QByteArray script() const
    {
        EXPECT_EQ(jobs.size(), 1);
        return jobs.isEmpty() ? QByteArray() : jobs.last().script;
    }

    // Compares the job's script, the app home written as $HOME, with the golden file of that name;
    // ZELTO_UPDATE_GOLDEN=1 writes it instead.
    void expectGolden(const char* name) const
    {
        QByteArray actual = script();
        actual.replace(this->home().toUtf8(), "$HOME");
        const QString path = testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/")) + QLatin1String(name);
        if (qEnvironmentVariableIsSet("ZELTO_UPDATE_GOLDEN")) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(actual);
            return;
        }
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(actual.toStdString(), in.readAll().toStdString()) << name;
    }

    ReportDevice device;
    std::unique_ptr<printing::PrintFacade> facade;
    QList<printing::PrintJob> jobs;
    printing::ReportEnv env;
};

} // namespace testreports
