#pragma once

#include "common/BusyProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

namespace common {

// A long run's progress in a small window of its own over `parent`: what the run does, its bar and a Cancel button.
// The run goes on in the window's thread; after its steps the window's messages are let through a few times a
// second, so the windows repaint and answer and Cancel can be clicked. The window is modal: nothing else of the
// program takes input meanwhile. A logout (the program asked to stop) counts as Cancel.
class ProgressWindow final : public BusyProgress
{
public:
    ProgressWindow(QWidget* parent, const QString& title);
    ~ProgressWindow() override;
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    void begin() override;
    void percent(int done) override;
    void end() override;
    void stage(const QString& what) override;
    [[nodiscard]] bool cancelled() const override;
    void cancellable(bool can) override;

    // The window, while the run goes on; for tests that press its Cancel.
    [[nodiscard]] QProgressDialog* window() const { return m_dialog; }

private:
    void letMessagesThrough(bool now);

    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_sinceMessages;
};

} // namespace common
