// A benchmark of a first time (the first switch, the first keystroke, the first opening of a window) measures what
// the process has never done: run after another in the same process, it finds caches filled, code paged in and
// memory mapped, and measures a second time. When the benchmarks a run selects include such a one (its name matches
// `firstTime`), the program starts itself once for each of them, and once for the rest, and only forwards their
// output; each child runs with ZELTO_BENCH_ONE set.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

namespace benchrun {

// The name as a pattern that matches it alone.
inline QString exactly(const QString& name)
{
    QString pattern = QStringLiteral("^");
    for (const QChar c : name) {
        if (QStringLiteral(".[]()*+?{}|^$\\").contains(c))
            pattern += u'\\';
        pattern += c;
    }
    return pattern + u'$';
}

// Runs the program with `arguments` and the filter given; false when it failed. Its output is forwarded, or
// returned in `listed` when given.
inline bool runChild(const QString& program, const QStringList& arguments, const QString& filter,
                     QByteArray* listed = nullptr)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELTO_BENCH_ONE"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(listed ? QProcess::ForwardedErrorChannel : QProcess::ForwardedChannels);
    child.start(program, QStringList(arguments) << QStringLiteral("--benchmark_filter=") + filter);
    if (!child.waitForFinished(-1))
        return false;
    if (listed)
        *listed = child.readAllStandardOutput();
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

// The exit code of the run when the first times were run apart; no value when the program runs its benchmarks
// itself (a child, a listing, or no first time selected). Called before benchmark::Initialize.
inline std::optional<int> runFirstTimesApart(int argc, char** argv, const QRegularExpression& firstTime)
{
    if (qEnvironmentVariableIsSet("ZELTO_BENCH_ONE"))
        return std::nullopt;
    const QString program = QString::fromLocal8Bit(argv[0]);
    QStringList arguments;
    QString filter = QStringLiteral(".");
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QLatin1String("--benchmark_list_tests")))
            return std::nullopt;
        if (argument.startsWith(QLatin1String("--benchmark_filter=")))
            filter = argument.mid(argument.indexOf(u'=') + 1);
        else
            arguments << argument;
    }
    QByteArray listed;
    if (!runChild(program, QStringList(arguments) << QStringLiteral("--benchmark_list_tests=true"), filter, &listed))
        return 1;
    QStringList firsts;
    QStringList rest;
    for (const QByteArray& line : listed.split('\n')) {
        const QString name = QString::fromUtf8(line.trimmed());
        if (!name.isEmpty())
            (firstTime.match(name).hasMatch() ? firsts : rest) << exactly(name);
    }
    if (firsts.isEmpty())
        return std::nullopt;
    bool ok = true;
    for (const QString& name : std::as_const(firsts))
        ok = runChild(program, arguments, name) && ok;
    if (!rest.isEmpty())
        ok = runChild(program, arguments, rest.join(u'|')) && ok;
    return ok ? 0 : 1;
}

} // namespace benchrun
