#pragma once

#include "platform/Prompter.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

namespace testsupport {

enum class DialogKind { Message, Input, OpenFile, SaveFile, Folder, Colour, Font };

const char* toString(DialogKind kind);

// One dialog the code under test asked for, as it asked.
struct DialogCall
{
    DialogKind kind = DialogKind::Message;
    QString text;  // message text or input prompt
    QString title; // as resolved: the display name where the caller gave none
    dialogs::Style style;
    QString defaultText; // input box preset
    QString filter;      // file chooser, classic form
    QString folder;      // start folder of a chooser
    QString fileName;    // file chooser preset
    QColor colour;       // colour chooser preset
    QFont font;          // font chooser preset
};

// A user who only answers messages: types nothing and chooses no file, folder, colour or font. Tests derive their
// own answers to messages from it.
class MessagesOnlyUser : public dialogs::Prompter
{
public:
    dialogs::InputAnswer input(const dialogs::InputRequest&) override { return {}; }
    QString openFile(const dialogs::FileRequest&) override { return {}; }
    QString saveFile(const dialogs::FileRequest&) override { return {}; }
    QString chooseFolder(const dialogs::FolderRequest&) override { return {}; }
    QColor chooseColour(const dialogs::ColourRequest&) override { return {}; }
    std::optional<QFont> chooseFont(const dialogs::FontRequest&) override { return std::nullopt; }
};

// A user who answers every message with its safe button and chooses nothing, for its scope.
class SafeUser final : public MessagesOnlyUser
{
public:
    SafeUser() : m_scope(*this) {}
    dialogs::Answer message(const dialogs::MessageRequest& request) override
    {
        return dialogs::safeAnswer(request.style.buttons());
    }

private:
    dialogs::ScopedPrompter m_scope;
};

// Installs itself as the prompter for its scope and answers each dialog with the next scripted answer, in
// order. A dialog with no answer left, an answer of the wrong kind, or an answer the box has no button for
// fails the current test with the dialog's text and gets the safe answer (Cancel/No). Answers left unused
// when it goes out of scope fail the test too: the code did not ask what the test expected.
//
//   testsupport::ScriptedAnswers script;
//   script.answer(dialogs::Answer::Yes).type("[TITLE] desc");
class ScriptedAnswers
{
public:
    ScriptedAnswers();
    ~ScriptedAnswers();
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    // Message box: the button pressed.
    ScriptedAnswers& answer(dialogs::Answer answer);
    // Input box: the text typed before OK (may be empty).
    ScriptedAnswers& type(const QString& text);
    // Input box or any chooser: Cancel. For a message box this is the Cancel button.
    ScriptedAnswers& cancel(DialogKind kind);
    ScriptedAnswers& openFile(const QString& path);
    ScriptedAnswers& saveFile(const QString& path);
    ScriptedAnswers& folder(const QString& path);
    ScriptedAnswers& colour(const QColor& colour);
    ScriptedAnswers& font(const QFont& font);

    const std::vector<DialogCall>& calls() const { return m_calls; }
    // The text of the last message box shown; empty when none was.
    QString lastMessage() const;
    std::size_t unanswered() const { return m_script.size(); }

private:
    struct Reply
    {
        DialogKind kind;
        dialogs::Answer answer = dialogs::Answer::Cancel;
        dialogs::InputAnswer input{};
        QString path{};
        QColor colour{};
        std::optional<QFont> font{};
    };

    class Handler final : public dialogs::Prompter
    {
    public:
        explicit Handler(ScriptedAnswers& owner) : m_owner(owner) {}
        dialogs::Answer message(const dialogs::MessageRequest& request) override;
        dialogs::InputAnswer input(const dialogs::InputRequest& request) override;
        QString openFile(const dialogs::FileRequest& request) override;
        QString saveFile(const dialogs::FileRequest& request) override;
        QString chooseFolder(const dialogs::FolderRequest& request) override;
        QColor chooseColour(const dialogs::ColourRequest& request) override;
        std::optional<QFont> chooseFont(const dialogs::FontRequest& request) override;

    private:
        QString fileChooser(DialogKind kind, const dialogs::FileRequest& request);

        ScriptedAnswers& m_owner;
    };

    ScriptedAnswers& push(Reply reply);
    // Records the call and takes the next reply when it is of the call's kind; fails the test otherwise.
    std::optional<Reply> take(const DialogCall& call);

    std::deque<Reply> m_script;
    std::vector<DialogCall> m_calls;
    Handler m_handler{*this};
    dialogs::ScopedPrompter m_scope{m_handler};
};

} // namespace testsupport
