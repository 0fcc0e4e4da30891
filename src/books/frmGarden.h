#pragma once

#include "books/GardenRules.h"
#include "books/RecordBookForm.h"

#include <QDialog>
#include <QSizeF>
#include <functional>

class QTreeWidget;

// The garden plant book: the engine's window over Garden with its own tree (26 letters or the categories), the
// search as the user types, the names a save stores, the picture sets of a plant, the planting guide and its
// list window, and GARDEN.HTML.
namespace books {

class PictureSetPanel;

class frmGarden final : public RecordBookForm
{
    Q_OBJECT

public:
    explicit frmGarden(QWidget* parent = nullptr);

    bool Save() override;
    void AddNewRecord() override;
    void AllowInput() override;
    void ShowInfo(int tab) override;
    bool ViewPage() override;
    void ShowPic() override;

    // New on the Pictures page adds a picture set, elsewhere a plant.
    void newClicked();
    // Warns when more than one stored plant bears the typed name.
    void CheckForDuplicates();
    // The web box's double-click.
    void webBoxDoubleClicked();
    // The search box's text changed: the first plant whose name starts with it becomes current.
    void search(const QString& text);
    // Refills both planting-period lists.
    void RefreshList();
    void FillCategories();
    // Lists the plants of the period chosen in the guide list; a double-click shows that plant.
    void showPlantGuide();
    // Shows the first plant (by sort name) with this name; false when none has it.
    bool showPlantNamed(const QString& name);

    [[nodiscard]] GardenTreeMode treeMode() const { return m_treeMode; }
    [[nodiscard]] PictureSetPanel& pictureSets() { return *m_sets; }
    // The page's inputs as the window shows them now.
    [[nodiscard]] PageInputs pageInputs();
    [[nodiscard]] QSizeF mainPictureSize() const { return m_mainPicture; }

protected:
    void afterReposition() override;
    void beforeDelete(qint64 id) override;
    void fillTree(int grouping, const QString& field) override;
    // The tree by category for grouping 2, else by initial; leaves the first plant by sort name current.
    void FillGardenTree(int grouping);
    void placeSavedPlant(qint64 id);
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void validateBeforeWrite();
    // The tree of m_treeMode, without moving the navigator.
    void showGardenTree();

    PictureSetPanel* m_sets = nullptr;
    // The category and planting-period lists.
    common::ListOnDemand* m_loadLists = nullptr;
    // The plant names in the navigator's order, read once for the search and again after a write or a refill.
    QList<std::pair<qint64, QString>> m_names;
    bool m_namesRead = false;
    GardenTreeMode m_treeMode = GardenTreeMode::ByLetter;
    QSizeF m_mainPicture;
    int m_tab = 1;
    bool m_explicitWrite = false;
};

// The plant list of the planting guide.
class frmList final : public QDialog
{
    Q_OBJECT

public:
    frmList(const QString& period, const QList<GuideRow>& rows, QWidget* parent = nullptr);

    [[nodiscard]] QTreeWidget* list() const { return m_list; }
    // The plant name of the row double-clicked; empty until then.
    [[nodiscard]] const QString& chosen() const { return m_chosen; }

private:
    QTreeWidget* m_list = nullptr;
    QString m_chosen;
};

// Puts the nodes into a record tree, hidden while it fills.
void showTreeNodes(QTreeWidget& tree, const QList<common::RecordTreeNode>& nodes);

// Moves (or adds) one record's node in a tree that showTreeNodes filled, to the place the tree's fill would give it;
// a heading left without records goes, unless `keepEmpty` says it stays. False, with the tree as it was, when the
// node's heading is not in the tree: the tree is then filled again.
bool placeRecordNode(QTreeWidget& tree, const RecordPlace& place,
                     const std::function<bool(const QString& heading)>& keepEmpty);

} // namespace books
