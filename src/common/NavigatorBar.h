#pragma once

#include <QFrame>
#include <QString>

class QLabel;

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

    // The arrows move `navigator`; the caption's tool tip follows its rows.
    void drive(DataControl& navigator);
    [[nodiscard]] QLabel* captionLabel() const { return m_caption; }

Q_SIGNALS:
    void firstClicked();
    void previousClicked();
    void nextClicked();
    void lastClicked();

private:
    QLabel* m_caption = nullptr;
};

} // namespace common
