#include "accounts/frmEnterBill.h"
#include "books/BookForms.h"
#include "books/EveryFormHome.h"
#include "common/FormHelpers.h"
#include "common/FormRegistry.h"
#include "common/RecordForms.h"
#include "contacts/ContactForms.h"
#include "data/Globals.h"
#include "diary/DiaryOpeners.h"
#include "platform/Prompter.h"
#include "support/ScriptedDialogs.h"
#include "support/WindowedQuestions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

// Every amount box that selects its amount on the first click does so also when a question comes up as the focus
// leaves the box before it (a name not in the contact book, in the bill, income and invoice windows): the question
// takes the window's activation between the click and the box's focus, and the focus comes back after the click.
// What is typed then replaces the amount shown. The boxes are found in every window of the record-form registry
// after New, so a window added later is covered without a change here.
namespace {

// Raises a question window once, as the focus leaves the box it watches.
class QuestionOnLeaving final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && !m_asked) {
            m_asked = true;
            testsupport::questionWindow();
        }
        return QObject::eventFilter(watched, event);
    }

public:
    bool asked() const { return m_asked; }

private:
    bool m_asked = false;
};

bool usable(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

class AmountAfterQuestionTest : public EveryFormHomeTest
{
};

TEST_F(AmountAfterQuestionTest, WhatIsTypedReplacesTheAmountAfterAQuestionCameBetweenTheClickAndTheFocus)
{
    registerEveryForm();
    const common::FormRegistry loaded;
    testsupport::SafeUser user;
    QStringList tried;
    for (const QString& code : common::RecordForms::instance().formCodes()) {
        SCOPED_TRACE(code.toStdString());
        common::RecordFormContext context;
        context.showModal = [&](QDialog& form) {
            form.show();
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            if (auto* newButton = form.findChild<QAbstractButton*>(QStringLiteral("cmdNew"));
                newButton && newButton->isEnabled())
                newButton->click();
            const QList<QLineEdit*> lines = form.findChildren<QLineEdit*>();
            for (QLineEdit* box : lines) {
                if (!common::selectsWholeOnFocus(*box) || !usable(box) || box->isReadOnly())
                    continue;
                const auto before = std::find_if(lines.cbegin(), lines.cend(), [box](const QLineEdit* other) {
                    return other != box && usable(other) && !common::selectsWholeOnFocus(*other);
                });
                ASSERT_NE(before, lines.cend()) << "a box to come from";
                SCOPED_TRACE(box->objectName().toStdString());
                tried << code + u'/' + box->objectName();
                box->setText(QStringLiteral("0.00"));
                (*before)->setFocus(Qt::MouseFocusReason);
                // The widget that holds the focus: a combo box's own, for the text box inside it.
                QWidget* from = QApplication::focusWidget();
                ASSERT_TRUE(from && from != box);
                QuestionOnLeaving question;
                from->installEventFilter(&question);
                QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
                from->removeEventFilter(&question);
                EXPECT_TRUE(question.asked())
                    << "a question came up as the focus left " << from->objectName().toStdString();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
                ASSERT_EQ(QApplication::focusWidget(), box);
                QTest::keyClicks(box, QStringLiteral("100"));
                EXPECT_EQ(box->text(), QStringLiteral("100"));
            }
            form.close();
        };
        (void)(*common::RecordForms::instance().registered(code))(context, 0);
    }
    // The windows that ask on leaving a name box before an amount were among them.
    for (const char* box : {"EX/txtAmount", "IN/txtAmount"})
        EXPECT_TRUE(tried.contains(QLatin1String(box))) << box << " not among " << tried.join(u' ').toStdString();
    EXPECT_TRUE(std::any_of(tried.cbegin(), tried.cend(), [](const QString& t) { return t.startsWith("Invoice/"); }))
        << tried.join(u' ').toStdString();
}

} // namespace
