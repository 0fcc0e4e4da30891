#pragma once

#include <QFont>
#include <QFrame>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QToolButton;

// The bar of a record navigator: first, previous, the caption, next and last. Each arrow moves the navigator it
// drives; the caption's tool tip tells the place of the shown row ("3 of 12").
namespace common {

class DataControl;

class NavigatorBar : public QFrame
{
    Q_OBJECT

public:
    // The bar is named `name`; its arrows `name` + "First", "Previous", "Next", "Last" and its caption `name` +
    // "Caption".
    NavigatorBar(const QString& name, const QString& caption, QWidget* parent = nullptr);

    // The arrows move `navigator`; the caption's tool tip follows its rows. `mayMove`, when given, is asked before
    // each arrow moves (true for Previous and Next, which step from the row shown); false keeps the row.
    void drive(DataControl& navigator, std::function<bool(bool stepping)> mayMove = {});
    [[nodiscard]] QLabel* captionLabel() const { return m_caption; }

protected:
    void resizeEvent(QResizeEvent* event) override;

Q_SIGNALS:
    void firstClicked();
    void previousClicked();
    void nextClicked();
    void lastClicked();

private:
    void fitArrows();

    QLabel* m_caption = nullptr;
    QList<QToolButton*> m_arrows;
    QSize m_styleIcon;
    std::optional<QFont> m_captionFont; // the caption's own font, before any fitting
};

} // namespace common
