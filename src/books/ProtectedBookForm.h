#pragma once

#include "books/RecordBookForm.h"
#include "data/DatabaseRegister.h"

#include <QStringList>
#include <optional>

class QCloseEvent;

// The window of a book kept in an encrypted file (the vault, the journal). Another copy of the program on the same
// data folder may set, change or remove the admin password while the window is open, and the file is then keyed
// anew under it: the window says so, asks for the password in force and keeps what was typed for a retry, or, with
// the user's Yes, closes dropping the entry. It is never trapped by a key it can no longer use.
namespace books {

struct ProtectedBook
{
    data::DatabaseFile file;
    // How the messages name the book ("password vault", "journal").
    QString name;
    // The fields a row New added holds nothing in until something is typed.
    QStringList typedFields;
};

class ProtectedBookForm : public RecordBookForm
{
    Q_OBJECT

public:
    // Without `book` the window is a plain book's.
    ProtectedBookForm(const BookDef& def, std::optional<ProtectedBook> book, QWidget* parent = nullptr);

    bool Save() override;
    void reportRefused(const dao::Error& error) override;
    bool leaveUnsaved(const dao::Error& error) override;

protected:
    void newRecordShown() override;
    void afterReposition() override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    [[nodiscard]] bool keyChangedUnderWindow() const;
    void keyLost();
    // Says so and asks for the admin password now in force (none: the general key is taken), then reads the file
    // again under it with what was typed kept on screen. False when the key was not regained; the entry stays.
    bool regainKey();
    [[nodiscard]] bool reopenKeepingEntry();
    // Drops the unsaved entry, with the user's Yes; its new row goes at the next unlock of this run.
    [[nodiscard]] bool dropEntry();
    // What closing needs first: true when the window can be left as any book's.
    [[nodiscard]] bool closesAsUsual() const;

    std::optional<ProtectedBook> m_book;
    bool m_keyLost = false;
    bool m_handling = false;  // a command deals with a lost key itself
    bool m_reopening = false; // the file is let go of under the key that no longer opens it
    qint64 m_newId = 0;       // the row New added last
};

} // namespace books
