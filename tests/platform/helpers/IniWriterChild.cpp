// Writes keys "<prefix>1" .. "<prefix><count>" to section Settings of a settings file, one write per key,
// as another program would. Exit status 0 when every write succeeded, else 1 with the reason on stderr.
//   ini_writer_child FILE PREFIX COUNT [--wait] [--lock-timeout-ms N] [--value-length N] [--max-file-bytes N]
// --wait holds the writes until a line arrives on stdin, so two children can be started together.
// --max-file-bytes caps the size of any file this process writes, to make a save fail on purpose.
#include "platform/IniFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption wait(QStringLiteral("wait"));
    const QCommandLineOption lockTimeout(QStringLiteral("lock-timeout-ms"), {}, QStringLiteral("ms"), "5000");
    const QCommandLineOption valueLength(QStringLiteral("value-length"), {}, QStringLiteral("n"), "0");
    const QCommandLineOption maxFileBytes(QStringLiteral("max-file-bytes"), {}, QStringLiteral("n"), "0");
    parser.addOptions({wait, lockTimeout, valueLength, maxFileBytes});
    parser.addPositionalArgument(QStringLiteral("file"), {});
    parser.addPositionalArgument(QStringLiteral("prefix"), {});
    parser.addPositionalArgument(QStringLiteral("count"), {});
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 3) {
        std::fputs("usage: ini_writer_child FILE PREFIX COUNT [options]\n", stderr);
        return 2;
    }

    if (const rlim_t cap = parser.value(maxFileBytes).toULongLong(); cap > 0) {
        // Past the cap a write fails with EFBIG instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{cap, cap};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
    }
    if (parser.isSet(wait)) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return 2;
        in.readLine();
    }

    const platform::IniFile ini(args[0], std::chrono::milliseconds(parser.value(lockTimeout).toInt()));
    const int count = args[2].toInt();
    const int length = parser.value(valueLength).toInt();
    for (int i = 1; i <= count; ++i) {
        const QString key = args[1] + QString::number(i);
        const QString value = length > 0 ? QString(length, u'x') : QStringLiteral("value of ") + key;
        const platform::IniWriteResult result = ini.writeString(u"Settings", key, value);
        if (!result.ok()) {
            std::fprintf(stderr, "%d %s\n", static_cast<int>(result.error), qPrintable(result.message));
            return 1;
        }
    }
    return 0;
}
