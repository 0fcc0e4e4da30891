#include "accounts/frmAdminEdit.h"
#include "accounts/frmEnterBill.h"
#include "accounts/frmIncome.h"
#include "accounts/frmInvoiceStd.h"
#include "common/RecordForms.h"

namespace accounts {

namespace {

// Shows the bill or the income window and then each window the last one's menu asked for; the ID of the row shown
// last by the first window is returned.
// The bill window paints the opener's screen picture; the income window has only its own.
void showScreenPicture(frmEnterBill& bills, const common::RecordFormContext& context)
{
    bills.setScreenPicture(context.screenPicture);
}
void showScreenPicture(frmIncome&, const common::RecordFormContext&) {}

template <typename First> qint64 runAccountsWindows(const common::RecordFormContext& context, qint64 id)
{
    qint64 shown = 0;
    AccountsSwitch next = AccountsSwitch::None;
    {
        First form(context.parent);
        showScreenPicture(form, context);
        if (id != 0)
            (void)form.navigator().moveToKey(id);
        context.runModal(form);
        shown = form.navigator().currentKey();
        next = form.switchTo();
    }
    while (next != AccountsSwitch::None) {
        if (next == AccountsSwitch::Expenses) {
            frmEnterBill bills(context.parent);
            bills.setScreenPicture(context.screenPicture);
            context.runModal(bills);
            next = bills.switchTo();
        } else {
            frmIncome income(context.parent);
            context.runModal(income);
            next = income.switchTo();
        }
    }
    return shown;
}

} // namespace

void registerRecordForms()
{
    common::RecordForms& forms = common::RecordForms::instance();
    forms.registerForm(QStringLiteral("EX"), &runAccountsWindows<frmEnterBill>);
    forms.registerForm(QStringLiteral("IN"), &runAccountsWindows<frmIncome>);
    forms.registerForm(QString::fromUtf16(common::kInvoiceForm), [](const common::RecordFormContext& context, qint64) {
        frmInvoiceStd form(context.parent);
        context.runModal(form);
        return qint64{0};
    });
    forms.registerForm(QString::fromUtf16(common::kAccountsTableEditor),
                       [](const common::RecordFormContext& context, qint64) -> qint64 {
                           ShowAccountsTableEditor(context);
                           return 0;
                       });
}

} // namespace accounts
