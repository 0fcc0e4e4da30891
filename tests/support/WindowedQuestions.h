#pragma once

#include "platform/Prompter.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

namespace testsupport {

// A question that comes up as a window of its own, as on a desktop: it takes the activation from the window below
// while it is open, and when it closes the window system hands the activation back with the next events, after the
// code that asked has gone on.
inline void questionWindow(const QString& title = {})
{
    const QPointer<QWidget> below = QApplication::activeWindow();
    QDialog box;
    box.setModal(true);
    box.setWindowTitle(title);
    box.show();
    box.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&box)) << "the question took the activation";
    box.close();
    if (below)
        below->activateWindow();
}

// Message boxes shown by questionWindow, each answered with the next scripted answer (the safe one when none is
// left, which fails the test). For the order of focus and mouse events around a question; ScriptedAnswers for all
// else.
class WindowedQuestions final : public MessagesOnlyUser
{
public:
    WindowedQuestions() : m_scope(*this) {}
    WindowedQuestions& answer(dialogs::Answer a)
    {
        m_answers.push_back(a);
        return *this;
    }
    const QStringList& asked() const { return m_asked; }

    dialogs::Answer message(const dialogs::MessageRequest& request) override
    {
        m_asked << request.text;
        questionWindow(request.title);
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << request.text.toStdString();
            return dialogs::safeAnswer(request.style.buttons());
        }
        const dialogs::Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }

private:
    std::deque<dialogs::Answer> m_answers;
    QStringList m_asked;
    dialogs::ScopedPrompter m_scope;
};

} // namespace testsupport
