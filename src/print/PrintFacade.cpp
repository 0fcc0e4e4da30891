/*
 * Records print calls as lines of a text script while a PrinterObject over a measuring device
 * tracks font, scale and position. Lines gather in m_memory and, unless the job is held in memory,
 * go in blocks to a private file as well. PrintEndDoc closes the script and hands it to a job
 * handler, by default one that sends printer jobs through printJobPages, where a ScriptPlayer
 * plays them on the chosen device. After a failure the position is still tracked, but no job is
 * handed over.
 */
#include "print/PrintFacade.h"

#include "data/Globals.h"
#include "platform/Prompter.h"
#include "print/PrintChoice.h"
#include "print/PrinterDevice.h"
#include "print/ScriptNumbers.h"

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <algorithm>
#include <charconv>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace printing {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr qsizetype kWriteBlock = 64 * 1024;
// Room kept free at the script's end for the next line; a longer line makes its own.
constexpr qsizetype kLineRoom = 4 * 1024;

// A carriage return or line feed that is not part of a pair would split the script line: it prints as a blank.
QString withoutLoneBreaks(QString piece)
{
    piece.replace(QLatin1Char('\r'), QLatin1Char(' '));
    piece.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return piece;
}

JobHandler& screenHandler()
{
    static JobHandler handler;
    return handler;
}

void LoadPrintScript(const PrintJob& job, const QString& target)
{
    // Until a preview window is installed, only printer jobs have somewhere to go.
    if (target == QLatin1String("SCREEN") && screenHandler()) {
        screenHandler()(job, target);
    } else if (target == QLatin1String("PRINTER")) {
        int fromPage = 1;
        int toPage = 0;
        printJobPages(job, fromPage, toPage);
    }
}

} // namespace

void setScreenJobHandler(JobHandler handler)
{
    screenHandler() = std::move(handler);
}

PrintFacade::PrintFacade(PrintDevice& printer, FacadeOptions options)
    : m_printer(printer), m_options(std::move(options))
{
}

PrintFacade::~PrintFacade()
{
    closeJob();
}

// Discards the job and its file. Settings such as paper and titles are not touched here, so those
// made before the job opens survive the call in OpenPrintScript.
void PrintFacade::closeJob()
{
    if (m_file) {
        m_file->close();
        QFile::remove(m_file->fileName());
        m_file.reset();
    }
    // Overwrites the script's bytes before the buffer is let go, since clear alone would leave
    // them in freed memory.
    m_memory.fill('\0');
    m_memory.clear();
    m_written = 0;
    m_scriptPath.clear();
    m_open = false;
}

// The width of the last text piece is added to currentX when it is needed, which saves measuring
// text that a line break or a drawn line follows. It must run before font or scale changes, as the
// width depends on them. A piece at x 100 that is 200 wide gives 300 here, and the exchange makes
// sure it is counted once.
void PrintFacade::settleX()
{
    if (const std::optional<QString> text = std::exchange(m_unmeasured, std::nullopt))
        m_printer.currentX += m_printer.textWidth(*text);
}

void PrintFacade::OpenPrintScript()
{
    closeJob();
    m_pageNumber = 1;
    m_failed = false;
    // Set before the steps that can fail, so that ensureOpen does not try again at the next line;
    // m_failed then makes startLine refuse it.
    m_open = true;
    m_inMemory = m_nextInMemory;
    m_nextInMemory = false;
    if (!m_inMemory) {
        const QString folder = m_options.scriptFolder.isEmpty() ? privateScriptFolder() : m_options.scriptFolder;
        if (folder.isEmpty()) {
            m_failed = true;
            return;
        }
        m_scriptPath = QDir(folder).filePath(QString::fromLatin1(kScriptFileName));
        // NewOnly refuses an existing name, so a script left by an earlier run has to go first.
        QFile::remove(m_scriptPath);
        m_file = std::make_unique<QFile>(m_scriptPath);
        // A new file only: nothing that appeared at the name in between is followed or overwritten.
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            m_failed = true;
            m_file.reset();
            return;
        }
    }
    const QDateTime now = m_options.clock ? m_options.clock() : QDateTime::currentDateTime();
    QString pattern = m_options.shortDateFormat;
    if (pattern.isEmpty())
        pattern = data::appGlobals().ShortDateFormat;
    if (pattern.isEmpty())
        pattern = QStringLiteral("Short Date");
    const QString title =
        m_options.programTitle.isEmpty() ? QGuiApplication::applicationDisplayName() : m_options.programTitle;
    m_memory += scriptHeader(now, pattern, title);
    flushPending();
}

void PrintFacade::ensureOpen()
{
    if (!m_open)
        OpenPrintScript();
}

// Returns the buffer to append one line to, or null once the job has failed. A caller that gets
// the buffer finishes with endLine; one that gets null skips the text but still updates m_printer.
QByteArray* PrintFacade::startLine()
{
    ensureOpen();
    if (m_failed)
        return nullptr;
    // The script grows by doubling its room in place: a copy into fresh memory at each step cost a long report
    // more than writing its lines.
    if (m_memory.capacity() - m_memory.size() < kLineRoom)
        m_memory.reserve(std::max(2 * m_memory.capacity(), m_memory.size() + kLineRoom));
    return &m_memory;
}

void PrintFacade::endLine()
{
    m_memory += kLineEnd;
    // Lines reach the file in blocks: a write per line made long reports slow. The bytes stay in memory too, so
    // the finished job is not read back from the disk.
    if (!m_inMemory && m_memory.size() - m_written >= kWriteBlock)
        flushPending();
}

void PrintFacade::writeLine(QByteArrayView line)
{
    if (QByteArray* out = startLine()) {
        *out += line;
        endLine();
    }
}

void PrintFacade::flushPending()
{
    if (!m_open || m_inMemory || !m_file)
        return;
    // m_written is the offset in m_memory up to which bytes were handed to the file, so just the
    // tail goes out. It moves on after a failed write too, as m_failed already ends the job.
    const QByteArrayView waiting = QByteArrayView(m_memory).sliced(m_written);
    if (!m_failed && !waiting.isEmpty() && m_file->write(waiting.data(), waiting.size()) != waiting.size())
        m_failed = true;
    m_written = m_memory.size();
}

void PrintFacade::SetPrintFontName(const QString& name)
{
    settleX();
    const QString trimmed = name.trimmed();
    if (QByteArray* out = startLine()) {
        *out += "FONTNAME = ";
        appendQuotedText(*out, trimmed);
        endLine();
    }
    m_printer.font.name = trimmed;
}

void PrintFacade::SetPrintFontSize(double size)
{
    settleX();
    if (size == 0)
        size = m_printer.font.size;
    if (QByteArray* out = startLine()) {
        *out += "FONTSIZE = ";
        appendDoubleText(*out, size);
        endLine();
    }
    m_printer.font.size = size;
}

void PrintFacade::SetPrintFontBold(bool bold)
{
    settleX();
    writeLine(bold ? QByteArrayLiteral("FONTBOLD = TRUE") : QByteArrayLiteral("FONTBOLD = FALSE"));
    m_printer.font.bold = bold;
}

void PrintFacade::SetPrintForeColor(qint64 colour)
{
    if (QByteArray* out = startLine()) {
        // Room for a sign and the 19 digits of the longest qint64. No settleX is needed in this
        // method, as a colour changes no text width.
        char digits[24];
        const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), colour);
        *out += "FORECOLOR = ";
        out->append(digits, end.ptr - digits);
        endLine();
    }
    m_printer.foreColor = colourFromNumber(static_cast<double>(colour));
}

qint64 PrintFacade::GetPrintForeColor() const
{
    const QRgb c = m_printer.foreColor;
    // Red sits in the lowest byte: red 255, green 128, blue 0 give 255 + 256 * 128 = 33023.
    return qRed(c) + 256 * qGreen(c) + 65536 * qBlue(c);
}

void PrintFacade::SetPrintOrientation(int orientation)
{
    settleX();
    writeLine("ORIENTATION = " + QByteArray::number(orientation));
    m_printer.setOrientation(orientation);
}

void PrintFacade::SetPrintScaleMode(int mode)
{
    settleX();
    writeLine("SCALEMODE = " + QByteArray::number(mode));
    m_printer.setScaleMode(mode);
}

void PrintFacade::SetPrintScaleWidth(double width)
{
    settleX();
    writeLine("SCALEWIDTH = " + doubleText(width));
    m_printer.setScaleWidth(width);
}

// Writes one script line for each stretch of text between CR LF pairs. "AB", a pair and "CD" give
// AB at the present position, then x 0 and one line down, then CD, whose width stays pending. An
// empty text passes once through the loop and writes nothing.
void PrintFacade::writeTextPieces(QByteArrayView word, const QString& text)
{
    const qsizetype length = text.size();
    qsizetype p = 0; // index of the next character
    do {
        qsizetype e = text.indexOf(kCrLf, p);
        if (e < 0)
            e = length;
        const qsizetype n = e - p;
        if (n > 0) {
            const QString piece = withoutLoneBreaks(text.mid(p, n));
            settleX();
            if (QByteArray* out = startLine()) {
                appendTextLine(*out, word, m_printer.currentX, m_printer.currentY, piece);
                endLine();
            }
            m_unmeasured = piece;
            p += n;
        }
        if (p < length - 1) { // a pair starts here
            m_unmeasured.reset();
            m_printer.currentX = 0;
            m_printer.currentY += m_printer.textHeight(QStringLiteral("A"));
            p += 2;
        }
    } while (p < length);
}

void PrintFacade::applyPageOverflow()
{
    // Asks whether one more line would fit: at y 14800 with a line height of 230, a page 15000
    // high is full. x and the pending width are kept, so text goes on at the same column;
    // PrintNewPage resets both.
    if (m_printer.currentY + m_printer.textHeight(QStringLiteral("A")) > m_printer.scaleHeight()) {
        m_printer.currentY = 0;
        writeLine(QByteArrayLiteral("NEWPAGE"));
        ++m_pageNumber;
    }
}

void PrintFacade::PrintTextLeft(const std::optional<QString>& text)
{
    ensureOpen();
    writeTextPieces("LPRINT", text.value_or(QString()));
    applyPageOverflow();
}

void PrintFacade::PrintTextRight(const std::optional<QString>& text)
{
    // A null text leaves before ensureOpen, so it opens no job; PrintTextLeft takes null as empty
    // and does open one.
    if (!text)
        return;
    ensureOpen();
    writeTextPieces("RPRINT", *text);
    applyPageOverflow();
}

void PrintFacade::PrintTextCentred(const std::optional<QString>& text)
{
    settleX();
    const QString whole = text.value_or(QString());
    const qsizetype cr = whole.indexOf(QLatin1Char('\r'));
    if (m_firstHeading.isEmpty())
        m_firstHeading = (cr < 0 ? whole : whole.left(cr)).simplified();
    if (QByteArray* out = startLine()) {
        appendTextLine(*out, "CPRINT", m_printer.currentX, m_printer.currentY,
                       withoutLoneBreaks(cr < 0 ? whole : whole.left(cr)));
        endLine();
    }
    if (!whole.endsWith(kCrLf)) {
        // Half the text lies left of x, so the position ends half a width to the right: x 5000 and
        // width 1200 give 5600.
        m_printer.currentX += m_printer.textWidth(whole) / 2;
    } else {
        m_printer.currentX = 0;
        m_printer.currentY += m_printer.textHeight(QStringLiteral("A"));
    }
    applyPageOverflow();
}

void PrintFacade::DrawPrintLine(double x1, double y1, const QString& step, double x2, double y2,
                                std::optional<double> colour, const QString& box)
{
    const bool relative = step.compare(QLatin1String("STEP"), Qt::CaseInsensitive) == 0;
    if (QByteArray* out = startLine()) {
        appendLineLine(*out, x1, y1, relative, x2, y2, colour, box);
        endLine();
    }
    // The line's end replaces the position, so a pending text width no longer counts. With STEP
    // the end is an offset: (100, 200) and (300, 0) end at (400, 200).
    m_unmeasured.reset();
    m_printer.currentX = relative ? x1 + x2 : x2;
    m_printer.currentY = relative ? y1 + y2 : y2;
}

void PrintFacade::DrawPrintPicture(const QString& file, double x, double y, const PictureExtras& extras)
{
    m_pictureWidth = extras.width.value_or(0);
    m_pictureHeight = extras.height.value_or(0);
    writeLine(pictureLine(file, x, y, extras));
}

void PrintFacade::PrintNewPage()
{
    writeLine(QByteArrayLiteral("NEWPAGE"));
    m_unmeasured.reset();
    m_printer.currentX = 0;
    m_printer.currentY = 0;
    // Counted after writeLine, which may open the job and set the number to 1.
    ++m_pageNumber;
}

QString PrintFacade::GetPrintTarget() const
{
    return m_target.isEmpty() ? QStringLiteral("PRINTER") : m_target;
}

bool PrintFacade::PrintEndDoc()
{
    ensureOpen();
    writeLine(QByteArrayLiteral("ENDDOC"));
    PrintJob job;
    job.fieldList = QStringList{QString()};
    // The device gives the sheet as it is turned now.
    job.paperTwips = m_printer.device().paperTwips();
    // The exchanges here and below put settings back to their defaults, so they hold for one job,
    // even one that failed; m_previewTitle stays for the next.
    if (const std::optional<QSizeF> paper = std::exchange(m_paper, std::nullopt)) {
        job.paperTwips = *paper;
        job.ownPaper = true;
    }
    job.previewTitle = m_previewTitle;
    job.documentTitle = std::exchange(m_documentTitle, QString());
    const QString heading = std::exchange(m_firstHeading, QString());
    if (job.documentTitle.isEmpty())
        job.documentTitle = heading;
    job.mailAllowed = std::exchange(m_previewMail, true);
    job.bookletAllowed = std::exchange(m_previewBooklet, true);
    job.mailPreset = std::exchange(m_mailPreset, std::nullopt);
    flushPending();
    // A job outside memory that has not failed has its file open, so m_file is not null when it is
    // flushed.
    bool ok = !m_failed && (m_inMemory || m_file->flush());
    if (ok) {
        job.script = std::move(m_memory);
        m_memory = QByteArray();
        m_written = 0;
    }
    if (ok)
        (m_handler ? m_handler : JobHandler(LoadPrintScript))(job, GetPrintTarget());
    // The handler has returned by now. One that kept a copy of the job still has its text, because
    // fill detaches a shared byte array.
    job.script.fill('\0');
    closeJob();
    m_unmeasured.reset();
    m_printer.currentX = 0;
    m_printer.currentY = 0;
    return ok;
}

QString privateScriptFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString folder = QDir(base).filePath(QStringLiteral("Zeltoplan"));
    const QByteArray path = QFile::encodeName(folder);
    ::mkdir(path.constData(), 0700);
    struct stat info
    {
    };
    // mkdir's result is ignored because the folder may exist already; what lstat finds decides. It
    // must be a directory itself, not a link to one, and belong to the effective user; otherwise
    // the empty result makes OpenPrintScript fail the job.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return {};
    if ((info.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return {};
    return folder;
}

PrintFacade& printFacade()
{
    // Built before the facade and so destroyed after it, which the facade's reference to the
    // device needs. The printer found at the first call goes on measuring until the program ends.
    static const std::unique_ptr<PrinterDevice> measuring = [] {
        const QString title = QGuiApplication::applicationDisplayName();
        std::unique_ptr<PrinterDevice> device = PrinterDevice::systemPrinter(title);
        return device ? std::move(device) : PrinterDevice::pdfFile(QString(), title);
    }();
    static PrintFacade facade(*measuring);
    return facade;
}

QString jobDocumentTitle(const PrintJob& job)
{
    if (!job.documentTitle.isEmpty())
        return job.documentTitle;
    return job.previewTitle.isEmpty() ? QGuiApplication::applicationDisplayName() : job.previewTitle;
}

// fromPage and toPage carry the offered range in, and the chosen start and playRange's result out;
// a cancelled choice leaves them as they were.
bool printJobPages(const PrintJob& job, int& fromPage, int& toPage)
{
    ScriptPlayer player(job.script, job.fieldList);
    const QString title = jobDocumentTitle(job);
    const std::optional<PrintChoice> choice =
        choosePrint({.title = title,
                     .fileName = documentFileName(title, QStringLiteral(".pdf"), QStringLiteral("Print")),
                     .pageCount = player.pageCount(),
                     .fromPage = fromPage,
                     .toPage = toPage});
    if (!choice || !choice->device)
        return false;
    fromPage = choice->fromPage;
    toPage = choice->toPage;
    JoinedDevice joined(*choice->device);
    PrinterObject surface(joined);
    // Passes choice->toPage, since toPage takes playRange's result at each turn. A copy count
    // below 1 still plays once.
    for (int copy = 0; copy < std::max(1, choice->copies); ++copy)
        toPage = player.playRange(fromPage, choice->toPage, surface);
    joined.finish();
    return true;
}

} // namespace printing
