#pragma once

#include <QFrame>
#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The unit converter in the lower part of the calculator window (panConversion): a From list, the To list of
// the targets offered for the From unit, the number to convert and its result. The result shows as soon as a
// key is released in the number box, a To unit is picked or Convert is pressed.
class ConversionPanel final : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kDesignHeightTwips = 1605;

    explicit ConversionPanel(QWidget* parent);

    // Fills the From list with the 17 units, selects the first (Celsius) and rebuilds the To list.
    void FillFromList();
    // Rebuilds the To list from the selected From unit, with nothing selected; the result stays on show.
    void GetList();
    // Converts the number box's value and shows the result.
    void ConvertUnits();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QRect twips(int left, int top, int width, int height) const;

    std::array<QLabel*, 4> m_panTitle{};
    QListWidget* m_lstFrom = nullptr;
    QListWidget* m_lstTo = nullptr;
    QLineEdit* m_txtConvert = nullptr;
    QLabel* m_lblResult = nullptr;
    QPushButton* m_cmdConvert = nullptr;
};
