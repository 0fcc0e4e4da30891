#include "common/KeptAtStop.h"

#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/AppHomeFile.h"
#include "platform/PrivateFile.h"
#include "platform/SameFile.h"
#include "platform/TerminateWatch.h"
#include "platform/TextCut.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/SecureFile.h"
#include "platform/rtf/RtfText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <algorithm>
#include <functional>

namespace common {

namespace {

constexpr char kHeader[] = "zeltoplan kept at stop 1";
// What the windows held at one stop, their long texts among it; anything much larger is no note of ours.
constexpr qint64 kMostNoteBytes = qint64(16) * 1024 * 1024;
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

// A value the window hides, sealed in the note under the password of the vault.
const QString kSealedOpen = QStringLiteral("{sealed:");

// A rich text box's value as its reader knows it: the note is read, never loaded back into a box, so its words,
// not the rich text's control words, are what it keeps and shows.
QString readable(const QString& value)
{
    if (!rtf::isRtf(value))
        return value;
    QTextDocument document;
    rtf::setRichOrPlainText(document, value);
    return document.toPlainText();
}

// A value as the note quotes it, exactly: line breaks and quotes escaped as in JSON.
QString quotedExactly(const QString& value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

bool appendLine(const QString& line)
{
    const QStringList lines = noteLines() << line;
    return platform::writePrivateFile(keptAtStopPath(),
                                      (QStringList{QLatin1String(kHeader)} + lines).join(u'\n').toUtf8() + '\n');
}

// The note's sealed values in clear, or hidden, as the user chose.
QString unsealed(QString line, bool reveal)
{
    static const QRegularExpression sealed(QStringLiteral("\\{sealed:([A-Za-z0-9+/=]*)\\}"));
    for (QRegularExpressionMatch m = sealed.match(line); m.hasMatch(); m = sealed.match(line)) {
        QString shown = QStringLiteral("(hidden)");
        if (reveal) {
            const dao::securefile::ReadResult read = dao::securefile::readBytes(
                QByteArray::fromBase64(m.captured(1).toLatin1()), data::appGlobals().DatabasePassword);
            shown = read.error == 0 ? quotedExactly(readable(QString::fromUtf8(read.plain)))
                                    : QStringLiteral("(sealed under another password)");
        }
        line.replace(m.capturedStart(), m.capturedLength(), shown);
    }
    return line;
}

} // namespace

QString keptAtStopPath()
{
    return platform::appHomeFile(QStringLiteral("KEPT-AT-STOP.TXT"));
}

namespace {

// Whether `database` is a file kept encrypted (the vault, the journal): every value from it is sealed in the note,
// whether its box hides it or not, as the file itself never holds clear text.
bool encryptedFile(const QString& database)
{
    const data::AppGlobals& g = data::appGlobals();
    for (int i = 0; i < data::DatabaseFileCount; ++i) {
        const auto file = static_cast<data::DatabaseFile>(i);
        const QString& path = g.databasePath(file);
        if (data::databaseFileSpec(file, {}).isProtected() && !path.isEmpty() && platform::sameFile(path, database))
            return true;
    }
    return dao::securefile::isContainer(database);
}

// How a line is made: as the note keeps it, or all in clear for the digest that notes a record once.
enum class Form { Kept, Digest };

// A value as the note keeps it: quoted exactly, a hidden one (or any of an encrypted file) sealed.
QString heldValue(const KeptValue& v, Form form, bool sealAll)
{
    const QString value = readable(v.value.toString());
    if (form == Form::Digest || value.isEmpty() || !(v.secret || sealAll))
        return quotedExactly(value);
    const QByteArray sealed = dao::securefile::seal(data::appGlobals().DatabasePassword, value.toUtf8());
    return sealed.isEmpty() ? QStringLiteral("(could not be sealed, so it was not kept)")
                            : kSealedOpen + sealed.toBase64() + u'}';
}

// What a window held, as the note lists it.
QString heldText(const QList<KeptValue>& values, Form form, bool sealAll)
{
    QStringList held;
    for (const KeptValue& v : values)
        held << QStringLiteral("%1: %2").arg(v.label, heldValue(v, form, sealAll));
    return held.join(QStringLiteral("; "));
}

// A window that writes its record twice as it closes has it noted once. The digests of this run's lines live in
// memory only and go with the note.
QSet<QByteArray>& notedLines()
{
    static QSet<QByteArray> noted;
    return noted;
}

bool appendOnce(const std::function<QString(Form)>& line)
{
    if (!QFileInfo::exists(keptAtStopPath()))
        notedLines().clear();
    const QByteArray digest = QCryptographicHash::hash(line(Form::Digest).toUtf8(), QCryptographicHash::Sha256);
    if (notedLines().contains(digest))
        return true;
    if (!appendLine(line(Form::Kept)))
        return false;
    notedLines().insert(digest);
    return true;
}

} // namespace

QString keptRecordName(const KeptRecord& record)
{
    const QString window = record.window.trimmed();
    if (window.isEmpty())
        return QStringLiteral("The record %1 of %2 in %3")
            .arg(record.key)
            .arg(record.table, QFileInfo(record.database).fileName());
    const QString name = encryptedFile(record.database) ? QString() : record.name.simplified();
    if (!name.isEmpty())
        return QStringLiteral("The record %1 in the window %2").arg(quotedExactly(name), quotedExactly(window));
    // A window of one record (the settings), or a record not stored yet, has no number to tell.
    if (record.key <= 0)
        return QStringLiteral("The record in the window %1").arg(quotedExactly(window));
    return QStringLiteral("The record number %1 in the window %2").arg(record.key).arg(quotedExactly(window));
}

bool noteKeptAtStop(const KeptRecord& record, const QList<QPair<QString, int>>& cut, const QList<KeptValue>& left)
{
    const bool sealAll = encryptedFile(record.database);
    return appendOnce([&](Form form) {
        QStringList how;
        for (const auto& [field, size] : cut)
            how << QStringLiteral("%1 cut to %2 characters").arg(field).arg(size);
        for (const KeptValue& v : left)
            how << QStringLiteral("%1 left as it was stored (typed: %2)").arg(v.label, heldValue(v, form, sealAll));
        return QStringLiteral("%1 was kept with %2 when the program was ended.")
            .arg(keptRecordName(record), how.join(QStringLiteral(", ")));
    });
}

bool noteUnsavedAtStop(const KeptRecord& record, const QString& why, const QList<KeptValue>& values)
{
    const bool sealAll = encryptedFile(record.database);
    return appendOnce([&](Form form) {
        return QStringLiteral("%1 was not saved when the program was ended: %2. What its window held: %3.")
            .arg(keptRecordName(record), why, heldText(values, form, sealAll));
    });
}

bool noteSavedAloneAtStop(const KeptRecord& record, const QList<KeptValue>& held)
{
    const bool sealAll = encryptedFile(record.database);
    return appendOnce([&](Form form) {
        QString line = QStringLiteral("%1 was saved alone when the program was ended: the other entries of its series "
                                      "were left as they were.")
                           .arg(keptRecordName(record));
        if (!held.isEmpty())
            line += QStringLiteral(" Its date and repeat rule, which would change them and ask you first, were left "
                                   "as stored. What its window held of them: %1.")
                        .arg(heldText(held, form, sealAll));
        return line;
    });
}

std::optional<int> setCutToField(dao::Recordset& rows, const QString& field, const QVariant& value)
{
    const int index = rows.fieldIndex(field);
    if (index < 0 || value.typeId() != QMetaType::QString)
        return std::nullopt;
    const dao::Field info = rows.fieldInfo(index);
    if (info.type() != dao::DataType::Text ||
        !rows.setValue(field, platform::cutToWidth(value.toString(), info.size())))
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
    QStringList lines = noteLines(&foreign);
    if (!foreign.isEmpty()) {
        dialogs::message(QStringLiteral("The file %1 was not read as a note of this program's, as %2. It is left as "
                                        "it is.")
                             .arg(QDir::toNativeSeparators(keptAtStopPath()), foreign),
                         dialogs::Icon::Information);
        return;
    }
    if (lines.isEmpty()) {
        QFile::remove(keptAtStopPath());
        return;
    }
    // A note that holds what a window held stays, under a name of its own, until the user deletes it.
    QString keptIn;
    if (std::ranges::any_of(lines,
                            [](const QString& l) { return l.contains(QLatin1String("What its window held")); })) {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        for (int n = 1; n < 100 && (keptIn.isEmpty() || QFileInfo::exists(keptIn)); ++n)
            keptIn = platform::appHomeFile(n == 1 ? QStringLiteral("KEPT-AT-STOP-%1.TXT").arg(stamp)
                                                  : QStringLiteral("KEPT-AT-STOP-%1-%2.TXT").arg(stamp).arg(n));
        if (!QFile::rename(keptAtStopPath(), keptIn))
            keptIn.clear();
    }
    if (keptIn.isEmpty())
        QFile::remove(keptAtStopPath());
    const bool anySealed = std::ranges::any_of(lines, [](const QString& l) { return l.contains(kSealedOpen); });
    const bool reveal =
        anySealed && dialogs::message(QStringLiteral("When the program was last ended, a window held what it hides "
                                                     "(a password, an entry of the vault or the journal) and could "
                                                     "not save it.\n\nShow it in clear in the "
                                                     "message that follows?"),
                                      dialogs::Buttons::YesNo | dialogs::Icon::Question |
                                          dialogs::DefaultButton::Second) == dialogs::Answer::Yes;
    for (QString& line : lines)
        line = unsealed(line, reveal);
    if (lines.size() > kMostLinesShown) {
        const qsizetype more = lines.size() - kMostLinesShown;
        lines = lines.mid(0, kMostLinesShown) << QStringLiteral("… and %1 more.").arg(more);
    }
    QString text = QStringLiteral("When the program was last ended (a logout or shutdown), a window held what could "
                                  "not be saved as it stood. It was kept this way:\n\n") +
                   lines.join(u'\n');
    if (!keptIn.isEmpty())
        text += QStringLiteral("\n\nWhat the windows held is kept in %1 until you delete it%2.")
                    .arg(QDir::toNativeSeparators(keptIn),
                         anySealed ? QStringLiteral(" (what is hidden sealed as the vault is)") : QString());
    dialogs::message(text, dialogs::Icon::Information);
}

} // namespace common
