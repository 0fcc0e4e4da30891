// Showing a record's picture fitted into its box, aim under 150 ms: a 20-megapixel photograph (5472 x 3648, as
// a camera writes it) shown in a record window's picture area of 4500 x 3000 twips.
#include "common/PictureDisplay.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// A photograph-like picture: gradients and noise, so the JPEG is as large as a real one (several MB).
QString makePhotograph(const QTemporaryDir& dir)
{
    QImage image(5472, 3648, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(1, QColor(220, 180, 90));
    painter.fillRect(image.rect(), sky);
    painter.end();
    quint32 seed = 12345;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 27) - 16;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + noise, 0, 255), std::clamp(qGreen(p) + noise, 0, 255),
                           std::clamp(qBlue(p) + noise, 0, 255));
        }
    }
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    image.save(path, "JPG", 90);
    return path;
}

void BM_ShowTwentyMegapixelJpegFitted(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString photo = makePhotograph(dir);
    QWidget window;
    window.resize(900, 700);
    auto* picImage = new common::PictureBox(&window);
    const common::PictureControls controls{QStringLiteral("frmContacts"), picImage};
    for (auto _ : state) {
        const common::ShownPicture shown =
            common::ShowFormPicture(controls, photo, QRect(600, 600, 4500, 3040), QStringLiteral("P"), 0.5);
        benchmark::DoNotOptimize(shown);
        if (!picImage->hasPicture())
            state.SkipWithError("the picture was not shown");
    }
    state.counters["shown_px"] = picImage->width() * picImage->height();
}
BENCHMARK(BM_ShowTwentyMegapixelJpegFitted)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
