#include "books/EveryFormHome.h"
#include "books/RecordBookForm.h"
#include "common/FormRegistry.h"
#include "common/KeptAtStop.h"
#include "common/PictureSetPanel.h"
#include "common/PictureSets.h"
#include "common/RecordForms.h"
#include "contacts/frmContacts.h"
#include "dbsupport/DbFiles.h"
#include "platform/TerminateWatch.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

// A caption or sort number typed into a record's picture slots while the record has no picture set yet is kept: a set
// is made for it, in every window of the record-form registry that has picture sets, whether the window is closed by
// the user or by a logout. A window whose slots take no typing without a set has its number boxes closed as well.
namespace {

enum class End { Close, Logout };

struct Typed
{
    QString window;
    QString table;
    QString keyField;
    data::DatabaseFile file{};
    qint64 record = 0;
    bool caption = false; // a caption was typed too
};

class PictureNumbersTest : public EveryFormHomeTest
{
protected:
    // Opens every registered window with picture sets on a record without a set, types a number and a caption into
    // the second slot and ends the window; the windows typed into, and those whose slots took no typing.
    static std::pair<QList<Typed>, QStringList> typeIntoEveryWindow(End end)
    {
        testsupport::SafeUser user;
        registerEveryForm();
        const QStringList before = common::RecordForms::instance().formCodes();
        QList<Typed> typed;
        QStringList closed;
        {
            const common::FormRegistry loaded;
            for (const QString& code : common::RecordForms::instance().formCodes()) {
                SCOPED_TRACE(code.toStdString());
                common::RecordFormContext context;
                context.showModal = [&](QDialog& form) {
                    const QList<books::PictureSetPanel*> panels = form.findChildren<books::PictureSetPanel*>();
                    if (panels.isEmpty())
                        return;
                    books::PictureSetPanel& sets = *panels.first();
                    form.resize(1100, 760);
                    form.show();
                    if (auto* book = qobject_cast<books::RecordBookForm*>(&form); book && !book->navigator().hasRow())
                        book->AddNewRecord();
                    if (auto* contacts = qobject_cast<contacts::frmContacts*>(&form);
                        contacts && !contacts->navigator().hasRow())
                        contacts->AddNewRecord();
                    auto* number = form.findChild<QLineEdit*>(QStringLiteral("txtPicNum(1)"));
                    auto* caption = form.findChild<QPlainTextEdit*>(QStringLiteral("txtCaption(1)"));
                    ASSERT_NE(number, nullptr);
                    // Slots on a page of tabs are typed into once the user has shown that page.
                    for (QWidget* w = number; w; w = w->parentWidget()) {
                        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget()
                                                                                     : nullptr);
                            tabs && tabs->indexOf(w) >= 0)
                            tabs->setCurrentWidget(w);
                    }
                    ASSERT_GT(sets.recordId(), 0) << "no record to type into";
                    const QString where = code + u'/' + form.objectName();
                    // A window whose New makes the record's first set (the golfer's) never shows a record without.
                    if (sets.hasSets()) {
                        closed << where;
                        form.close();
                        return;
                    }
                    if (!number->isEnabled()) {
                        // The slots take no typing until a set is added.
                        if (caption) {
                            EXPECT_FALSE(caption->isEnabled()) << where.toStdString();
                        }
                        closed << where;
                        form.close();
                        return;
                    }
                    number->setFocus();
                    number->selectAll();
                    QTest::keyClicks(number, QStringLiteral("3"));
                    const bool withCaption = caption && caption->isEnabled();
                    if (withCaption) {
                        caption->setFocus();
                        QTest::keyClicks(caption, QStringLiteral("Oma im Garten"));
                    }
                    EXPECT_EQ(number->text(), QStringLiteral("3")) << where.toStdString();
                    const auto table = common::pictureSetTable(sets.sectionCode());
                    ASSERT_TRUE(table.has_value());
                    typed.append({where, QLatin1String(table->table), QLatin1String(table->keyField), table->file,
                                  sets.recordId(), withCaption});
                    EXPECT_TRUE(form.close() || end == End::Logout) << where.toStdString();
                    if (form.isVisible())
                        form.done(QDialog::Accepted);
                    QApplication::processEvents();
                };
                (void)(*common::RecordForms::instance().registered(code))(context, 0);
            }
        }
        for (const QString& code : common::RecordForms::instance().formCodes()) {
            if (!before.contains(code))
                common::RecordForms::instance().unregisterForm(code);
        }
        return {typed, closed};
    }

    static void expectKept(const QList<Typed>& typed, const QStringList& closed)
    {
        for (const Typed& t : typed) {
            SCOPED_TRACE(t.window.toStdString());
            const QList<QVariantMap> sets =
                testdb::rows(data::appGlobals().databasePath(t.file),
                             QStringLiteral("SELECT * FROM [%1] WHERE [%2]=?").arg(t.table, t.keyField), {t.record},
                             data::databaseFileSpec(t.file).connect);
            ASSERT_EQ(sets.size(), 1) << "one set made for what was typed";
            EXPECT_EQ(sets.first().value(QStringLiteral("PIC2SORTNUM")).toDouble(), 3.0);
            if (t.caption) {
                EXPECT_EQ(sets.first().value(common::pictureCaptionField(2).toUpper()).toString(), "Oma im Garten");
            }
        }
        // The windows whose slots are open before a set exists were typed into.
        for (const char* code : {"P/", "O/", "Z/"}) {
            EXPECT_TRUE(
                std::ranges::any_of(typed, [&](const Typed& t) { return t.window.startsWith(QLatin1String(code)); }))
                << code << " not typed into";
        }
        // Every window with picture sets was reached, one way or the other.
        QStringList reached = closed;
        for (const Typed& t : typed)
            reached << t.window;
        for (const char* code : {"P/", "L/", "O/", "Q/", "MV/", "Z/"}) {
            EXPECT_TRUE(
                std::ranges::any_of(reached, [&](const QString& w) { return w.startsWith(QLatin1String(code)); }))
                << code << " not among " << reached.join(u' ').toStdString();
        }
    }
};

TEST_F(PictureNumbersTest, ANumberTypedBeforeTheRecordHasASetIsKeptInEveryWindow)
{
    const auto [typed, closed] = typeIntoEveryWindow(End::Close);
    EXPECT_FALSE(typed.isEmpty());
    expectKept(typed, closed);
}

TEST_F(PictureNumbersTest, ANumberTypedBeforeTheRecordHasASetIsKeptAtALogout)
{
    platform::TerminateWatch::setGraces(600000, 600000);
    const platform::TerminateWatch watch;
    ::raise(SIGTERM);
    while (!platform::TerminateWatch::stopping())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    const auto [typed, closed] = typeIntoEveryWindow(End::Logout);
    EXPECT_FALSE(typed.isEmpty());
    expectKept(typed, closed);
}

} // namespace
