#include "common/ColourSample.h"

#include "common/FormHelpers.h"
#include "common/SettingsFile.h"

namespace common {

ColourSample::ColourSample(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setAutoFillBackground(true);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setMinimumWidth(120);
    setColourNumber(m_number);
}

void ColourSample::setColourNumber(std::int32_t number)
{
    m_number = number;
    const QColor colour = ColourFromNumber(number);
    paintControl(*this, colour, readableTextColour(colour));
}

} // namespace common
