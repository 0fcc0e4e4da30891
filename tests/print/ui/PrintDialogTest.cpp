/*
 * Opens the real Qt print dialog and plays its user. Each test first registers what to do with the
 * dialog, because askPrintDialog() returns only after it has closed, and then checks the choice
 * that comes back.
 */
#include "print/ui/PrintDialog.h"

#include "platform/AppHome.h"
#include "print/PrinterDevice.h"
#include "support/ModalUser.h"

#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Without an installed printer the dialog offers the PDF file in the documents folder, under the report's name,
// with the range of the job; what the user sets there is the choice.
TEST(PrintDialog, OffersTheReportAsAPdfInTheDocumentsFolderWithItsRange)
{
    if (printing::printerInstalled())
        GTEST_SKIP() << "a printer is installed here; the dialog offers it first";
    QTemporaryDir dir;
    const QString chosenFile = dir.filePath(QStringLiteral("out.pdf"));
    testsupport::whenModalOpens<QPrintDialog>([&](QPrintDialog& dialog) {
        // The file box belongs to Qt's own dialog and is reached by its object name.
        auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->text(), QDir(platform::documentsFolder()).filePath(QStringLiteral("ADDRESS BOOK.pdf")));
        // The request below asks for pages 2 to 3 of 5, and these values must arrive in the dialog
        // unchanged.
        EXPECT_EQ(dialog.printRange(), QAbstractPrintDialog::PageRange);
        EXPECT_EQ(dialog.fromPage(), 2);
        EXPECT_EQ(dialog.toPage(), 3);
        EXPECT_EQ(dialog.maxPage(), 5);
        EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
        // Differs from the path offered, so the check of outputFileName() shows that the user's
        // entry counts.
        file->setText(chosenFile);
        dialog.accept();
    });
    const std::optional<printing::PrintChoice> choice =
        printing::askPrintDialog({.title = QStringLiteral("ADDRESS BOOK"),
                                  .fileName = QStringLiteral("ADDRESS BOOK.pdf"),
                                  .pageCount = 5,
                                  .fromPage = 2,
                                  .toPage = 3});
    ASSERT_TRUE(choice);
    EXPECT_TRUE(choice->toFile);
    EXPECT_EQ(choice->fromPage, 2);
    EXPECT_EQ(choice->toPage, 3);
    ASSERT_NE(choice->printer, nullptr);
    EXPECT_EQ(choice->printer->outputFileName(), chosenFile);
    EXPECT_EQ(choice->printer->docName(), QStringLiteral("ADDRESS BOOK"));
    // The range travels in fromPage and toPage, while the printer itself stays on all pages;
    // otherwise it could be applied a second time.
    EXPECT_EQ(choice->printer->printRange(), QPrinter::AllPages) << "only the chosen pages are drawn";
}

TEST(PrintDialog, CancelChoosesNothing)
{
    // Closing the dialog with reject() must give an empty optional, not a choice with default
    // values.
    testsupport::whenModalOpens<QPrintDialog>([](QPrintDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(printing::askPrintDialog({.title = QStringLiteral("Event"), .fileName = QStringLiteral("Event.pdf")}));
}

} // namespace
