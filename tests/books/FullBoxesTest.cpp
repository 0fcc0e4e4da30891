#include "accounts/frmInvoicePayment.h"
#include "accounts/frmPayBill.h"
#include "books/EveryFormHome.h"
#include "common/FieldBinder.h"
#include "common/FormHelpers.h"
#include "common/FormRegistry.h"
#include "common/RecordForms.h"
#include "diary/frmRecord.h"
#include "support/ScriptedDialogs.h"
#include "support/UserTyping.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

// A one-line box as long as its field says so when a key typed into it, the box full, is dropped: never a text cut
// without a word ("10:30 am bei Oma" kept as "10:30 am be"), and names the box by its label. The keys go where the
// keyboard sends them: an editable list takes them itself and hands them to its line edit. Every window of the
// record-form registry and the diary editor in its three modes are walked, so a box added later is checked too.
namespace {

class FullBoxesTest : public EveryFormHomeTest
{
protected:
    // Fills each box with a field size to that size and types one more key into it as the user would.
    void checkWindow(QWidget& form, const QString& window)
    {
        SCOPED_TRACE(window.toStdString());
        for (QLineEdit* box : form.findChildren<QLineEdit*>()) {
            const int size = common::characterLimit(*box);
            if (size <= 0 || size >= 32767 || box->echoMode() != QLineEdit::Normal)
                continue;
            // As the window leaves it once the record takes typing.
            box->setEnabled(true);
            box->setReadOnly(false);
            SCOPED_TRACE(box->objectName().toStdString());
            const QString full(size, u'1');
            box->setText(full);
            box->end(false);
            QWidget* keys = box->focusProxy() ? box->focusProxy() : box;
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::OK);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
            QApplication::sendEvent(keys, &press);
            if (box->text() != full) {
                ADD_FAILURE() << "the box took the key past its size: " << box->text().toStdString();
                continue;
            }
            EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("too small for the data you tried to add")))
                << "a key dropped without a word; said: " << script.lastMessage().toStdString();
            // Said of the box by the label the user reads beside it, never by the field behind it.
            auto* list = qobject_cast<QComboBox*>(box->parentWidget());
            const QWidget* bound = list && list->lineEdit() == box ? static_cast<QWidget*>(list) : box;
            const common::FieldBinder* binder = common::FieldBinder::of(bound);
            const QString caption = binder ? binder->captionOf(bound) : common::entryCaption(*bound);
            const QString field = binder ? binder->fieldOf(bound) : QString();
            // A box its mode hides takes no key from the user.
            if (bound->isVisibleTo(&form)) {
                EXPECT_FALSE(caption.isEmpty()) << "a box without a label, bound to " << field.toStdString();
                EXPECT_TRUE(script.lastMessage().contains(u'"' + caption + u'"')) << script.lastMessage().toStdString();
            }
            if (!field.isEmpty() && field != caption) {
                EXPECT_FALSE(script.lastMessage().contains(u'\'' + field + u'\''))
                    << script.lastMessage().toStdString();
            }
            ++m_checked;
            box->clear();
        }
    }
    int m_checked = 0;
};

TEST_F(FullBoxesTest, AKeyDroppedByAFullBoxIsSaidInEveryWindow)
{
    registerEveryForm();
    const QStringList before = common::RecordForms::instance().formCodes();
    const common::FormRegistry loaded;
    testsupport::SafeUser user;
    for (const QString& code : common::RecordForms::instance().formCodes()) {
        common::RecordFormContext context;
        context.showModal = [&](QDialog& form) {
            form.show();
            checkWindow(form, code + u'/' + form.objectName());
        };
        (void)(*common::RecordForms::instance().registered(code))(context, 0);
    }
    // The payment windows the bill and invoice windows open.
    {
        accounts::frmPayBill pay;
        pay.show();
        checkWindow(pay, QStringLiteral("Pay Bill"));
        accounts::frmInvoicePayment received;
        received.show();
        checkWindow(received, QStringLiteral("Receive Payment"));
    }
    for (const char* mode : {"A", "B", "E"}) {
        diary::frmRecord& form = diary::prepareEditor(QLatin1String(mode), diary::wholeTableQuery(mode), 0);
        form.show();
        checkWindow(form, QStringLiteral("diary ") + QLatin1String(mode));
        form.close();
    }
    for (const QString& code : common::RecordForms::instance().formCodes()) {
        if (!before.contains(code))
            common::RecordForms::instance().unregisterForm(code);
    }
    EXPECT_GT(m_checked, 20);
}

} // namespace
