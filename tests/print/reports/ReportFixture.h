#pragma once

#include "ReportRunTest.h"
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
class ReportTest : public testreports::ReportRunTest<testsupport::TempHomeTest>
{
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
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

    data::AppGlobals globals;
};
