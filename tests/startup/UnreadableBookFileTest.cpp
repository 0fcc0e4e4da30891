#include "StartupFixture.h"
#include "books/BookForms.h"
#include "common/FormRegistry.h"
#include "common/RecordForms.h"
#include "contacts/ContactForms.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "diary/DiaryOpeners.h"
#include "mainwindow/SubjectViews.h"
#include "platform/Prompter.h"
#include "support/ScriptedDialogs.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Answers every question with its safe answer (No, OK) and keeps what was said.
class SafeAnswers final : public testsupport::MessagesOnlyUser
{
public:
    dialogs::Answer message(const dialogs::MessageRequest& request) override
    {
        said << request.text;
        switch (request.style.buttons()) {
        case dialogs::Buttons::OK:
            return dialogs::Answer::OK;
        case dialogs::Buttons::YesNo:
        case dialogs::Buttons::YesNoCancel:
            return dialogs::Answer::No;
        default:
            return dialogs::Answer::Cancel;
        }
    }

    QStringList said;
};

class UnreadableBookFile : public startuptest::StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        books::registerBookForms();
        contacts::registerContactForms();
        diary::registerRecordForms();
        for (int i = 0; i < data::DatabaseFileCount; ++i)
            makeDatabase(static_cast<data::DatabaseFile>(i));
    }

    // The file of the book under `code`, from the main window's own list of books.
    static std::optional<data::DatabaseFile> fileOf(const QString& code)
    {
        for (const mainwindow::SubjectView& view : mainwindow::subjectViews()) {
            if (view.code == code)
                return view.file;
        }
        return std::nullopt;
    }

    // Every page but the first (the file's header) overwritten: the file opens, its rows cannot be read.
    static void damagePages(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        ASSERT_GT(size, 4096);
        ASSERT_TRUE(file.seek(4096));
        ASSERT_EQ(file.write(QByteArray(size - 4096, '\xee')), size - 4096);
    }

    // Opens the book's window as a record (`id` 1) or a new record (`id` 0) and returns what it said.
    static QStringList open(const QString& code, qint64 id)
    {
        SafeAnswers answers;
        const dialogs::ScopedPrompter scoped(answers);
        const common::RecordFormOpener* opener = common::RecordForms::instance().opener(code);
        EXPECT_NE(opener, nullptr);
        if (!opener)
            return {};
        common::RecordFormContext context;
        context.showModal = [](QDialog&) {};
        (void)(*opener)(context, id);
        return answers.said;
    }

    common::FormRegistry registry;
};

// Every record window of the registry, opened on a record or a new one without the main window's list, says
// where its file was set aside or that it is damaged, and never that its record source is not open.
TEST_F(UnreadableBookFile, EveryRecordWindowSaysItsFileIsSetAsideOrDamaged)
{
    for (const common::RecordFormRow& row : common::RecordForms::rows()) {
        const std::optional<data::DatabaseFile> file = fileOf(row.code);
        ASSERT_TRUE(file.has_value()) << row.code.toStdString();
        data::appGlobals().EditMode = row.editMode;
        data::appGlobals().SectionCode = row.code;
        const QString path = data::appGlobals().databasePath(*file);
        const QString kept = path + QStringLiteral(".kept");
        QFile::remove(kept);
        ASSERT_TRUE(QFile::copy(path, kept));
        for (const bool setAside : {true, false}) {
            // A password file is sealed whole: damage inside it cannot be told from another key.
            if (!setAside && data::databaseFileSpec(*file).isProtected())
                continue;
            QString expected;
            QString asidePath;
            if (setAside) {
                const dao::Result<QString> aside = dao::Engine::instance().setAside(path);
                ASSERT_TRUE(aside.ok());
                asidePath = *aside;
                expected = QStringLiteral("set aside as ") + *aside + u'.';
            } else {
                damagePages(path);
                expected = QStringLiteral("is damaged");
            }
            for (const qint64 id : {0, 1}) {
                SCOPED_TRACE(row.code.toStdString() + (setAside ? " set aside" : " damaged inside") +
                             (id == 0 ? ", New" : ", Edit"));
                const QStringList said = open(row.code, id);
                // Told once, however many parts of the window read the file.
                const QRegularExpression told(QStringLiteral("^The [^\\n]*") + QRegularExpression::escape(expected));
                EXPECT_EQ(said.filter(told).size(), 1) << said.join(u'|').toStdString();
                EXPECT_TRUE(said.filter(QStringLiteral("not open")).isEmpty()) << said.join(u'|').toStdString();
            }
            if (setAside) {
                // Nothing was made in its place behind the user's back.
                EXPECT_FALSE(QFile::exists(path));
                ASSERT_TRUE(QFile::remove(asidePath));
            }
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(kept, path));
        }
    }
}

// Every record window of the registry, its file moved to another disk and linked back, says the file is a link
// and how to name the file itself, once, and never that it is not a database or that its source is not open.
TEST_F(UnreadableBookFile, EveryRecordWindowSaysItsFileIsALink)
{
    ASSERT_TRUE(QDir(home()).mkdir(QStringLiteral("otherdisk")));
    for (const common::RecordFormRow& row : common::RecordForms::rows()) {
        const std::optional<data::DatabaseFile> file = fileOf(row.code);
        ASSERT_TRUE(file.has_value()) << row.code.toStdString();
        data::appGlobals().EditMode = row.editMode;
        data::appGlobals().SectionCode = row.code;
        const QString path = data::appGlobals().databasePath(*file);
        const QString moved = homeFile(QStringLiteral("otherdisk/") + QFileInfo(path).fileName());
        if (!QFileInfo(path).isSymLink()) {
            ASSERT_TRUE(QFile::rename(path, moved));
            ASSERT_TRUE(QFile::link(moved, path));
        }
        for (const qint64 id : {0, 1}) {
            SCOPED_TRACE(row.code.toStdString() + (id == 0 ? " New" : " Edit"));
            const QStringList said = open(row.code, id);
            // Told once; a save that then fails says so in its own words after it.
            const QRegularExpression told(QStringLiteral("^The file '[^'\\n]*' is a link to '") +
                                          QRegularExpression::escape(moved) + u'\'');
            EXPECT_EQ(said.filter(told).size(), 1) << said.join(u'|').toStdString();
            EXPECT_TRUE(said.filter(QStringLiteral("not a database")).isEmpty()) << said.join(u'|').toStdString();
            EXPECT_TRUE(said.filter(QStringLiteral("not open")).isEmpty()) << said.join(u'|').toStdString();
        }
        EXPECT_TRUE(QFileInfo(path).isSymLink()) << "the link is left as the user made it";
    }
}

} // namespace
