/*
 * Builds the how-to window on the shared record-book engine and hands the shown subject, question
 * and solution to the print code. The constructor adjusts controls the base has already made, then
 * calls AllowInput, where the base sets the buttons before Print is tied to the row count.
 */
#include "books/frmHowTo.h"

#include "books/BookPrints.h"
#include "books/DefNotes.h"
#include "common/FieldBinder.h"
#include "print/reports/ReportEnv.h"

#include <QComboBox>
#include <QFont>
#include <QPushButton>

namespace books {

frmHowTo::frmHowTo(QWidget* parent) : RecordBookForm(howToBook(), parent)
{
    for (const char* name : {"cboSubject", "txtHowTo", "txtSolution"}) {
        if (QWidget* box = control(QLatin1String(name)))
            box->setFont(QFont(QStringLiteral("Arial"), 9));
    }
    if (auto* view = control<QPushButton>(QStringLiteral("cmdView"))) {
        view->disconnect(this);
        view->setEnabled(false);
    }
    if (auto* print = control<QPushButton>(QStringLiteral("cmdPrint")))
        connect(print, &QPushButton::clicked, this, [this] { PrintHowTo(printing::defaultReportEnv()); });
    AllowInput();
}

void frmHowTo::AllowInput()
{
    RecordBookForm::AllowInput();
    if (QWidget* print = control(QStringLiteral("cmdPrint")))
        print->setEnabled(navigator().recordCount() > 0);
}

void frmHowTo::PrintHowTo(const printing::ReportEnv& env)
{
    const auto text = [this](const char* name) {
        return common::FieldBinder::controlValue(control(QLatin1String(name))).toString();
    };
    // The books:: prefix is needed: inside the class the bare name finds this method, which hides
    // the free function.
    books::PrintHowTo(env, {text("cboSubject"), text("txtHowTo"), text("txtSolution")});
}

} // namespace books
