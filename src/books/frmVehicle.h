#pragma once

#include "books/GardenRules.h"
#include "books/RecordBookForm.h"

#include <QSizeF>

// The vehicle register: the engine's window over MotorVehicle with its own tree (letters with vehicles, or the
// categories), the purchase or lease captions, the picture sets of a vehicle and VEHICLE.HTML. The expenses and
// log pages stay empty here; reminders, grids and printing build on the steps marked below.
namespace books {

class PictureSetPanel;

class frmVehicle final : public RecordBookForm
{
    Q_OBJECT

public:
    explicit frmVehicle(QWidget* parent = nullptr);

    bool Save() override;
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

    [[nodiscard]] VehicleTreeMode treeMode() const { return m_treeMode; }
    [[nodiscard]] PictureSetPanel& pictureSets() { return *m_sets; }
    [[nodiscard]] PageInputs pageInputs();

protected:
    void afterReposition() override;
    void fillTree(int grouping, const QString& field) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    void pickDate(const QString& code, const QString& box);
    [[nodiscard]] QString makeAndModel() const;

    PictureSetPanel* m_sets = nullptr;
    VehicleTreeMode m_treeMode = VehicleTreeMode::ByLetter;
    QSizeF m_mainPicture;
    int m_tab = 1;
};

} // namespace books
