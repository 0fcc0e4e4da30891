/*
 * Shows a run's progress and keeps the program answering while the run works in the same thread.
 * The order is begin, then stages and percents, then end; begin and end must pair up, as one
 * pushes a busy cursor and the other takes it off. A click on Cancel stops nothing by itself: the
 * run has to ask cancelled.
 */
#include "common/ProgressWindow.h"

#include "platform/TerminateWatch.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>

namespace common {

namespace {

// How often the run lets the window's messages through: often enough for a click to answer at once, seldom enough
// to cost the run nothing.
constexpr qint64 kMessagesEveryMs = 30;

} // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const QString& title) : m_dialog(new QProgressDialog(parent))
{
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setCancelButtonText(QStringLiteral("Cancel"));
    m_dialog->setRange(0, 100);
    m_dialog->setMinimumDuration(0);
    // At 100 the dialog would otherwise reset and hide itself, though another stage may follow.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumWidth(420);
}

ProgressWindow::~ProgressWindow()
{
    // If the parent has already deleted the dialog, the QPointer is null and this does nothing.
    delete m_dialog;
}

void ProgressWindow::begin()
{
    m_dialog->setValue(0);
    m_dialog->show();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    letMessagesThrough(true);
}

void ProgressWindow::stage(const QString& what)
{
    m_dialog->setLabelText(what + QStringLiteral(" ..."));
    m_dialog->setValue(0);
    letMessagesThrough(true);
}

void ProgressWindow::percent(int done)
{
    // In a modal dialog setValue processes events itself, so an unchanged value is skipped.
    if (done != m_dialog->value())
        m_dialog->setValue(done);
    letMessagesThrough(false);
}

void ProgressWindow::end()
{
    QApplication::restoreOverrideCursor();
    m_dialog->hide();
}

void ProgressWindow::cancellable(bool can)
{
    if (auto* cancel = m_dialog->findChild<QPushButton*>())
        cancel->setEnabled(can);
}

bool ProgressWindow::cancelled() const
{
    return m_dialog->wasCanceled() || platform::TerminateWatch::stopping();
}

void ProgressWindow::letMessagesThrough(bool now)
{
    if (!now && m_sinceMessages.isValid() && m_sinceMessages.elapsed() < kMessagesEveryMs)
        return;
    m_sinceMessages.restart();
    QCoreApplication::processEvents();
}

} // namespace common
