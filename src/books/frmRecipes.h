#pragma once

#include "books/RecordBookForm.h"

// The recipe book: the record-book window with the ingredient grid (drop-down lists, stored column widths and
// the shopping-list button), the recipe page, the printout and the document export.
namespace books {

class frmRecipes final : public RecordBookForm
{
    Q_OBJECT

public:
    explicit frmRecipes(QWidget* parent = nullptr);
    ~frmRecipes() override;

    void AddNewRecord() override;
    bool Save() override;
    void PrintRecipe();
    void SendRecipeToWord();
    // The ingredient grid's columns 1, 2, 4 from the settings (raised to their least widths), 5 fixed, and the
    // ingredient column what is left.
    void LoadGridSettings();
    void SaveGridSettings();
    // Refills the drop-down lists of the grid from every recipe's lines.
    void FillIngredientLists();
    // The shopping-list button of a grid row.
    void offerIngredient(int row);
    [[nodiscard]] common::DataGrid& ingredients() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    void showIngredients();
    void fitIngredientColumn();
};

} // namespace books
