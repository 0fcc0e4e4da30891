#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QComboBox;

namespace common {

// Fills the lists of a window's combo boxes when the user first reaches one of them (its drop-down opened, the
// focus taken, so that keys and typing go by the list, or the wheel turned over it) instead of when the window
// opens: a list read from a large book would delay the window for a list that may never be opened. The fill
// keeps the text each box shows.
class ListOnDemand : public QObject
{
public:
    explicit ListOnDemand(std::function<void()> fill, QObject* parent = nullptr);

    // The box (and its line edit, when editable) is watched for its first use.
    void watch(QComboBox* box);
    // The lists are read again at their next use; at once when a watched box has the focus.
    void invalidate();
    // Fills the lists now unless they are filled.
    void ensureFilled();
    [[nodiscard]] bool isFilled() const { return m_filled; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_fill;
    QList<QPointer<QComboBox>> m_boxes;
    bool m_filled = false;
};

} // namespace common
