#include "common/KeptAtStop.h"

#include "platform/AppHome.h"
#include "platform/AppHomeFile.h"
#include "platform/PrivateFile.h"
#include "platform/TerminateWatch.h"
#include "platform/dao/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>

namespace common {

namespace {

constexpr char kHeader[] = "zeltoplan kept at stop 1";
// A few records at one stop; anything much larger is no note of ours.
constexpr qint64 kMostNoteBytes = 64 * 1024;
constexpr int kMostLinesShown = 20;

// The note's lines; none when there is no note of ours. `foreign` gets why a file at its name is not read: the
// note is trusted as the program's own words only when it is the user's own, owner-only, and of a note's size.
QStringList noteLines(QString* foreign = nullptr)
{
    const platform::HomeFileRead read = platform::readOwnHomeFile(keptAtStopPath(), kMostNoteBytes);
    if (!read.ok()) {
        if (foreign && read.state != platform::HomeFileState::Missing)
            *foreign = read.whyNot();
        return {};
    }
    QStringList lines = QString::fromUtf8(read.bytes).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines.takeFirst() != QLatin1String(kHeader))
        return {};
    return lines;
}

} // namespace

QString keptAtStopPath()
{
    return platform::appHomeFile(QStringLiteral("KEPT-AT-STOP.TXT"));
}

bool noteKeptAtStop(const QString& database, const QString& table, qint64 key, const QList<QPair<QString, int>>& cut,
                    const QStringList& left, bool boxLeft)
{
    QStringList how;
    for (const auto& [field, size] : cut)
        how << QStringLiteral("%1 cut to %2 characters").arg(field).arg(size);
    for (const QString& field : left)
        how << QStringLiteral("%1 left as it was stored").arg(field);
    if (boxLeft)
        how << QStringLiteral("a box's entry its field cannot take left as it was stored");
    const QString line = QStringLiteral("The record %1 of %2 in %3 was kept with %4 when the program was ended.")
                             .arg(key)
                             .arg(table, QFileInfo(database).fileName(), how.join(QStringLiteral(", ")));
    const QStringList lines = noteLines() << line;
    return platform::writePrivateFile(keptAtStopPath(),
                                      (QStringList{QLatin1String(kHeader)} + lines).join(u'\n').toUtf8() + '\n');
}

QString cutTo(const QString& text, int characters)
{
    qsizetype at = 0;
    for (int taken = 0; at < text.size() && taken < characters; ++taken)
        at += text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
    return text.left(at);
}

std::optional<int> setCutToField(dao::Recordset& rows, const QString& field, const QVariant& value)
{
    const int index = rows.fieldIndex(field);
    if (index < 0 || value.typeId() != QMetaType::QString)
        return std::nullopt;
    const dao::Field info = rows.fieldInfo(index);
    if (info.type() != dao::DataType::Text || !rows.setValue(field, cutTo(value.toString(), info.size())))
        return std::nullopt;
    return info.size();
}

namespace {

// A file at the note's name that is not the user's own note is left where it is.
QStringList takeNote(QString* foreign)
{
    const QStringList lines = noteLines(foreign);
    if (foreign->isEmpty())
        QFile::remove(keptAtStopPath());
    return lines;
}

} // namespace

QStringList takeKeptAtStop()
{
    QString foreign;
    return takeNote(&foreign);
}

dialogs::Answer askToSave(const QString& question, dialogs::Style style, const QString& title)
{
    if (platform::TerminateWatch::stopping())
        return dialogs::Answer::Yes;
    return dialogs::message(question, style, title);
}

void TellKeptAtStop()
{
    QString foreign;
    QStringList lines = takeNote(&foreign);
    if (!foreign.isEmpty()) {
        dialogs::message(QStringLiteral("The file %1 was not read as a note of this program's, as %2. It is left as "
                                        "it is.")
                             .arg(QDir::toNativeSeparators(keptAtStopPath()), foreign),
                         dialogs::Icon::Information);
        return;
    }
    if (lines.isEmpty())
        return;
    if (lines.size() > kMostLinesShown) {
        const qsizetype more = lines.size() - kMostLinesShown;
        lines = lines.mid(0, kMostLinesShown) << QStringLiteral("… and %1 more.").arg(more);
    }
    dialogs::message(QStringLiteral("When the program was last ended (a logout or shutdown), a window held what "
                                    "could not be saved as it stood. It was kept this way:\n\n") +
                         lines.join(u'\n'),
                     dialogs::Icon::Information);
}

} // namespace common
