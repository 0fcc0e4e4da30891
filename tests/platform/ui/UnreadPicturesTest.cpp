#include "platform/ui/UnreadPictures.h"

#include "platform/PictureFile.h"
#include "support/PlantedFiles.h"
#include "support/TempHome.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <thread>

namespace {

class UnreadPicturesTest : public testsupport::TempHomeTest
{
protected:
    QString writePicture(const QString& name)
    {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return writeHomeFile(name, bytes);
    }
};

// Every kind of file planted at a picture's name is told with its path and why; a missing picture and one read
// whole are not, and neither is a picture read again.
TEST_F(UnreadPicturesTest, APlantedPictureIsToldAndAMissingOneIsNot)
{
    QStringList told;
    const platform::UnreadPictureTeller before = platform::setUnreadPictureTeller(
        [&told](const QString& path, const QString& reason) { told << path + QStringLiteral(" | ") + reason; });
    EXPECT_TRUE(platform::readPicture(homeFile("none.jpg")).isNull());
    EXPECT_FALSE(platform::pictureSize(homeFile("none.jpg")).isValid());
    EXPECT_FALSE(platform::readPicture(writePicture("good.png")).isNull());
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();

    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        if (kind == testsupport::Planted::LinkToFile)
            continue; // a link is refused as the others are; its target is a regular file
        told.clear();
        const QString path = homeFile("Paper.jpg");
        testsupport::plant(path, kind);
        EXPECT_TRUE(platform::readPicture(path).isNull()) << testsupport::plantedName(kind);
        EXPECT_FALSE(platform::pictureSize(path).isValid()) << testsupport::plantedName(kind);
        ASSERT_EQ(told.size(), 2) << testsupport::plantedName(kind);
        EXPECT_TRUE(told.first().startsWith(path + QStringLiteral(" | "))) << told.first().toStdString();
        EXPECT_GT(told.first().size(), path.size() + 8) << "why, in words";
        testsupport::removePlanted(path);
    }
    // A file larger than any picture is not read at all: its size is all the program looks at.
    told.clear();
    {
        QFile huge(homeFile("huge.jpg"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(platform::kMostPictureBytes + 1));
    }
    EXPECT_TRUE(platform::readPicture(homeFile("huge.jpg")).isNull());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("larger"))) << told.first().toStdString();
    (void)platform::setUnreadPictureTeller(before);
}

// The box names each file once with why, those read on any thread together, and leaves the program going: it is
// not modal and closing it ends nothing.
TEST_F(UnreadPicturesTest, TheBoxNamesEachUnreadPictureOnceAndHoldsNothingUp)
{
    const platform::UnreadPictureNotice notice;
    QWidget window;
    window.show();
    const QString paper = homeFile("Paper.jpg");
    const QString message = homeFile("message.bmp");
    testsupport::plant(paper, testsupport::Planted::Fifo);
    testsupport::plant(message, testsupport::Planted::LinkToZero);
    (void)platform::readPicture(paper);
    std::thread([&] {
        (void)platform::readPicture(paper);
        (void)platform::pictureSize(message);
    }).join();
    EXPECT_EQ(notice.box(), nullptr) << "told once the event loop runs";
    QTRY_VERIFY_WITH_TIMEOUT(notice.box() != nullptr && notice.box()->isVisible(), 5000);
    QMessageBox* box = notice.box();
    EXPECT_EQ(box->parentWidget(), &window) << "over the program's window, not behind it";
    EXPECT_FALSE(box->isModal());
    EXPECT_FALSE(box->testAttribute(Qt::WA_QuitOnClose));
    const QString text = box->text();
    EXPECT_EQ(text.count(paper), 1) << text.toStdString();
    EXPECT_EQ(text.count(message), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("not a regular file")) || text.contains(QStringLiteral("link")))
        << text.toStdString();

    // One more later: the same box, now naming it too; the first ones are not named again.
    const QString paper2 = homeFile("books.jpg");
    testsupport::plant(paper2, testsupport::Planted::Folder);
    (void)platform::readPicture(paper2);
    (void)platform::readPicture(paper);
    QTRY_VERIFY_WITH_TIMEOUT(notice.box() && notice.box()->text().contains(paper2), 5000);
    EXPECT_EQ(notice.box(), box);
    EXPECT_EQ(notice.box()->text().count(paper), 1);
    box->close();
    QCoreApplication::processEvents();
}

} // namespace
