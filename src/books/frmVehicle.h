#pragma once

#include "books/GardenRules.h"
#include "books/RecordBookForm.h"
#include "books/VehicleReminders.h"

#include <QList>
#include <QSet>
#include <QSizeF>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace printing {
struct ReportEnv;
}

// The vehicle register: the engine's window over MotorVehicle with its own tree (letters with vehicles, or the
// categories), the purchase or lease captions, the picture sets of a vehicle and VEHICLE.HTML. The expenses and
// log pages stay empty here; reminders, grids and printing build on the steps marked below.
namespace books {

class PictureSetPanel;
class VehiclePrintPanel;

class frmVehicle final : public RecordBookForm
{
    Q_OBJECT

public:
    explicit frmVehicle(QWidget* parent = nullptr);

    bool Save() override;
    void AddNewRecord() override;
    void AllowInput() override;
    void ShowInfo(int tab) override;
    bool ViewPage() override;
    void ShowPic() override;

    // New on the Pictures page adds a picture set, elsewhere a vehicle.
    void newClicked();
    void GetCategories();
    // The picture slots are open to input when the vehicle has a picture set; then they are drawn.
    void EnablePictures();
    // The captions of the purchase page and the lease-only controls for a leased or a bought vehicle.
    void applyLeased(bool leased);

    // Ticks the four reminder boxes by what the diary holds for the vehicle shown.
    void CheckVehicleReminders();
    // Adds the reminder of the kind unless the diary holds it; the sound plays either way.
    void CreateVehicleReminder(ReminderKind kind);
    void DeleteVehicleReminder(const Reminder& reminder);
    // Writes the vehicle shown back; false when the write was refused.
    bool SaveVehicleRecord();
    // What plays the reminder's sound; the program's alert sound by default.
    void setSoundPlayer(std::function<void()> player) { m_playSound = std::move(player); }

    // The six purchase and sale amounts in the program's number format.
    void FormatCurrencyValues();
    // The expenses grid's tax captions, from the accounts' Setup.
    void setUpExpenses();

    // The two reports of the vehicle shown, for the period of the print panel.
    void PrintLogBook(bool blank, int pages, int linesPerPage, bool faceSheet);
    void PrintExpenseReport(int linesPerPage);
    // Where the reports print; the program's printer by default.
    void setReportEnv(const printing::ReportEnv* env) { m_reportEnv = env; }
    [[nodiscard]] VehiclePrintPanel& printPanel() { return *m_print; }

    [[nodiscard]] VehicleTreeMode treeMode() const { return m_treeMode; }
    [[nodiscard]] PictureSetPanel& pictureSets() { return *m_sets; }
    [[nodiscard]] PageInputs pageInputs();

protected:
    void afterReposition() override;
    // A vehicle's expenses go with it: their unpaid bills leave the accounts.
    void beforeDelete(qint64 id) override;
    void recordDeleted(qint64 id) override;
    void fillTree(int grouping, const QString& field) override;
    // The tree by category for grouping 4, else by initial.
    void FillVehicleTree(int grouping);
    void placeSavedVehicle(qint64 id);
    void resizeEvent(QResizeEvent* event) override;
    void fitPageCaptions() override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pickDate(const QString& code, const QString& box);
    void reminderClicked(ReminderKind kind);
    void dateButtonClicked();
    void showExpenses();
    void showVehicleRows(const QString& gridName, const QString& table);
    void wireDateButton(common::DataGrid* grid, const QString& code);
    void setUpLog();
    void showLog();
    // Posts a written expense row to the accounts while the Accounts switch is on, then the expenses whose
    // posting failed before.
    void postExpense(int row);
    // Posts the marked expenses; a failure is told once while the window is open, or again with `tellAgain`.
    void postPendingExpenses(qint32 skip, bool tellAgain);
    // The grid's tip names the mark of the rows that wait for their date, while any does.
    void showWaitingRows();
    [[nodiscard]] static bool postingOn();
    // The expense keys shown, so a deleted row's bill can be found.
    void rememberExpenseKeys();
    void expenseRowsDeleted();
    // The kind's reminder for the boxes as they stand; none when its date box holds no date.
    [[nodiscard]] std::optional<Reminder> reminderOf(ReminderKind kind) const;
    [[nodiscard]] QLineEdit* dateBox(ReminderKind kind) const;
    [[nodiscard]] QCheckBox* reminderBox(ReminderKind kind) const;
    [[nodiscard]] QString makeAndModel() const;

    // Opens the print panel from cmdPrint (`blank` false) or cmdPrintBlank.
    void openPrintPanel(bool blank);
    void placePrintPanel();

    PictureSetPanel* m_sets = nullptr;
    common::ListOnDemand* m_categories = nullptr;
    bool m_saving = false;
    VehiclePrintPanel* m_print = nullptr;
    const printing::ReportEnv* m_reportEnv = nullptr;
    QString m_printTag = QStringLiteral("Expenses");
    VehicleTreeMode m_treeMode = VehicleTreeMode::ByLetter;
    QSizeF m_mainPicture;
    int m_tab = 1;
    std::function<void()> m_playSound;
    QList<qint32> m_expenseKeys;
    QSet<qint32> m_toldFailures; // expenses whose failed posting the user was told of
    QList<qint32> m_deletingKeys;
};

} // namespace books
