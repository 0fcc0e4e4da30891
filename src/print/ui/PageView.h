#pragma once

#include <QImage>
#include <QWidget>

namespace printing {

// Shows a page picture at its own size. It holds the picture shared, not copied: a page the size of the screen
// costs no second image per page turn, and the preview can paint the next page into the same memory once the
// view lets go of it (release).
class PageView final : public QWidget
{
    Q_OBJECT

public:
    explicit PageView(QWidget* parent = nullptr);

    void show(const QImage& page);
    // Lets go of the picture, so that its owner draws the next page where it stands.
    void release();
    [[nodiscard]] const QImage& image() const { return m_page; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_page;
};

} // namespace printing
