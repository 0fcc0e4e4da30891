// Opens a password file, adds one row to table PASSWORDS and closes it, COUNT times, as another copy of the
// program would, saving again when the other copy is saving. Exit status 0 when every round succeeded, else 1 with
// the error on stderr.
//   password_file_writer_child FILE PASSWORD PREFIX COUNT [--slow] [--create] [--once]
// --slow forgets the derived key before every open, so each open spends the full key derivation.
// --create first makes the file, with the key derivation's real limits, holding an empty table PASSWORDS.
// --once saves each row once, with the program's own wait for the other copy: a refused save is not tried again,
// and the number refused is written to stdout.
#include "platform/dao/Dao.h"
#include "platform/dao/SecureFile.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool slow = args.removeAll(QStringLiteral("--slow")) > 0;
    const bool create = args.removeAll(QStringLiteral("--create")) > 0;
    const bool once = args.removeAll(QStringLiteral("--once")) > 0;
    if (args.size() != 4) {
        std::fputs("usage: password_file_writer_child FILE PASSWORD PREFIX COUNT [--slow] [--create]\n", stderr);
        return 2;
    }
    if (!once)
        dao::Engine::instance().setBusyTimeout(30000);
    if (create) {
        dao::Result<dao::Database> db = dao::Engine::instance().createDatabase(args[0], ";pwd=" + args[1]);
        dao::Status s = db.status();
        if (s)
            s = db->execute(QStringLiteral("CREATE TABLE PASSWORDS (ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME TEXT)"));
        if (!s) {
            std::fprintf(stderr, "%d %s\n", s.error().number, qPrintable(s.error().description));
            return 1;
        }
    }
    const dao::OpenOptions options{false, false, QStringLiteral(";pwd=") + args[1]};
    const int count = args[3].toInt();
    int refused = 0;
    for (int i = 1; i <= count; ++i) {
        if (slow)
            dao::securefile::forgetKeys();
        dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(args[0], options);
        dao::Status s = db.status();
        // The other copy saving right now refuses the insert, which wrote nothing: the user saves again.
        for (bool again = true; s && again;) {
            s = db->execute(QStringLiteral("INSERT INTO PASSWORDS (NAME) VALUES (?)"), {args[2] + QString::number(i)});
            again = !s && s.error().number == dao::Err::FileLocked;
            if (again) {
                if (once) {
                    std::fprintf(stderr, "refused: %s\n", qPrintable(s.error().description));
                    ++refused;
                    again = false;
                }
                s = {};
            }
        }
        if (s)
            s = db->close();
        if (!s) {
            std::fprintf(stderr, "%d %s\n", s.error().number, qPrintable(s.error().description));
            return 1;
        }
    }
    if (once)
        std::printf("%d\n", refused);
    return 0;
}
