/*
 * Answers the program's dialogs from a queue of replies the test wrote beforehand. Each Handler
 * method turns a request into a DialogCall and hands it to take(), which records it and pops the
 * front reply, so replies must be queued in the order the dialogs come. A missing, mismatched or
 * left-over reply fails the test. The handler still returns a fallback in the first two cases, so
 * the code under test can run on to its end.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

std::string describe(const DialogCall& call)
{
    return std::string(toString(call.kind)) + " \"" + call.text.toStdString() + "\" titled \"" +
           call.title.toStdString() + "\"";
}

} // namespace

const char* toString(DialogKind kind)
{
    // With no default case, a compiler can warn when a new kind has no words here.
    switch (kind) {
    case DialogKind::Message:
        return "message box";
    case DialogKind::Input:
        return "input box";
    case DialogKind::OpenFile:
        return "open-file chooser";
    case DialogKind::SaveFile:
        return "save-file chooser";
    case DialogKind::Folder:
        return "folder chooser";
    case DialogKind::Colour:
        return "colour chooser";
    case DialogKind::Font:
        return "font chooser";
    }
    return "dialog";
}

ScriptedAnswers::ScriptedAnswers() = default;

ScriptedAnswers::~ScriptedAnswers()
{
    // A dialog that never came is a failure too. ADD_FAILURE records it without returning, so it
    // can be used in a destructor.
    if (!m_script.empty())
        ADD_FAILURE() << m_script.size() << " scripted dialog answer(s) never asked for; the next was for a "
                      << toString(m_script.front().kind);
}

// Returning the object lets a test write its script as one chain, in the order the dialogs will
// come.
ScriptedAnswers& ScriptedAnswers::push(Reply reply)
{
    m_script.push_back(std::move(reply));
    return *this;
}

ScriptedAnswers& ScriptedAnswers::answer(dialogs::Answer answer)
{
    // Only the field for this kind is filled; take() compares kinds before a handler reads the
    // reply.
    Reply r{DialogKind::Message};
    r.answer = answer;
    return push(std::move(r));
}

ScriptedAnswers& ScriptedAnswers::type(const QString& text)
{
    Reply r{DialogKind::Input};
    r.input = {text, false};
    return push(std::move(r));
}

// One reply fits each kind: a message box reads the Cancel answer, an input box the true flag, and
// the choosers read a path, colour or font left at its default. A message box must still offer
// Cancel, as message() checks.
ScriptedAnswers& ScriptedAnswers::cancel(DialogKind kind)
{
    Reply r{kind};
    r.answer = dialogs::Answer::Cancel;
    r.input = {QString(), true};
    return push(std::move(r));
}

ScriptedAnswers& ScriptedAnswers::openFile(const QString& path)
{
    Reply r{DialogKind::OpenFile};
    r.path = path;
    return push(std::move(r));
}

ScriptedAnswers& ScriptedAnswers::saveFile(const QString& path)
{
    Reply r{DialogKind::SaveFile};
    r.path = path;
    return push(std::move(r));
}

ScriptedAnswers& ScriptedAnswers::folder(const QString& path)
{
    Reply r{DialogKind::Folder};
    r.path = path;
    return push(std::move(r));
}

ScriptedAnswers& ScriptedAnswers::colour(const QColor& colour)
{
    Reply r{DialogKind::Colour};
    r.colour = colour;
    return push(std::move(r));
}

ScriptedAnswers& ScriptedAnswers::font(const QFont& font)
{
    Reply r{DialogKind::Font};
    r.font = font;
    return push(std::move(r));
}

// Searches from the newest call back, since other dialogs may have followed the message. An empty
// result can also mean that no message box came.
QString ScriptedAnswers::lastMessage() const
{
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
        if (it->kind == DialogKind::Message)
            return it->text;
    }
    return {};
}

std::optional<ScriptedAnswers::Reply> ScriptedAnswers::take(const DialogCall& call)
{
    // Recorded before the checks, so an unexpected dialog is among the calls as well.
    m_calls.push_back(call);
    if (m_script.empty()) {
        ADD_FAILURE() << "unexpected " << describe(call);
        return std::nullopt;
    }
    // The reply is used up even when its kind is wrong. With an input and a message reply queued
    // and a single message box shown, the input reply is dropped as a mismatch, and the destructor
    // then reports the message reply as never asked for.
    Reply reply = std::move(m_script.front());
    m_script.pop_front();
    if (reply.kind != call.kind) {
        ADD_FAILURE() << "an answer for a " << toString(reply.kind) << " was scripted, but came the " << describe(call);
        return std::nullopt;
    }
    return reply;
}

dialogs::Answer ScriptedAnswers::Handler::message(const dialogs::MessageRequest& request)
{
    DialogCall call;
    call.kind = DialogKind::Message;
    call.text = request.text;
    call.title = request.title;
    call.style = request.style;
    // Worked out from the buttons on offer, as both failure paths below return it.
    const dialogs::Answer safe = dialogs::safeAnswer(request.style.buttons());
    const auto reply = m_owner.take(call);
    if (!reply)
        return safe;
    // A user could not press a button the box lacks, so such a reply fails the test instead of
    // reaching the caller.
    if (!dialogs::offers(request.style.buttons(), reply->answer)) {
        ADD_FAILURE() << "scripted answer " << static_cast<int>(reply->answer) << " is not a button of the "
                      << describe(call) << " (buttons " << static_cast<int>(request.style.buttons()) << ")";
        return safe;
    }
    return reply->answer;
}

dialogs::InputAnswer ScriptedAnswers::Handler::input(const dialogs::InputRequest& request)
{
    DialogCall call;
    call.kind = DialogKind::Input;
    call.text = request.prompt;
    call.title = request.title;
    call.defaultText = request.defaultText;
    const auto reply = m_owner.take(call);
    // Without a reply the box counts as cancelled, with the same values cancel() sets.
    return reply ? reply->input : dialogs::InputAnswer{QString(), true};
}

QString ScriptedAnswers::Handler::openFile(const dialogs::FileRequest& request)
{
    return fileChooser(DialogKind::OpenFile, request);
}

QString ScriptedAnswers::Handler::saveFile(const dialogs::FileRequest& request)
{
    return fileChooser(DialogKind::SaveFile, request);
}

// The two file choosers differ only in their kind. An empty path stands for no choice, whether
// from cancel() or from a failed take().
QString ScriptedAnswers::Handler::fileChooser(DialogKind kind, const dialogs::FileRequest& request)
{
    DialogCall call;
    call.kind = kind;
    call.title = request.title;
    call.filter = request.filter;
    call.folder = request.folder;
    call.fileName = request.fileName;
    const auto reply = m_owner.take(call);
    return reply ? reply->path : QString();
}

QString ScriptedAnswers::Handler::chooseFolder(const dialogs::FolderRequest& request)
{
    DialogCall call;
    call.kind = DialogKind::Folder;
    call.title = request.title;
    call.folder = request.folder;
    const auto reply = m_owner.take(call);
    return reply ? reply->path : QString();
}

QColor ScriptedAnswers::Handler::chooseColour(const dialogs::ColourRequest& request)
{
    DialogCall call;
    call.kind = DialogKind::Colour;
    call.title = request.title;
    call.colour = request.initial;
    const auto reply = m_owner.take(call);
    // A default QColor is invalid, which keeps "nothing chosen" apart from black.
    return reply ? reply->colour : QColor();
}

std::optional<QFont> ScriptedAnswers::Handler::chooseFont(const dialogs::FontRequest& request)
{
    DialogCall call;
    call.kind = DialogKind::Font;
    call.title = request.title;
    call.font = request.initial;
    const auto reply = m_owner.take(call);
    // A default QFont is a usable font, so only nullopt can say that none was chosen.
    return reply ? reply->font : std::nullopt;
}

} // namespace testsupport
