/*
 * Reads the plant and vehicle databases into tree nodes and plain lists, and holds the rules for
 * names, web addresses and captions. The tree functions and the record-place functions share their
 * ORDER BY texts, letter buckets and way of building a node, so a record placed alone agrees with
 * a full fill. The database functions open the file by its path when called. Failures come back as
 * data: a tree notes the first error beside the nodes it has, a place comes back empty, and a list
 * gives way to the error.
 */
#include "books/GardenRules.h"

#include "common/DbValues.h"
#include "common/TextHelpers.h"
#include "data/Globals.h"
#include "data/basDatabase.h"
#include "platform/VbRuntime.h"

#include <array>
#include <vector>

namespace books {

namespace {

const QColor kHeaderRed(255, 0, 0);
const QColor kRecordBlack(0, 0, 0);

common::RecordTreeNode header(const QString& text)
{
    // Headings hold 1 and an empty tag, records hold 2 and their ID as text. orderedTags turns IDs
    // into text with the same function, so the two can be compared.
    return {text, true, kHeaderRed, 1, QString()};
}

common::RecordTreeNode record(const QString& text, const QVariant& id)
{
    return {text, false, kRecordBlack, 2, common::db::text(id)};
}

// Runs one read of the tree; a failure is noted and leaves its rows out.
void read(TreeFill& fill, dao::Database& db, const QString& sql, const QVariantList& params,
          const std::function<void(const dao::Recordset&)>& each)
{
    const dao::Status status = data::forEachRow(db, sql, params, each);
    // Only the first error is kept; a later read still runs and can add its rows.
    if (!status.ok() && !fill.error)
        fill.error = status.error();
}

// The bucket of a name's initial: 0-25 for A-Z in either case, 26 for every other initial.
std::size_t letterBucket(const QString& name)
{
    const int letter = common::initialLetter(name);
    return letter >= 0 ? std::size_t(letter) : 26;
}

common::RecordTreeNode bucketHeader(std::size_t bucket)
{
    return header(bucket < 26 ? QString(QChar(char16_t(u'A' + bucket))) : common::otherInitialsHeading());
}

// Records by the bucket of their initial, each bucket in the order read.
using LetterBuckets = std::array<std::vector<common::RecordTreeNode>, 27>;

// The buckets as tree nodes, each after its heading; with `everyLetter` A to Z are headed also when empty.
void appendBuckets(QList<common::RecordTreeNode>& nodes, LetterBuckets& letters, bool everyLetter)
{
    // The count starts at 27, one for each possible heading, so 40 records reserve 67 places;
    // headings that are skipped leave a few unused.
    qsizetype count = qsizetype(letters.size());
    for (const std::vector<common::RecordTreeNode>& bucket : letters)
        count += qsizetype(bucket.size());
    nodes.reserve(nodes.size() + count);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        // An empty last bucket is left out in both cases: everyLetter covers A to Z alone.
        if (letters[i].empty() && (!everyLetter || i == 26))
            continue;
        nodes.append(bucketHeader(i));
        for (common::RecordTreeNode& node : letters[i])
            nodes.append(std::move(node));
    }
}

dao::Result<QStringList> distinctTexts(const QString& path, const QString& sql)
{
    auto db = common::db::open(path);
    if (!db)
        return db.error();
    QStringList out;
    // Only the first column is read. Rows gathered before a failure are dropped in favour of the
    // error, and the cache refresh runs only after a complete read.
    const dao::Status status = data::forEachRow(
        *db, sql, {}, [&](const dao::Recordset& rs) { out << common::db::text(rs.value(0).valueOr(QVariant())); });
    if (!status.ok())
        return status.error();
    data::RefreshDbCache();
    return out;
}

// The tags of a read's rows, in its order.
std::optional<QStringList> orderedTags(dao::Database& db, const QString& sql, const QVariantList& params = {})
{
    QStringList tags;
    const dao::Status status = data::forEachRow(
        db, sql, params, [&](const dao::Recordset& rs) { tags << common::db::text(rs.value(0).valueOr(QVariant())); });
    // A failed read gives no list instead of a short one, since a position worked out from part of
    // the order would be wrong. An empty list means that the read found no rows.
    if (!status.ok())
        return std::nullopt;
    return tags;
}

// One record's fields that place it in its tree.
std::optional<QVariantList> recordFields(dao::Database& db, const QString& sql, qint64 id)
{
    // Stays unset when no row has the ID, so callers get the same answer for a missing record and
    // a failed read. The values keep the order of the SELECT, and callers pick them by index.
    std::optional<QVariantList> fields;
    const dao::Status status = data::forEachRow(db, sql, {id}, [&](const dao::Recordset& rs) {
        QVariantList values;
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << rs.value(i).valueOr(QVariant());
        fields = values;
    });
    if (!status.ok())
        return std::nullopt;
    return fields;
}

// The garden tree's order by letter: every plant with a sort name, by sort name. The fill and a save's placing of
// one node read the same order.
const QString kGardenByLetter = QStringLiteral(" FROM [Garden] WHERE [SORTNAME]<>'' ORDER BY [SORTNAME]");
// "+" keeps the engine from walking the whole index of sort names for each category: the category's rows are read
// and then sorted, as without that index.
const QString kGardenInCategory = QStringLiteral(" FROM [GARDEN] WHERE [CATEGORY]=? ORDER BY +[SORTNAME]");
// No row is filtered out here, so a vehicle without a make is still in the letter tree; the year
// only decides between equal makes and models.
const QString kVehiclesByLetter = QStringLiteral(" FROM [MOTORVEHICLE] ORDER BY [VEHICLEMAKE],[VEHICLEMODEL],[YEAR]");
// "+": the category's rows sorted by make and model alone, as without the index by make, model and year.
const QString kVehiclesInCategory =
    QStringLiteral(" FROM [MOTORVEHICLE] WHERE [CATEGORY]=? ORDER BY +[VEHICLEMAKE],+[VEHICLEMODEL]");

} // namespace

QString gardenSaveName(const QString& typed, bool upperCase)
{
    return upperCase ? common::UpperCaseLetters(typed) : common::ProperCaseName(typed, QStringLiteral("Z"));
}

PlantNames validatedPlant(PlantNames plant)
{
    // The name is settled first, because the sort name falls back on it: blank in both gives
    // "Unnamed" twice. Blanks alone count as empty, but other text keeps its outer blanks.
    if (plant.name.trimmed().isEmpty())
        plant.name = QStringLiteral("Unnamed");
    if (plant.sortName.trimmed().isEmpty())
        plant.sortName = plant.name;
    return plant;
}

QString toggledNameCase(const QString& name)
{
    // Text that is not yet all upper case goes to upper case, so "Rose" becomes "ROSE", and a
    // further call then gives the proper case.
    if (const QString upper = common::UpperCaseLetters(name); name != upper)
        return upper;
    return common::ProperCaseName(name, QStringLiteral("Z"));
}

QString defaultPlantWebAddress()
{
    return QStringLiteral("https://www.gardenorganic.org.uk/plants");
}

WebBoxAction gardenWebAction(const QString& text)
{
    // Without one of these marks, as with an empty box, the text is not taken for an address and
    // the answer is to fill in the default.
    if (!text.contains(QLatin1String("http")) && !text.contains(QLatin1String("www")) &&
        !text.contains(QLatin1String("//")))
        return {WebBoxAction::FillDefault, {}};
    QString address = text.trimmed();
    // QUrl reads a name without a scheme as a relative path with an empty host, which the check
    // below would turn down, so a scheme is put in front.
    if (address.startsWith(QLatin1String("www"), Qt::CaseInsensitive))
        address.prepend(QLatin1String("http://"));
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Other schemes, such as file, and addresses without a host end in a default result that
    // carries no address; just http and https reach Open.
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    return {WebBoxAction::Open, url};
}

TreeFill gardenTree(const QString& databasePath, GardenTreeMode mode, bool upperCase)
{
    TreeFill fill;
    auto db = common::db::open(databasePath);
    if (mode == GardenTreeMode::ByLetter) {
        // One ordered read grouped in memory, each heading shown whether or not it has plants.
        LetterBuckets letters;
        // When the database does not open, the error is noted and the headings A to Z still
        // appear; the category mode below returns no nodes then.
        if (db) {
            read(fill, *db, QStringLiteral("SELECT [ID],[SORTNAME]") + kGardenByLetter, {},
                 [&](const dao::Recordset& rs) {
                     const QString sortName = common::db::text(rs.value(1).valueOr(QVariant()));
                     letters[letterBucket(sortName)].push_back(
                         record(gardenSaveName(sortName, upperCase), rs.value(0).valueOr(QVariant())));
                 });
        } else {
            fill.error = db.error();
        }
        appendBuckets(fill.nodes, letters, true);
        return fill;
    }
    if (!db) {
        fill.error = db.error();
        return fill;
    }
    // The categories are collected in full before their plants are read, with one read for each
    // category that is not Null. They stay QVariant so that Null can be told from empty text.
    QVariantList categories;
    read(fill, *db, QStringLiteral("SELECT DISTINCT [CATEGORY] FROM [GARDEN] ORDER BY [CATEGORY]"), {},
         [&](const dao::Recordset& rs) { categories << rs.value(0).valueOr(QVariant()); });
    for (const QVariant& category : categories) {
        fill.nodes << header(common::db::text(category));
        // An absent category matches no plant, as the comparison with Null never holds.
        if (category.isNull())
            continue;
        // Plants with an empty sort name are listed here, though the letter tree leaves them out.
        read(fill, *db, QStringLiteral("SELECT [ID],[SORTNAME]") + kGardenInCategory, {category},
             [&](const dao::Recordset& rs) {
                 fill.nodes << record(gardenSaveName(common::db::text(rs.get(QStringLiteral("SORTNAME"))), upperCase),
                                      rs.get(QStringLiteral("ID")));
             });
    }
    return fill;
}

std::optional<RecordPlace> gardenRecordPlace(const QString& databasePath, GardenTreeMode mode, bool upperCase,
                                             qint64 id)
{
    auto db = common::db::open(databasePath);
    if (!db)
        return std::nullopt;
    const auto fields =
        recordFields(*db, QStringLiteral("SELECT [SORTNAME],[CATEGORY] FROM [Garden] WHERE [ID]=?"), id);
    if (!fields || fields->isEmpty())
        return std::nullopt;
    const QString sortName = common::db::text(fields->at(0));
    const QVariant category = fields->at(1);
    // The node must equal the one gardenTree builds for this record, so its text goes through the
    // same casing.
    RecordPlace place{record(gardenSaveName(sortName, upperCase), id), {}, {}};
    std::optional<QStringList> tags;
    if (mode == GardenTreeMode::ByLetter) {
        // kGardenByLetter skips plants without a sort name, so such a plant has no place among the
        // tags.
        if (sortName.isEmpty())
            return std::nullopt;
        place.heading = bucketHeader(letterBucket(sortName)).text;
        // In letter mode the tags cover the plants of all letters, not just those under this
        // heading; in category mode they cover the one category.
        tags = orderedTags(*db, QStringLiteral("SELECT [ID]") + kGardenByLetter);
    } else {
        if (category.isNull())
            return std::nullopt;
        place.heading = common::db::text(category);
        tags = orderedTags(*db, QStringLiteral("SELECT [ID]") + kGardenInCategory, {category});
    }
    if (!tags)
        return std::nullopt;
    place.orderedTags = std::move(*tags);
    return place;
}

bool plantNameMatches(const QString& plantName, const QString& typed)
{
    // The typed text is matched against the start of the name without regard to case: "ro" becomes
    // the pattern "ro*" and finds "Rosemary", and empty text matches every name. Wildcards in the
    // typed text keep their meaning. A pattern that gives no answer counts as no match.
    return vb::Like(plantName.toCaseFolded(), QString(typed.toCaseFolded() + u'*')).value_or(false);
}

dao::Result<QStringList> plantingPeriods(const QString& databasePath)
{
    return distinctTexts(databasePath, QStringLiteral("select Distinct(PlantTime) from [Garden]"));
}

dao::Result<QStringList> gardenCategories(const QString& databasePath)
{
    auto stored =
        distinctTexts(databasePath, QStringLiteral("select Distinct(Category) from [Garden] WHERE [Category]<>''"));
    if (!stored)
        return stored.error();
    // The blank choice comes first; the query drops blank and Null categories, so it is not there
    // twice.
    return QStringList{QString()} + *stored;
}

dao::Result<QList<GuideRow>> plantGuide(const QString& databasePath, const QString& period)
{
    auto db = common::db::open(databasePath);
    if (!db)
        return db.error();
    QList<GuideRow> rows;
    const dao::Status status = data::forEachRow(
        *db, QStringLiteral("SELECT [CATEGORY],[PLANTNAME] FROM [GARDEN] WHERE [PLANTTIME]=? ORDER BY [PLANTNAME]"),
        {common::db::textParam(period)}, [&](const dao::Recordset& rs) {
            rows.append({common::db::text(rs.get(QStringLiteral("CATEGORY"))),
                         common::db::text(rs.get(QStringLiteral("PLANTNAME")))});
        });
    if (!status.ok())
        return status.error();
    return rows;
}

dao::Result<int> plantsNamed(const QString& databasePath, const QString& name)
{
    auto db = common::db::open(databasePath);
    if (!db)
        return db.error();
    // Counts stored rows, so a plant already saved under this name counts itself.
    int count = 0;
    const dao::Status status =
        data::forEachRow(*db, QStringLiteral("SELECT [PLANTNAME] FROM [GARDEN] WHERE [PLANTNAME]=?"),
                         {common::db::textParam(name)}, [&](const dao::Recordset&) { ++count; });
    if (!status.ok())
        return status.error();
    return count;
}

TreeFill vehicleTree(const QString& databasePath, VehicleTreeMode mode)
{
    TreeFill fill;
    auto db = common::db::open(databasePath);
    if (!db) {
        fill.error = db.error();
        return fill;
    }
    // Both reads give the ID, the make and the model, in this order.
    const auto make = [](const dao::Recordset& rs) { return common::db::text(rs.value(1).valueOr(QVariant())); };
    const auto vehicle = [](const dao::Recordset& rs, const QString& makeText) {
        return record(makeText + u' ' + common::db::text(rs.value(2).valueOr(QVariant())),
                      rs.value(0).valueOr(QVariant()));
    };
    if (mode == VehicleTreeMode::ByLetter) {
        LetterBuckets letters;
        read(fill, *db, QStringLiteral("SELECT [ID],[VEHICLEMAKE],[VEHICLEMODEL]") + kVehiclesByLetter, {},
             [&](const dao::Recordset& rs) {
                 const QString made = make(rs);
                 letters[letterBucket(made)].push_back(vehicle(rs, made));
             });
        appendBuckets(fill.nodes, letters, false);
        return fill;
    }
    QStringList categories;
    // Vehicles with an empty or Null category appear under no heading in this mode, and
    // vehicleRecordPlace gives no place for them.
    read(fill, *db,
         QStringLiteral("SELECT DISTINCT [CATEGORY] FROM [MOTORVEHICLE] WHERE [CATEGORY]<>'' ORDER BY [CATEGORY]"), {},
         [&](const dao::Recordset& rs) { categories << common::db::text(rs.value(0).valueOr(QVariant())); });
    for (const QString& category : categories) {
        fill.nodes << header(category);
        read(fill, *db, QStringLiteral("SELECT [ID],[VEHICLEMAKE],[VEHICLEMODEL]") + kVehiclesInCategory, {category},
             [&](const dao::Recordset& rs) { fill.nodes << vehicle(rs, make(rs)); });
    }
    return fill;
}

std::optional<RecordPlace> vehicleRecordPlace(const QString& databasePath, VehicleTreeMode mode, qint64 id)
{
    auto db = common::db::open(databasePath);
    if (!db)
        return std::nullopt;
    const auto fields = recordFields(
        *db, QStringLiteral("SELECT [VEHICLEMAKE],[VEHICLEMODEL],[CATEGORY] FROM [MOTORVEHICLE] WHERE [ID]=?"), id);
    if (!fields || fields->isEmpty())
        return std::nullopt;
    const QString make = common::db::text(fields->at(0));
    const QString category = common::db::text(fields->at(2));
    RecordPlace place{record(make + u' ' + common::db::text(fields->at(1)), id), {}, {}};
    std::optional<QStringList> tags;
    if (mode == VehicleTreeMode::ByLetter) {
        // An empty make needs no early return here, as kVehiclesByLetter takes in every vehicle.
        place.heading = bucketHeader(letterBucket(make)).text;
        tags = orderedTags(*db, QStringLiteral("SELECT [ID]") + kVehiclesByLetter);
    } else {
        if (category.isEmpty())
            return std::nullopt;
        place.heading = category;
        tags = orderedTags(*db, QStringLiteral("SELECT [ID]") + kVehiclesInCategory, {category});
    }
    if (!tags)
        return std::nullopt;
    place.orderedTags = std::move(*tags);
    return place;
}

dao::Result<QStringList> vehicleCategories(const QString& databasePath)
{
    // Nothing is filtered out and no blank is added, unlike gardenCategories: an entry for an
    // unset category comes only from a vehicle that has none.
    return distinctTexts(databasePath,
                         QStringLiteral("select Distinct(CATEGORY) from [MOTORVEHICLE] ORDER BY [CATEGORY]"));
}

QString licenceCaption(const QString& shortDateFormat)
{
    // A format that starts with the day takes the British spelling: "dd/MM/yyyy" gives "Licence
    // #", while "M/d/yyyy" and "yyyy-MM-dd" give "License #".
    return shortDateFormat.startsWith(u'd') ? QStringLiteral("Licence #") : QStringLiteral("License #");
}

QList<LeaseCaption> leaseCaptions(bool leased)
{
    // The two lists differ in more than wording: lblPaymentMethod is only in the leased one and
    // lblDisposedTo only in the other.
    if (leased)
        return {{QStringLiteral("lblDatePurchased"), QStringLiteral("Date Leased")},
                {QStringLiteral("lblPurchaseAmt"), QStringLiteral("Leased Amount")},
                {QStringLiteral("lblPaymentMethod"), QStringLiteral("Payment Method")},
                {QStringLiteral("lblPurchasedFrom"), QStringLiteral("Leased From")},
                {QStringLiteral("lblDateDisposed"), QStringLiteral("Date Disposed")},
                {QStringLiteral("lblSaleAmt"), QStringLiteral("Sale Amt ($)")}};
    return {{QStringLiteral("lblDatePurchased"), QStringLiteral("Date Purchased")},
            {QStringLiteral("lblPurchaseAmt"), QStringLiteral("Purchase Amt ($)")},
            {QStringLiteral("lblPurchasedFrom"), QStringLiteral("Purchased From")},
            {QStringLiteral("lblDateDisposed"), QStringLiteral("Date Disposed")},
            {QStringLiteral("lblSaleAmt"), QStringLiteral("Sale Amt ($)")},
            {QStringLiteral("lblDisposedTo"), QStringLiteral("Disposed/Sold To")}};
}

QStringList leaseOnlyControls()
{
    return {QStringLiteral("lblLeaseExpiryDate"), QStringLiteral("txtLeaseExpiryDate"),
            QStringLiteral("chkLeaseExpiryDate")};
}

} // namespace books
