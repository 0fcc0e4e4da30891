/*
 * Ties section codes to the functions that open the book windows. Most openers come from one
 * template, which creates the window and passes it to a shared routine for placing, record choice
 * and modal display; four codes use openers of their own. The ID of the last record travels back
 * through the program's globals rather than through the window.
 */
#include "books/BookForms.h"

#include "books/frmBackup.h"
#include "books/frmBooks.h"
#include "books/frmGarden.h"
#include "books/frmHealth.h"
#include "books/frmHowTo.h"
#include "books/frmInventory.h"
#include "books/frmNotes.h"
#include "books/frmPasswords.h"
#include "books/frmProfile.h"
#include "books/frmRecipes.h"
#include "books/frmSport.h"
#include "books/frmVehicle.h"
#include "common/FormHelpers.h"
#include "common/RecordForms.h"
#include "data/Globals.h"

namespace books {

namespace {

// The window lives on the stack, so it is destroyed when the opener returns, after the ID has been
// fetched.
template <typename Form> qint64 openBook(const common::RecordFormContext& context, qint64 id)
{
    Form form(context.parent);
    return showBookForm(form, context, id);
}

} // namespace

void registerBookForms()
{
    common::RecordForms& forms = common::RecordForms::instance();
    forms.registerForm(QStringLiteral("K"), openBook<frmBooks>);
    forms.registerForm(QStringLiteral("V"), openBook<frmMovies>);
    forms.registerForm(QStringLiteral("U"), openBook<frmMusic>);
    forms.registerForm(QStringLiteral("W"), openPasswords);
    forms.registerForm(QStringLiteral("N"), openNotes);
    forms.registerForm(QStringLiteral("J"), openJournal);
    forms.registerForm(QStringLiteral("Y"), openBook<frmHowTo>);
    forms.registerForm(QStringLiteral("Z"), openBook<frmGarden>);
    forms.registerForm(QStringLiteral("MV"), openBook<frmVehicle>);
    forms.registerForm(QStringLiteral("I"), openBook<frmInventory>);
    forms.registerForm(QStringLiteral("F"), openBackup);
    forms.registerForm(QStringLiteral("R"), openBook<frmRecipes>);
    forms.registerForm(QStringLiteral("L"), openBook<frmProfile>);
    forms.registerForm(QStringLiteral("O"), openBook<frmHealth>);
    forms.registerForm(QStringLiteral("Q"), openBook<frmSport>);
}

qint64 showBookForm(RecordBookForm& form, const common::RecordFormContext& context, qint64 id)
{
    // Without a parent there is nothing to lay the window over, and this step is skipped.
    if (context.parent)
        common::PlaceChildForm(form, *context.parent);
    if (id == 0)
        form.AddNewRecord();
    else
        form.findRecord(id);
    context.runModal(form);
    // Has to be read after the modal run, as the user may have moved to another record meanwhile.
    return data::appGlobals().CurrentRecordID;
}

} // namespace books
