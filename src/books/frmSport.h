#pragma once

#include "books/RecordBookForm.h"

namespace printing {
struct ReportEnv;
}

namespace common {
class DataGrid;
}

// The golf book: one golfer a record (name, club, handicap, date, notes, a main picture), the golfer's rounds in a
// grid with their score variations and their printout, and the picture sets of ten pictures.
namespace books {

class PictureSetPanel;

class frmSport final : public RecordBookForm
{
    Q_OBJECT

public:
    explicit frmSport(QWidget* parent = nullptr);

    // A new golfer with today's date, and the golfer's picture set.
    void AddNewRecord() override;
    // On the Pictures page after a sort number was typed: re-sorts the sets. Otherwise stores the golfer, the round
    // being typed and the shown set, and recomputes the rounds' variations.
    bool Save() override;
    void ShowInfo(int tab) override;
    void ShowPic() override;

    // New on the Pictures page adds a picture set ("Add More Pictures?"), elsewhere a golfer.
    void newClicked();
    // The date box in the long date format when it holds a date.
    void FormatDates();
    // The rounds of the golfer into the print preview.
    bool PrintGolfScores();
    bool CalculateScoreVariations();

    void setReportEnv(const printing::ReportEnv* env) { m_reportEnv = env; }
    [[nodiscard]] PictureSetPanel& pictureSets() { return *m_sets; }
    [[nodiscard]] common::DataGrid& roundsGrid() const;
    [[nodiscard]] int shownTab() const { return m_tab; }

protected:
    void addNewRowValues(QList<std::pair<QString, QVariant>>& values) const override;
    void newRecordShown() override;
    void afterReposition() override;
    void paintOwnColours() override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    void setUpRounds();
    void showRounds();
    void pickDate();
    // The shown golfer's set, made with the golfer's number and name when the golfer has none.
    void ensureSet();
    [[nodiscard]] QString golferName() const;
    [[nodiscard]] const printing::ReportEnv& reportEnv() const;

    PictureSetPanel* m_sets = nullptr;
    const printing::ReportEnv* m_reportEnv = nullptr;
    std::int32_t m_roundsId = 0; // the golfer whose rounds were chosen at the last golfer change
    int m_tab = 1;
};

} // namespace books
