#pragma once

#include "common/ContactEvents.h"

#include <QHash>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace common {
struct KeptValue;
class FieldBinder;
} // namespace common

namespace contacts {

// What the Dates page reads of the rest of the contacts window.
struct ContactDatesContext
{
    std::function<qint64()> contactId;
    std::function<QString()> pictureFile;  // the main picture's path
    std::function<QString()> emailAddress; // the first e-mail box
    std::function<QString()> firstName;
    std::function<QString()> surname;
    std::function<bool()> shown; // the Dates tab is the one in front
};

// The Dates tab: six birthday and six anniversary rows bound to the contact, with ticks that put each into the
// diary's events or take it out. The ticks are not stored: they are recomputed from the diary.
class ContactDatesPage : public QWidget
{
    Q_OBJECT

public:
    ContactDatesPage(common::FieldBinder& binder, ContactDatesContext context, QWidget* parent = nullptr);

    // Every control of the page by its name ("txtdob(0)", "chkEventsAnn(5)", "cmdCalendar", ...).
    [[nodiscard]] const QHash<QString, QWidget*>& controls() const { return m_controls; }
    // The birthday or anniversary row last entered (0-5).
    [[nodiscard]] int dateRow() const { return m_row; }

    // Rewrites every date box that holds a date in the display format, then recomputes the ticks when the tab is
    // in front.
    void FormatDates();
    // True when every date box typed into is empty or holds a date of the calendar. Otherwise the first that is not
    // refused with the shared message (when `tell`) and the fields that hold such text are added to `fields`, each
    // box's caption and text to `typed`.
    [[nodiscard]] bool checkDates(QStringList* fields = nullptr, bool tell = true,
                                  QList<common::KeptValue>* typed = nullptr);
    // Sets the twelve events ticks from the diary.
    void CheckContactEvents();
    // Adds the remembered row's birthday or anniversary to the diary; an incomplete row beeps and sends the focus
    // to its first missing box.
    void AddBirthdayEvents();
    void AddAnniversaryEvents();
    // Adds the events of the rows ticked while their dates were refused, now that the contact was saved with dates
    // of the calendar (a row whose date is still no date waits on).
    void addWaitingEvents();

private:
    void buildBirthdays(QGridLayout& grid);
    void buildAnniversaries(QGridLayout& grid);
    void birthdayTicked(int row);
    void anniversaryTicked(int row);
    void enterRow(int row, bool anniversary);
    void showCalendar(bool anniversary);
    [[nodiscard]] BirthdayRow birthday(int row) const;
    [[nodiscard]] AnniversaryRow anniversary(int row) const;
    [[nodiscard]] bool holdsDate(const QLineEdit& box) const;
    void refused(QWidget* box);
    // A date box whose text is no date of the calendar: told in the shared words, the ticks set again.
    void refuseDate(QLineEdit& box, const QString& caption);
    void added();
    bool eventFilter(QObject* watched, QEvent* event) override;
    template <typename T> T* make(const QString& name, const QString& tip);

    common::FieldBinder& m_binder;
    ContactDatesContext m_context;
    QHash<QString, QWidget*> m_controls;
    QGridLayout* m_birthdayGrid = nullptr;
    QGridLayout* m_anniversaryGrid = nullptr;
    std::array<QLineEdit*, kDateRows> m_otherName{};
    std::array<QLineEdit*, kDateRows> m_surname{};
    std::array<QLineEdit*, kDateRows> m_dob{};
    std::array<QCheckBox*, kDateRows> m_eventsDob{};
    std::array<QCheckBox*, kDateRows> m_autoEmail{};
    std::array<QCheckBox*, kDateRows> m_autoCard{};
    std::array<QLineEdit*, kDateRows> m_annivName{};
    std::array<QComboBox*, kDateRows> m_reason{};
    std::array<QLineEdit*, kDateRows> m_annivDate{};
    std::array<QCheckBox*, kDateRows> m_eventsAnn{};
    // Rows ticked while their date was refused: the tick stays until the save makes the event.
    std::array<bool, kDateRows> m_dobWaiting{};
    std::array<bool, kDateRows> m_annivWaiting{};
    qint64 m_waitingContact = 0;
    QPushButton* m_calendar = nullptr;
    QPushButton* m_annivCalendar = nullptr;
    int m_row = 0;
};

} // namespace contacts
