#pragma once

#include "books/HealthRules.h"
#include "books/RecordBookForm.h"

#include <array>

class QPlainTextEdit;

namespace printing {
struct ReportEnv;
}

namespace common {
class DataGrid;
}

// The health book: one person a record (name, a date held as text, notes, a main picture) with the week's meal
// plan, the weight log with its variations, the doctor visits and the picture sets of ten pictures. The meal plan
// lives on the person's shown picture set.
namespace books {

class PictureSetPanel;

class frmHealth final : public RecordBookForm
{
    Q_OBJECT

public:
    explicit frmHealth(QWidget* parent = nullptr);

    // On the Pictures page after a sort number was typed: re-sorts the sets. Otherwise stores the person and the
    // shown set (a meal plan typed before any set makes the set) and recomputes the weight variations.
    bool Save() override;
    void ShowInfo(int tab) override;
    void ShowPic() override;
    // View: the notes printout.
    bool ViewPage() override;

    // New on the Pictures page adds a picture set ("Add More Pictures?"), elsewhere a person.
    void newClicked();
    // The date box in the long date format when it holds a date.
    void FormatDates();
    // Meal or Weight, by the caption of cmdShow.
    void showClicked();
    bool ShowMealPlanner();
    bool ShowWeightRecords();
    void printVisits();
    void FillList();
    // The visits ascending by the field of grid column `column`.
    void sortVisits(int column);
    // Recomputes the person's weight variations and shows them; a failure is told and nothing is changed.
    bool CalculateWeightVariations();

    void setReportEnv(const printing::ReportEnv* env) { m_reportEnv = env; }
    [[nodiscard]] PictureSetPanel& pictureSets() { return *m_sets; }
    [[nodiscard]] common::DataGrid& weightGrid() const;
    [[nodiscard]] common::DataGrid& visitsGrid() const;
    [[nodiscard]] QPlainTextEdit* mealBox(int meal, int day) const;
    [[nodiscard]] int shownTab() const { return m_tab; }

protected:
    void addNewRowValues(QList<std::pair<QString, QVariant>>& values) const override;
    void afterReposition() override;
    void paintOwnColours() override;
    void resizeEvent(QResizeEvent* event) override;
    void fitPageCaptions() override;
    void done(int result) override;

private:
    void setUpWeight();
    void setUpVisits();
    void showWeightRows();
    void showVisits();
    void pickDate();
    void pickGridDate(common::DataGrid* grid, int row, int column, const QString& code);
    // A meal plan typed for a person without a set: the set is made with it, as "Add More Pictures?" would.
    bool keepTypedMealPlan();
    [[nodiscard]] QString personName() const;
    [[nodiscard]] const printing::ReportEnv& reportEnv() const;

    PictureSetPanel* m_sets = nullptr;
    const printing::ReportEnv* m_reportEnv = nullptr;
    int m_tab = 1;
};

} // namespace books
