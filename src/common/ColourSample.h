#pragma once

#include <QLabel>
#include <QString>
#include <cstdint>

namespace common {

// A sample label that shows a colour number and keeps it exactly, desktop colour numbers included, so that a
// colour the user did not touch is saved as it was read. Its caption takes black or white, whichever reads
// better on the colour.
class ColourSample : public QLabel
{
    Q_OBJECT

public:
    explicit ColourSample(const QString& caption, QWidget* parent = nullptr);

    [[nodiscard]] std::int32_t colourNumber() const { return m_number; }
    void setColourNumber(std::int32_t number);

private:
    std::int32_t m_number = 0xFFFFFF;
};

} // namespace common
