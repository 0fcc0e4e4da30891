#pragma once

#include "common/PictureSetReader.h"

#include <QList>
#include <QString>
#include <cstdint>

// The slide show of a record's pictures without its window: which picture shows, the counter, and the states of
// the timer, the Auto/Stop button, the arrows and the caption box.
namespace common {

struct Slide
{
    QString file; // as stored
    QString caption;
};

// The pictures to show: slots in order whose file, trimmed, is not empty and exists.
[[nodiscard]] QList<Slide> collectSlides(const QList<PictureSlot>& slots);

// The pictures of the record of the book `sectionCode` ("P", "L", "O", "Q", "MV", "Z"): contacts, profiles and
// golf in the order of their rows' sort numbers, vehicles, health and garden in the table's order. Empty for
// another book or when the rows cannot be read.
[[nodiscard]] QList<Slide> readSlides(const QString& sectionCode, std::int32_t recordId);

inline constexpr int kSlideIntervalMs = 5000;

class SlideShow
{
public:
    static constexpr const char* kNoPictures = "NO PICTURES TO VIEW";

    // The collected pictures: the first is shown and the timer runs; none shows kNoPictures.
    void start(QList<Slide> slides);
    // Shows slide index(), first wrapping it past either end; false (nothing changes) when there are none.
    bool ShowSlide();
    void timerTick();
    void next();
    void previous();
    // The Auto/Stop button.
    void autoClicked();

    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] int total() const { return static_cast<int>(m_slides.size()); }
    [[nodiscard]] const Slide* current() const;
    [[nodiscard]] const QString& counter() const { return m_counter; } // "3/12"; empty until a slide showed
    [[nodiscard]] const QString& captionText() const { return m_caption; }
    [[nodiscard]] bool timerEnabled() const { return m_timer; }
    [[nodiscard]] const QString& autoCaption() const { return m_autoCaption; }
    [[nodiscard]] bool arrowsEnabled() const { return m_arrows; }
    [[nodiscard]] bool captionLocked() const { return m_locked; }

private:
    QList<Slide> m_slides;
    int m_index = 1;
    QString m_counter;
    QString m_caption;
    bool m_timer = false;
    QString m_autoCaption = QStringLiteral("Stop");
    bool m_arrows = false;
    bool m_locked = false;
};

} // namespace common
