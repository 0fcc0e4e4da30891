#pragma once

#include "accounts/frmEnterBill.h"
#include "books/BookForms.h"
#include "contacts/ContactForms.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "diary/DiaryOpeners.h"

// A home with every database file made and the settings a record window reads, for the tests that open every
// window of the record-form registry.
class EveryFormHomeTest : public testdb::DatabaseHomeTest
{
protected:
    void SetUp() override
    {
        DatabaseHomeTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        g.UserName = "Ann";
        g.DatabasePassword = "house-key";
        g.DateDisplay = "dd/mm/yyyy";
        g.ShortDateFormat = "dd/mm/yyyy";
        g.LongDateFormat = "dd mmm yyyy";
        makeAllDatabases(true);
    }

    // Every record window the program registers, as its start does.
    static void registerEveryForm()
    {
        books::registerBookForms();
        accounts::registerRecordForms();
        contacts::registerContactForms();
        diary::registerRecordForms();
    }
};
