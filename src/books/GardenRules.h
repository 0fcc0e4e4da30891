#pragma once

#include "common/BookDef.h"
#include "common/RecordTree.h"
#include "platform/dao/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// The rules of the garden plant book and the vehicle register that need no window: the names a save stores,
// the web box, the trees, the search, the planting periods and the guide.
namespace books {

// ---- Garden ----

// The plant name a save stores: in capitals when names are kept in capitals, else in proper case.
[[nodiscard]] QString gardenSaveName(const QString& typed, bool upperCase);

// A plant left by the navigator with changes: a blank name becomes "Unnamed", a blank sort name the name.
struct PlantNames
{
    QString name;
    QString sortName;
};
[[nodiscard]] PlantNames validatedPlant(PlantNames plant);

// Double-clicking the toggle of the name box: not all capitals becomes capitals, all capitals proper case.
[[nodiscard]] QString toggledNameCase(const QString& name);

// What the web box does with its text on a double-click.
struct WebBoxAction
{
    enum Kind { Open, FillDefault, Nothing };
    Kind kind = Nothing;
    QUrl url; // Open: the address
};
// The address a blank-looking box receives.
[[nodiscard]] QString defaultPlantWebAddress();
// Only a text holding "http", "www" or "//" (exact case) is opened, and then only as an http or https address
// ("www…" gets "http://"); a text with none of them gets the default address; anything else opens nothing.
[[nodiscard]] WebBoxAction gardenWebAction(const QString& text);

// The arrangements of the garden tree.
enum class GardenTreeMode { ByLetter = 1, ByCategory = 2 };

struct TreeFill
{
    QList<common::RecordTreeNode> nodes;
    std::optional<dao::Error> error; // the first query that failed; its rows are left out
};

// The garden tree: by letter, the 26 headings A-Z always, each followed by the plants whose sort name starts
// with it (either case), by sort name; by category, each stored category (an absent one as an empty heading)
// with its plants. Plant nodes carry the ID and show the sort name in the case a save gives the name
// (gardenSaveName), so a plant reads the same before and after it is saved, as in the other books' trees.
[[nodiscard]] TreeFill gardenTree(const QString& databasePath, GardenTreeMode mode, bool upperCase);

// Where one record's node stands in a tree as the fill above lays it out: the node, the text of its heading, and
// the tags of the records under the same arrangement in the order the fill reads them (the record's own among
// them), so that a save can move the one node instead of filling the tree again.
struct RecordPlace
{
    common::RecordTreeNode node;
    QString heading;
    QStringList orderedTags;
};

// The plant's place in the garden tree; none when the tree does not show it (no sort name, no category) or a read
// failed.
[[nodiscard]] std::optional<RecordPlace> gardenRecordPlace(const QString& databasePath, GardenTreeMode mode,
                                                           bool upperCase, qint64 id);

// The search box: the name starts with the typed text, case ignored, "*", "?", "#" and "[" keeping their
// pattern meaning. A text that is no pattern matches nothing.
[[nodiscard]] bool plantNameMatches(const QString& plantName, const QString& typed);

// The distinct planting periods in the table (an absent one as an empty text), each once.
[[nodiscard]] dao::Result<QStringList> plantingPeriods(const QString& databasePath);
// The distinct stored categories that are not empty, after one empty entry.
[[nodiscard]] dao::Result<QStringList> gardenCategories(const QString& databasePath);

struct GuideRow
{
    QString category;
    QString plantName;
};
// The plants of a planting period (matched as the database compares texts), by plant name.
[[nodiscard]] dao::Result<QList<GuideRow>> plantGuide(const QString& databasePath, const QString& period);

// The number of stored plants named `name`, case ignored.
[[nodiscard]] dao::Result<int> plantsNamed(const QString& databasePath, const QString& name);

// ---- Vehicle ----

enum class VehicleTreeMode { ByLetter = 1, ByCategory = 4 };

// The vehicle tree: by letter, only letters with vehicles, make + " " + model ordered by make, model and year;
// by category, each non-empty category with its vehicles ordered by make and model.
[[nodiscard]] TreeFill vehicleTree(const QString& databasePath, VehicleTreeMode mode);

// The vehicle's place in the vehicle tree; none when the tree does not show it (no category) or a read failed.
[[nodiscard]] std::optional<RecordPlace> vehicleRecordPlace(const QString& databasePath, VehicleTreeMode mode,
                                                            qint64 id);

// The distinct categories, an empty or absent one as an empty item.
[[nodiscard]] dao::Result<QStringList> vehicleCategories(const QString& databasePath);

// The licence label for the system's date order.
[[nodiscard]] QString licenceCaption(const QString& shortDateFormat);

// The purchase panel's captions for a leased or a bought vehicle; a caption left out stays as it is.
struct LeaseCaption
{
    QString control;
    QString caption;
};
[[nodiscard]] QList<LeaseCaption> leaseCaptions(bool leased);
// The controls shown only for a leased vehicle.
[[nodiscard]] QStringList leaseOnlyControls();

} // namespace books
