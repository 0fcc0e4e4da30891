/*
 * Turns a record's picture rows into slides and steps through them in a ring. The list from
 * readSlides goes to start, which puts the index on the first slide. Ticks and arrow steps then
 * move m_index by one, possibly past an end, and leave it to ShowSlide to bring it back and
 * refresh the counter and caption.
 */
#include "common/SlideShow.h"

#include <QFileInfo>

namespace common {

QList<Slide> collectSlides(const QList<PictureSlot>& slots)
{
    QList<Slide> slides;
    for (const PictureSlot& slot : slots) {
        const QString trimmed = slot.file.trimmed();
        // Trimming serves the test alone: the slide carries the stored text, outer blanks
        // included.
        if (!trimmed.isEmpty() && QFileInfo(trimmed).isFile())
            slides.append({slot.file, slot.caption});
    }
    return slides;
}

QList<Slide> readSlides(const QString& sectionCode, std::int32_t recordId)
{
    const std::optional<PictureSetTable> table = pictureSetTable(sectionCode);
    if (!table)
        return {};
    const bool bySortNumbers = sectionCode == u"P" || sectionCode == u"L" || sectionCode == u"Q";
    const auto slots =
        readPictureSlots(*table, recordId, bySortNumbers ? PictureRowOrder::BySortNumbers : PictureRowOrder::Stored);
    return slots ? collectSlides(*slots) : QList<Slide>{};
}

void SlideShow::start(QList<Slide> slides)
{
    m_slides = std::move(slides);
    m_index = 1;
    if (m_slides.isEmpty()) {
        m_caption = QString::fromLatin1(kNoPictures);
        m_timer = false;
        return;
    }
    ShowSlide();
    m_timer = true; // also for one picture: the next ShowSlide stops it again
}

bool SlideShow::ShowSlide()
{
    // With 12 slides, index 13 becomes 1 and index 0 becomes 12.
    if (m_index > total())
        m_index = 1;
    if (m_index < 1)
        m_index = total();
    if (m_slides.isEmpty())
        return false;
    m_counter = QStringLiteral("%1/%2").arg(m_index).arg(total());
    m_caption = current()->caption;
    if (total() == 1)
        m_timer = false;
    return true;
}

const Slide* SlideShow::current() const
{
    if (m_index < 1 || m_index > total())
        return nullptr;
    // The index counts from 1, the list from 0. The pointer leads into m_slides, so start()
    // invalidates it.
    return &m_slides[m_index - 1];
}

void SlideShow::timerTick()
{
    ++m_index;
    ShowSlide();
}

void SlideShow::next()
{
    m_timer = false;
    ++m_index;
    ShowSlide();
}

void SlideShow::previous()
{
    m_timer = false;
    --m_index;
    ShowSlide();
}

void SlideShow::autoClicked()
{
    // Must come before the branch: with one picture ShowSlide clears m_timer, which would undo the
    // restart below.
    ShowSlide();
    if (m_autoCaption == u"Stop") {
        m_timer = false;
        m_autoCaption = QStringLiteral("Auto");
        m_arrows = true;
        m_locked = false;
    } else {
        m_timer = true;
        m_autoCaption = QStringLiteral("Stop");
        m_arrows = false;
        m_locked = true;
    }
}

} // namespace common
