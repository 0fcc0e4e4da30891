// The record-book window on a whole household's book: 20,000 books with their lists and the tree by category.
// - opening the window (rows' IDs, one record by ID, the two lists, the tree), standing it on a record, shown and
//   painted as the user sees it (aim under 100 ms);
// - a regroup by initial from the grouping button.
#include "PaintCount.h"
#include "SchemaFile.h"
#include "books/frmBooks.h"
#include "data/EngineIndexes.h"
#include "data/Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class Books
{
public:
    Books()
    {
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("BOOKS.MDB"));
        auto db = benchdata::createSchemaFile(path, data::DatabaseFile::Books);
        QRandomGenerator random(42);
        static const char* const kWords[] = {"garden", "river",  "night",  "story", "journey", "house",  "winter",
                                             "summer", "secret", "island", "1984",  "3 men",   "empire", "zebra"};
        if (!db->beginTrans())
            qFatal("cannot write %s", qUtf8Printable(path));
        for (int i = 0; i < 20000; ++i) {
            QString title;
            for (int w = 0; w < 3; ++w)
                title += QLatin1String(kWords[random.bounded(14)]) + u' ';
            if (!db->execute(QStringLiteral("INSERT INTO [BOOKS] ([TITLE],[AUTHOR],[CATEGORY],[RATING],[COMMENTS]) "
                                            "VALUES (?,?,?,?,?)"),
                             {title.trimmed(), QStringLiteral("Author %1").arg(i % 400),
                              QStringLiteral("Category %1").arg(i % 25), QStringLiteral("%1 stars").arg(i % 5),
                              QStringLiteral("A review of some length. ").repeated(20)}))
                qFatal("insert failed");
        }
        if (!db->commitTrans())
            qFatal("commit failed");
        // The indexes the program makes with the file.
        if (!data::CreateEngineIndexes(*db, data::DatabaseFile::Books))
            qFatal("cannot index %s", qUtf8Printable(path));
        data::appGlobals().BooksDBPath = path;
        data::appGlobals().IniPath = QDir(m_dir.path()).filePath(QStringLiteral("zeltoreminder.ini"));
    }

private:
    QTemporaryDir m_dir;
};

void useBooks()
{
    static Books books;
}

void BM_OpenBooksWindow20000(benchmark::State& state)
{
    useBooks();
    for (auto _ : state) {
        books::frmBooks form;
        form.findRecord(10000);
        if (!showToFirstPaint(form)) {
            state.SkipWithError("the window was not painted once");
            break;
        }
    }
}
BENCHMARK(BM_OpenBooksWindow20000)->Unit(benchmark::kMillisecond);

void BM_RegroupBooks20000(benchmark::State& state)
{
    useBooks();
    books::frmBooks form;
    for (auto _ : state)
        form.groupBy(QStringLiteral("cmdAll"));
}
BENCHMARK(BM_RegroupBooks20000)->Unit(benchmark::kMillisecond);

} // namespace
