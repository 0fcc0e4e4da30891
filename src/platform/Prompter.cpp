#include "platform/Prompter.h"

#include "platform/TerminateWatch.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <atomic>

namespace dialogs {

namespace {

Q_LOGGING_CATEGORY(lcPrompter, "zelto.dialogs")

// Used when no program installed a real prompter: a tool without a screen, or a test that forgot to script.
class Unattended final : public Prompter
{
public:
    Answer message(const MessageRequest& request) override
    {
        const Answer answer = safeAnswer(request.style.buttons());
        qCWarning(lcPrompter) << "nobody to ask:" << request.title << request.text << "->" << static_cast<int>(answer);
        return answer;
    }
    InputAnswer input(const InputRequest& request) override
    {
        qCWarning(lcPrompter) << "nobody to ask:" << request.title << request.prompt << "-> cancelled";
        return {QString(), true};
    }
    QString openFile(const FileRequest& request) override { return declined(request.title); }
    QString saveFile(const FileRequest& request) override { return declined(request.title); }
    QString chooseFolder(const FolderRequest& request) override { return declined(request.title); }
    QColor chooseColour(const ColourRequest& request) override
    {
        // Called for its log line alone; the empty path it returns has no use here.
        declined(request.title);
        return {};
    }
    // QFont has no invalid value that could mean cancelled, as QColor has, so the optional carries
    // it.
    std::optional<QFont> chooseFont(const FontRequest& request) override
    {
        declined(request.title);
        return std::nullopt;
    }

private:
    static QString declined(const QString& title)
    {
        qCWarning(lcPrompter) << "nobody to choose:" << title << "-> cancelled";
        return {};
    }
};

Unattended& unattended()
{
    // Made at the first question, which C++ keeps to a single construction even when two threads
    // ask at once.
    static Unattended instance;
    return instance;
}

// The one hook of the process; atomic because a worker may ask while the UI thread installs.
std::atomic<Prompter*>& installed()
{
    static std::atomic<Prompter*> current{nullptr};
    return current;
}

} // namespace

Answer safeAnswer(Buttons buttons)
{
    // Without a default label the compiler can warn when a new Buttons value is not handled; the
    // return below serves a number cast from outside the enum.
    switch (buttons) {
    case Buttons::OK:
        return Answer::OK;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::OKCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
        return Answer::Cancel;
    }
    return Answer::Cancel;
}

bool offers(Buttons buttons, Answer answer)
{
    switch (buttons) {
    case Buttons::OK:
        return answer == Answer::OK;
    case Buttons::OKCancel:
        return answer == Answer::OK || answer == Answer::Cancel;
    case Buttons::AbortRetryIgnore:
        return answer == Answer::Abort || answer == Answer::Retry || answer == Answer::Ignore;
    case Buttons::YesNoCancel:
        return answer == Answer::Yes || answer == Answer::No || answer == Answer::Cancel;
    case Buttons::YesNo:
        return answer == Answer::Yes || answer == Answer::No;
    case Buttons::RetryCancel:
        return answer == Answer::Retry || answer == Answer::Cancel;
    }
    return false;
}

Prompter& prompter()
{
    // Loaded once, so the null test and the use see the same prompter even when another thread
    // swaps it in between. The atomic guards only the pointer: a prompter must outlive the calls
    // still running in it.
    Prompter* const current = installed().load();
    return current ? *current : unattended();
}

Prompter* setPrompter(Prompter* prompter)
{
    // Swapped in one step, so the caller gets exactly the prompter it replaced. Nested installs
    // must be undone in reverse order, or an outer one is put back too early.
    return installed().exchange(prompter);
}

QString resolveTitle(const QString& title)
{
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

Answer message(const QString& text, Style style, const QString& title)
{
    // A program told to stop (a logout) asks nothing more: the answer is the one that changes nothing.
    if (platform::TerminateWatch::stopping())
        return safeAnswer(style.buttons());
    return prompter().message({text, style, resolveTitle(title)});
}

// For the text "Delete?", a ticked item "A", an item "B" without a box and the closing text
// "Sure?", the result is "Delete?", a blank line, "[x] A" and "B" each indented by four blanks, a
// blank line, and "Sure?".
QString listAsText(const ListRequest& request)
{
    QString text = request.text + u'\n';
    for (const ListItem& item : request.items)
        text += QStringLiteral("\n    ") +
                (item.checkable ? (item.checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) : QString()) +
                item.text;
    if (!request.after.isEmpty())
        text += QStringLiteral("\n\n") + request.after;
    return text;
}

ListAnswer Prompter::list(const ListRequest& request)
{
    // The call is virtual, so a prompter that implements only message() answers lists too.
    ListAnswer answer{message({listAsText(request), request.style, request.title}), {}};
    // One entry for each item in the items' order, so a caller can use the same index in both
    // lists; an item without a box gives false even if its checked flag is set.
    for (const ListItem& item : request.items)
        answer.checked << (item.checkable && item.checked);
    return answer;
}

ListAnswer list(const ListRequest& request)
{
    ListRequest resolved = request;
    resolved.title = resolveTitle(request.title);
    if (platform::TerminateWatch::stopping()) {
        // The same ticks as Prompter::list gives, so callers find an entry for each item here too.
        ListAnswer answer{safeAnswer(request.style.buttons()), {}};
        for (const ListItem& item : request.items)
            answer.checked << (item.checkable && item.checked);
        return answer;
    }
    return prompter().list(resolved);
}

Answer unbiddenMessage(const QString& text, Style style, const QString& title)
{
    if (platform::TerminateWatch::stopping())
        return safeAnswer(style.buttons());
    // The last value sets unbidden; otherwise this is the same request as message() makes.
    return prompter().message({text, style, resolveTitle(title), true});
}

InputAnswer input(const QString& prompt, const QString& title, const QString& defaultText)
{
    if (platform::TerminateWatch::stopping())
        return {{}, true};
    InputAnswer answer = prompter().input({prompt, resolveTitle(title), defaultText});
    // A prompter may hand back what was typed along with the cancel; clearing it here keeps the
    // text empty on cancel whichever prompter is installed.
    if (answer.cancelled)
        answer.text.clear();
    return answer;
}

QString openFile(const FileRequest& request)
{
    // An empty title is not resolved here, as it stands for the chooser's own.
    return prompter().openFile(request);
}

QString saveFile(const FileRequest& request)
{
    return prompter().saveFile(request);
}

QString chooseFolder(const FolderRequest& request)
{
    return prompter().chooseFolder(request);
}

QColor chooseColour(const ColourRequest& request)
{
    return prompter().chooseColour(request);
}

std::optional<QFont> chooseFont(const FontRequest& request)
{
    return prompter().chooseFont(request);
}

} // namespace dialogs
