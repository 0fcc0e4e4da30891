#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <optional>

// Every question to the user goes through here: message boxes, input boxes and the choosers. Logic code calls
// the free functions below and never sees a widget; the programs install the widget prompter at start
// (platform/ui/Dialogs.h) and tests install scripted answers, so the same code runs without a person.
namespace dialogs {

// Values are the classic message-box codes, so a stored or logged code keeps its meaning.
enum class Buttons { OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class Icon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class DefaultButton { First = 0, Second = 256, Third = 512 };
enum class Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// Buttons, icon and default button of a message box, combined with "|":
//   dialogs::message(text, Buttons::YesNo | Icon::Question | DefaultButton::Second, title)
class Style
{
public:
    constexpr Style() = default;
    constexpr Style(Buttons buttons) : m_buttons(buttons) {}
    constexpr Style(Icon icon) : m_icon(icon) {}
    constexpr Style(DefaultButton defaultButton) : m_default(defaultButton) {}

    constexpr Buttons buttons() const { return m_buttons; }
    constexpr Icon icon() const { return m_icon; }
    constexpr DefaultButton defaultButton() const { return m_default; }
    // The combined classic code, e.g. 36 for Yes/No with the question icon.
    constexpr int value() const
    {
        return static_cast<int>(m_buttons) | static_cast<int>(m_icon) | static_cast<int>(m_default);
    }

    // A part left at its default (OK, no icon, first button) does not override the other side.
    friend constexpr Style operator|(Style a, Style b)
    {
        Style s = a;
        if (b.m_buttons != Buttons::OK)
            s.m_buttons = b.m_buttons;
        if (b.m_icon != Icon::None)
            s.m_icon = b.m_icon;
        if (b.m_default != DefaultButton::First)
            s.m_default = b.m_default;
        return s;
    }
    friend constexpr bool operator==(Style, Style) = default;

private:
    Buttons m_buttons = Buttons::OK;
    Icon m_icon = Icon::None;
    DefaultButton m_default = DefaultButton::First;
};

// Hidden friends are not found for two enums, so these make "Buttons::YesNo | Icon::Question" a Style.
constexpr Style operator|(Buttons a, Icon b)
{
    return Style(a) | Style(b);
}
constexpr Style operator|(Icon a, Buttons b)
{
    return Style(a) | Style(b);
}
constexpr Style operator|(Buttons a, DefaultButton b)
{
    return Style(a) | Style(b);
}
constexpr Style operator|(Icon a, DefaultButton b)
{
    return Style(a) | Style(b);
}
constexpr Style operator|(DefaultButton a, Buttons b)
{
    return Style(a) | Style(b);
}
constexpr Style operator|(DefaultButton a, Icon b)
{
    return Style(a) | Style(b);
}
constexpr Style operator|(Style a, Buttons b)
{
    return a | Style(b);
}
constexpr Style operator|(Style a, Icon b)
{
    return a | Style(b);
}
constexpr Style operator|(Style a, DefaultButton b)
{
    return a | Style(b);
}

// The answer given when nobody can be asked, or the box is closed without a button: the one that changes
// nothing (Cancel, else No, Abort for Abort/Retry/Ignore, OK for an OK box). Never Retry, so a retry loop ends.
Answer safeAnswer(Buttons buttons);
// True when the box shows a button that gives this answer.
bool offers(Buttons buttons, Answer answer);

// Every field has "{}" so a caller can name only what it sets: openFile({.title = t, .filter = f}).
struct MessageRequest
{
    QString text{}; // line breaks as "\n" or "\r\n"
    Style style{};
    QString title{}; // empty: the application's display name
    // The question comes up by itself, not in answer to what the user just did: keys typed for another box as it
    // comes up (a search being typed) are not taken for its answer.
    bool unbidden = false;
};

// One line of a list question; a line with a box is ticked or left by the user.
struct ListItem
{
    QString text{};
    bool checkable = false;
    bool checked = false;
};

// A question over a list that may be long (thousands of records): the text above it, the list, which scrolls, and
// below it what the buttons do, the buttons always in view.
struct ListRequest
{
    QString text{};
    QList<ListItem> items{};
    QString after{};
    Style style{};
    QString title{}; // empty: the application's display name
};

struct ListAnswer
{
    Answer answer = Answer::Cancel;
    QList<bool> checked{}; // of every item, as the user left its box; unboxed items false
};

// The whole question as one text: the list's lines indented below the text, a box as "[x] " or "[ ] ".
QString listAsText(const ListRequest& request);

struct InputRequest
{
    QString prompt{};
    QString title{}; // empty: the application's display name
    QString defaultText{};
};

struct InputAnswer
{
    QString text{}; // always empty when cancelled, as the classic input box returns
    bool cancelled = false;
};

struct FileRequest
{
    QString title{}; // empty: the chooser's own
    // Classic filter: "Pictures(*.bmp;*.jpg)|*.bmp;*.jpg|All Files (*.*)|*.*"; empty shows every file.
    QString filter{};
    QString folder{};   // start folder; empty: the chooser's own choice
    QString fileName{}; // preset name or path
};

struct FolderRequest
{
    QString title{};
    QString folder{};
};

struct ColourRequest
{
    QColor initial{};
    QString title{};
};

struct FontRequest
{
    QFont initial{};
    QString title{};
};

// What the programs use to ask the user. The widget implementation lives in platform/ui; tests install
// scripted answers. Message and input titles arrive resolved (never empty); an empty chooser title leaves
// the chooser's own ("Open", "Save As").
class Prompter
{
public:
    virtual ~Prompter() = default;

    virtual Answer message(const MessageRequest& request) = 0;
    // By default asked as one message holding the whole list (listAsText), every box left as it was given.
    virtual ListAnswer list(const ListRequest& request);
    virtual InputAnswer input(const InputRequest& request) = 0;
    // Chosen path, or empty when cancelled.
    virtual QString openFile(const FileRequest& request) = 0;
    virtual QString saveFile(const FileRequest& request) = 0;
    virtual QString chooseFolder(const FolderRequest& request) = 0;
    // Invalid colour when cancelled.
    virtual QColor chooseColour(const ColourRequest& request) = 0;
    virtual std::optional<QFont> chooseFont(const FontRequest& request) = 0;
};

// The installed prompter; when none is installed, one that asks nobody, logs the question and gives the
// safe answer (a program without a screen must not hang or guess "Yes").
Prompter& prompter();
// Installs a prompter (nullptr: back to the one that asks nobody); returns the one it replaces. The caller
// keeps ownership and must restore the previous one before destroying its own.
Prompter* setPrompter(Prompter* prompter);

// Installs a prompter for a scope and puts back the previous one.
class ScopedPrompter
{
public:
    explicit ScopedPrompter(Prompter& prompter) : m_previous(setPrompter(&prompter)) {}
    ~ScopedPrompter() { setPrompter(m_previous); }
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;

private:
    Prompter* m_previous;
};

// The title a box shows for a requested one: empty means the application's display name.
QString resolveTitle(const QString& title);

// The calls the programs make; each asks the installed prompter. message and input put the application's
// display name in place of an empty title, as the classic boxes do.
Answer message(const QString& text, Style style = Buttons::OK, const QString& title = {});
// A question that comes up by itself (MessageRequest::unbidden).
Answer unbiddenMessage(const QString& text, Style style = Buttons::OK, const QString& title = {});
InputAnswer input(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
ListAnswer list(const ListRequest& request);
QString openFile(const FileRequest& request);
QString saveFile(const FileRequest& request);
QString chooseFolder(const FolderRequest& request);
QColor chooseColour(const ColourRequest& request);
std::optional<QFont> chooseFont(const FontRequest& request);

} // namespace dialogs
