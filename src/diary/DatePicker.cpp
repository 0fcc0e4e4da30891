/*
 * Builds a small dialog around a calendar widget, runs it modally and turns the way it was closed
 * into a date or nothing.
 */
#include "diary/DatePicker.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace diary {

std::optional<QDate> pickDateInDialog(QWidget* parent, std::optional<QDate> start)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Select Date"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setSelectedDate(start.value_or(QDate::currentDate()));
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Apply"));
    // The button is greyed rather than removed, and Escape still rejects the dialog, so a caller
    // without a start date must handle an empty result too.
    buttons->button(QDialogButtonBox::Cancel)->setEnabled(start.has_value());
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double-click or Enter on a day accepts at once, without the Apply button.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return calendar->selectedDate();
}

} // namespace diary
