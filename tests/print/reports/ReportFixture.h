#pragma once

#include "ReportDevice.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "print/PrintFacade.h"
#include "print/reports/Reports.h"
#include "support/TempHome.h"

#include <QFile>
#include <QList>
#include <gtest/gtest.h>

// A report run on a fixed printer (1 dot a twip, a character 10 x size wide, a line 22 x size high; the page
// 11000 x 17000 portrait) on 13 February 2015, with every finished job kept.
class ReportTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        facade = std::make_unique<printing::PrintFacade>(
            device, printing::FacadeOptions{.clock = [] { return QDateTime(QDate(2015, 2, 13), QTime(9, 30)); },
                                            .shortDateFormat = QStringLiteral("dd/mm/yyyy"),
                                            .programTitle = QStringLiteral("Zeltoplan"),
                                            .scriptFolder = home()});
        facade->setJobHandler([this](const printing::PrintJob& job, const QString&) { jobs << job; });
        env.facade = facade.get();
        env.probe = printing::PrinterProbe{.installed = [] { return true; }, .pageWidth = [] { return 10000.0; }};
        env.page.today = [] { return QDate(2015, 2, 13); };
        env.page.productTitle = QStringLiteral("Zelto Reminder 2005");
        env.page.dateDisplay = QStringLiteral("dd/mm/yyyy");
        env.page.shortDateFormat = QStringLiteral("dd/mm/yyyy");
        env.globals = &globals;
        env.pictureDraw = [] { return 0.0; };
        globals.DateDisplay = QStringLiteral("dd/mm/yyyy");
        globals.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        globals.IniPath = homeFile(QStringLiteral("zeltoreminder.ini"));
    }

    // A new database file of the program's schema in the app home.
    QString makeDb(data::DatabaseFile file, const QString& name, const QString& connect = {})
    {
        const QString path = homeFile(name);
        EXPECT_TRUE(testdb::makeDatabase(path, file, connect));
        return path;
    }

    // The one finished job's script.
    QByteArray script() const
    {
        EXPECT_EQ(jobs.size(), 1);
        return jobs.isEmpty() ? QByteArray() : jobs.last().script;
    }

    // The script's lines after its four header lines.
    QList<QByteArray> lines() const
    {
        QList<QByteArray> all = script().split('\n');
        QList<QByteArray> result;
        for (qsizetype i = 4; i < all.size(); ++i)
            if (!all[i].isEmpty())
                result << all[i].chopped(1);
        return result;
    }

    // Compares the job's script, the app home written as $HOME, with the golden file of that name;
    // ZELTO_UPDATE_GOLDEN=1 writes it instead.
    void expectGolden(const char* name) const
    {
        QByteArray actual = script();
        actual.replace(home().toUtf8(), "$HOME");
        const QString path = QStringLiteral(ZELTO_TEST_DATA "/") + QLatin1String(name);
        if (qEnvironmentVariableIsSet("ZELTO_UPDATE_GOLDEN")) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(actual);
            return;
        }
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray expected = in.readAll();
        EXPECT_EQ(actual.toStdString(), expected.toStdString()) << name;
    }

    testreports::ReportDevice device;
    std::unique_ptr<printing::PrintFacade> facade;
    QList<printing::PrintJob> jobs;
    data::AppGlobals globals;
    printing::ReportEnv env;
};
