/*
 * Fills empty contacts, garden and profile tables with example rows, and gives one contact and one
 * profile a set of six pictures. The entry for the whole program opens the files in turn through
 * seedFile and hands each to the overload for an open database, which picks the function for that
 * file. Each such function works inside one inWriteTransaction call and leaves a table alone when
 * openIfEmpty hands back no recordset. A picture set is filed under the ID of the row added last,
 * so the order of the rows matters.
 */
#include "data/SampleRows.h"

#include "platform/HomeFiles.h"

#include <QDir>
#include <QStringList>

namespace data {

namespace {

// The samples' pictures lie in the program folder, so they are kept by their names in it.
QString homePicture(const QDir& folder, const QString& name)
{
    return platform::storedHomeFile(folder.filePath(name), folder.path());
}

const QString kCrLf = QStringLiteral("\r\n");

// Lines joined by CR LF, none after the last.
QString linesBetween(const QStringList& lines)
{
    return lines.join(kCrLf);
}

// Lines each followed by CR LF, the last one included.
QString linesEachEnded(const QStringList& lines)
{
    // An empty list would still give one CR LF, so this suits texts with at least one line.
    return lines.join(kCrLf) + kCrLf;
}

// Shared by the business contact and two other rows.
const char kSampleStreet[] = "14 Ferry Landing Road";
// Used as written for the contact's city, and in capitals as the surname of the house profile.
const char kSampleTown[] = "Port Ellery";

// ---- Contacts ----

QList<FieldValue> businessContact(const QDir& folder)
{
    // One text in capitals fills Fullname, CompanyName, SORTNAME and FileAs, so the four cannot
    // differ.
    const QString firm = QStringLiteral("Willowmere River Cruises").toUpper();
    const char fax[] = "(08) 5550 1236";
    return {
        {"Private", false},
        {"LastName", QStringLiteral("")},
        {"Fullname", firm},
        {"CompanyName", firm},
        {"Contact", "Tamsin"},
        {"SORTNAME", firm},
        {"FileAs", firm},
        {"JobTitle", QStringLiteral("")},
        {"Category", "Boat Rides"},
        {"Email1Address", "bookings@willowmere-cruises.example"},
        {"Webpage", "www.willowmere-cruises.example"},
        {"BusinessAddressStreet", kSampleStreet},
        {"BusinessAddressCity", kSampleTown},
        {"BusinessAddressState", "SA"},
        {"BusinessAddressCountry", "AUSTRALIA"},
        {"BusinessAddressPostalCode", "5251"},
        {"BusinessTelephoneNumber", "(08) 5550 1234"},
        {"AssistantName", "Corin"},
        {"AssistantTelephoneNumber", "(08) 5550 1235"},
        {"BusinessFaxNumber", fax},
        {"MobileTelephoneNumber", "0400 555 017"},
        {"HomeFaxNumber", fax},
        {"OtherFaxNumber", fax},
        {"ManagerName", "Ansel Whitcombe"},
        {"GovernmentIDNumber", "48213907K"},
        {"PRINT", true},
        {"NOTES", "For a days fun cruising down the river"},
        {"FILENAME", homePicture(folder, QStringLiteral("DefaultPicG.jpg"))},
    };
}

// The family: Oswin and Rosalind Merridew with Helena (born 1977) and Jasper (born 1978).
const char kFamilyName[] = "Merridew";
// Also the USERNAME of this contact's picture set. Both places must hold the same text, or the set
// would no longer be found by its owner's sort name.
const char kFamilySortName[] = "MERRIDEW, Oswin";

// Has to be the last contact addContacts adds, since the picture set takes its ID from the last
// added row. With the day first, the Birthday text 01/10/1947 means 1 October 1947, and DOB2,
// 01/12/1947, means 1 December.
QList<FieldValue> familyContact(const QDir& folder)
{
    return {
        {"Private", true},
        {"Title", "Mr"},
        {"Gender", "Male"},
        {"LastName", "MERRIDEW"},
        {"Spouse", "Rosalind"},
        {"NickName", "Ozzie"},
        {"FirstName", "Oswin"},
        {"MiddleName", "Lyle"},
        {"Fullname", "Oswin Lyle MERRIDEW"},
        {"SORTNAME", kFamilySortName},
        {"Children", linesBetween({QStringLiteral("Jasper Tobias"), QStringLiteral("Helena Maud")})},
        {"HomeTelephoneNumber", "613 555 0148"},
        {"Profession", "Software Designer"},
        {"JobTitle", "Manager"},
        {"Department", "Development"},
        {"OfficeLocation", "27 Larkspur Crescent KINGSMERE"},
        {"Category", "Example"},
        {"Language", "FRENCH, ENGLISH"},
        {"Email1Address", "oswin@merridew.example"},
        {"Webpage", "www.merridew.example"},
        {"HomeAddressStreet", kSampleStreet},
        {"HomeAddressCity", "KINGSMERE"},
        {"HomeAddressState", "ONTARIO"},
        {"HomeAddressCountry", "CANADA"},
        {"HomeAddressPostalCode", "K0A 9Z9"},
        {"Hobby", "Computers"},
        // Contact dates are texts, day first whatever the locale.
        {"Birthday", "01/10/1947"},
        {"DOBOTHERNAME", "Oswin"},
        {"DOBSURNAME", kFamilyName},
        {"DOB2", "01/12/1947"},
        {"DOBOTHERNAME2", "Rosalind"},
        {"DOBSURNAME2", kFamilyName},
        {"DOB3", "01/12/1977"},
        {"DOBOTHERNAME3", "Helena"},
        {"DOBSURNAME3", kFamilyName},
        {"DOB4", "11/11/1978"},
        {"DOBOTHERNAME4", "Jasper"},
        {"DOBSURNAME4", kFamilyName},
        {"ANNIVERSARYNAME1", "Oswin and Rosalind"},
        {"ANNIVERSARYREASON1", "Wedding"},
        {"ANNIVERSARYDATE1", "20/10/1976"},
        {"PRINT", true},
        {"NOTES", "This is a sample contact entry."},
        {"FILENAME", homePicture(folder, QStringLiteral("DefaultPicJ.jpg"))},
    };
}

// Six pictures: all paths, then all captions, then all sort numbers.
QList<FieldValue> pictureSlots(const QStringList& files, const QStringList& captions)
{
    // The three arrays run in parallel: index i belongs to picture i + 1, so index 2 stands for
    // PICFILE3, PICFILE3CAPTION and PIC3SORTNUM.
    static const char* const kFiles[] = {"PICFILE1", "PICFILE2", "PICFILE3", "PICFILE4", "PICFILE5", "PICFILE6"};
    static const char* const kCaptions[] = {"PICFILE1CAPTION", "PICFILE2CAPTION", "PICFILE3CAPTION",
                                            "PICFILE4CAPTION", "PICFILE5CAPTION", "PICFILE6CAPTION"};
    static const char* const kSortNumbers[] = {"PIC1SORTNUM", "PIC2SORTNUM", "PIC3SORTNUM",
                                               "PIC4SORTNUM", "PIC5SORTNUM", "PIC6SORTNUM"};
    QList<FieldValue> values;
    // Both lists must hold at least six entries, because at() may not be called past the end; the
    // two callers build exactly six.
    for (int i = 0; i < 6; ++i)
        values.append({kFiles[i], files.at(i)});
    for (int i = 0; i < 6; ++i)
        values.append({kCaptions[i], captions.at(i)});
    // Sort numbers are passed as doubles, 1.0 to 6.0, so the pictures start in the order of their
    // slots.
    for (int i = 0; i < 6; ++i)
        values.append({kSortNumbers[i], double(i + 1)});
    return values;
}

// The owner's row must already exist, as its ID is the key the set is filed under.
QList<FieldValue> contactPictureSet(const QDir& folder, const QVariant& ownerId)
{
    QStringList files;
    QStringList captions;
    for (int i = 0; i < 6; ++i) {
        // u'A' + i runs from A to F, so the files are DefaultPicA.jpg to DefaultPicF.jpg, with the
        // captions "Example #1" to "Example #6" beside them.
        files << homePicture(folder, QStringLiteral("DefaultPic%1.jpg").arg(QChar(u'A' + i)));
        captions << QStringLiteral("Example #%1").arg(i + 1);
    }
    // The contacts book files a set under its owner's sort name too, and deletes it by that name.
    QList<FieldValue> values{{"ID", ownerId}, {"USERNAME", kFamilySortName}};
    values.append(pictureSlots(files, captions));
    return values;
}

dao::Status addContacts(dao::Database& db, const QDir& folder)
{
    // Both contacts and the picture set are written within one call, and the lambda returns the
    // first failure it meets, so no later step runs on a row that was refused.
    return inWriteTransaction(db, [&]() -> dao::Status {
        dao::Result<std::optional<dao::Recordset>> contacts =
            openIfEmpty(db, QStringLiteral("select * from [Contacts];"));
        if (!contacts)
            return contacts.error();
        // No recordset means that the table is not empty. The user's own contacts are then left as
        // they are, and this counts as success, not as a failure to report.
        if (!*contacts)
            return {};
        if (dao::Status s = addRow(**contacts, businessContact(folder)); !s)
            return s;
        if (dao::Status s = addRow(**contacts, familyContact(folder)); !s)
            return s;
        // Reads the ID of the row added last, so it must come straight after the family contact. A
        // further addRow in between would hang the pictures on the wrong contact.
        const dao::Result<QVariant> familyId = valueOfLastAdded(**contacts, QStringLiteral("ID"));
        if (!familyId)
            return familyId.error();

        // Looks only for sets under the new ID, so sets of other owners in ContactData do not stop
        // the example from getting its own; addProfiles is stricter and wants its whole table
        // empty.
        dao::Result<dao::Recordset> sets = db.openRecordset(QStringLiteral("select * from [ContactData] WHERE [ID]=?;"),
                                                            dao::RecordsetType::Dynaset, {*familyId});
        if (!sets)
            return sets.error();
        // A set already filed under this ID is kept, and the contact gets no second one.
        if (sets->recordCount() != 0)
            return {};
        return addRow(*sets, contactPictureSet(folder, *familyId));
    });
}

// ---- Garden ----

QList<FieldValue> rose()
{
    // The apostrophe is stored as "`", as every stored text of the program keeps it.
    const QString name = QStringLiteral("Great Maiden`s Blush");
    // SORTNAME is the same name in capitals, "GREAT MAIDEN`S BLUSH", with the stored apostrophe
    // form unchanged.
    return {
        {"PlantName", name},
        {"BotanicalName", "Cuisse de Nymphe"},
        {"Category", "Roses"},
        {"Website", "www.old-roses.example/great-maidens-blush"},
        {"Notes", linesBetween({
                      QStringLiteral("Flowers: Double, Full, Medium, Quite Fragrant"),
                      QStringLiteral("Flowering Habit: Clusters"),
                      QStringLiteral("Blooming Season: Non -recurrent"),
                      QStringLiteral("Height: 4 feet x 3"),
                      QStringLiteral("Foliage: Bluish"),
                      QStringLiteral("Buds: Ovoid White"),
                      QStringLiteral("Cultivation: Good for Hedging , Shade Tolerant , OK in Poor Soil , OK in "
                                     "Container , Good for Cutting, Hardy"),
                  })},
        {"SORTNAME", name.toUpper()},
    };
}

dao::Status addGarden(dao::Database& db)
{
    return inWriteTransaction(db, [&]() -> dao::Status {
        dao::Result<std::optional<dao::Recordset>> garden = openIfEmpty(db, QStringLiteral("select * from [GARDEN];"));
        if (!garden)
            return garden.error();
        // A garden table in use ends the work here with success, as for the contacts.
        if (!*garden)
            return {};
        return addRow(**garden, rose());
    });
}

// ---- Profiles ----

const char kActorSurname[] = "Vallender";

QList<FieldValue> actorProfile(const QDir& folder)
{
    const QStringList biography = {
        QStringLiteral("Born: 14 March 1921 in Harrowgate Falls"),
        QStringLiteral("Died: 2 November 1994 at Cobble Point"),
        QStringLiteral("Father: Ambrose Vallender, a lighthouse keeper"),
        QStringLiteral("Mother: Winifred Vallender (born Ashdown), a piano teacher"),
        QStringLiteral("Brother: Lionel Vallender, a stage designer"),
        QStringLiteral("Married: Clarice Dunmore in 1948"),
        QStringLiteral("Children: two daughters, Philippa and Imogen"),
        QStringLiteral("Some of his films include:-"),
        QStringLiteral("-- The Lantern at Dusk (1947)"),
        QStringLiteral("-- Harbour of Small Hours (1949)"),
        QStringLiteral("-- A Coat for the Colonel (1951)"),
        QStringLiteral("-- The Glass Orchard (1953)"),
        QStringLiteral("-- Thunder over Merrow Ridge (1955)"),
        QStringLiteral("-- Six Bells for Mrs Paget (1957)"),
        QStringLiteral("-- The Long Way to Calder (1959)"),
        QStringLiteral("-- Night Train to Ostrava Bay (1961)"),
        QStringLiteral("-- Whistle Down the Valley (1964)"),
        QStringLiteral("-- The Quiet Admiral (1967)"),
        QStringLiteral("-- Lanterns Again (1972)"),
        QStringLiteral("-- The Last Ferry Home (1980)"),
    };
    // The picture's name is made from the surname in small letters, so "Vallender" looks for
    // vallender.jpg; changing the surname means renaming the picture. NOTES ends with CR LF after
    // its last line, unlike the notes of the rose.
    return {
        {"Surname", kActorSurname},
        {"OtherNames", "Corwin"},
        {"Category", "Movie Stars"},
        {"NOTES", linesEachEnded(biography)},
        {"FILENAME", homePicture(folder, QString::fromLatin1(kActorSurname).toLower() + QStringLiteral(".jpg"))},
    };
}

QList<FieldValue> houseProfile(const QDir& folder)
{
    // A house has no person's name, so the town in capitals, "PORT ELLERY", stands as the surname
    // and the street as the other names.
    return {
        {"Surname", QString::fromLatin1(kSampleTown).toUpper()},
        {"OtherNames", kSampleStreet},
        {"Category", "Houses"},
        {"NOTES", linesEachEnded({
                      QStringLiteral("We rented this house in June 1987"),
                      QStringLiteral("We purchased it in January 1989"),
                      QStringLiteral("Renovations:"),
                      QStringLiteral("We added a second story in February 1990"),
                  })},
        {"FILENAME", homePicture(folder, QStringLiteral("DefaultPicC.jpg"))},
    };
}

// Takes no folder, unlike the other profiles: addProfiles has already put the path through
// storedHomeFile, and it is stored here as it comes.
QList<FieldValue> logoProfile(const QString& logoPicturePath)
{
    return {
        {"Category", "Family"},
        {"Surname", "ASHDOWN"},
        {"OtherNames", "Mabel Iris"},
        {"FILENAME", logoPicturePath},
    };
}

// Used for the child's profile and, joined with the family name as "Helena Maud Merridew", for the
// USERNAME of her picture set, so that the two stay alike.
const char kFourthGivenNames[] = "Helena Maud";

QList<FieldValue> childProfile(const QDir& folder)
{
    return {
        {"Surname", kFamilyName},
        {"OtherNames", kFourthGivenNames},
        {"Category", "Family"},
        {"FILENAME", homePicture(folder, QStringLiteral("DefaultPicJ.jpg"))},
        {"NOTES", "You can profile anything or anyone from your children to your houses to boy/girl friends, even "
                  "your favourite sporting team"},
    };
}

QList<FieldValue> profilePictureSet(const QDir& folder, const QVariant& ownerId)
{
    QStringList files;
    QStringList captions;
    // Counts from 1, so file and caption share a number: PROFILEPIC1.JPG goes with "EXAMPLE PIC
    // #1".
    for (int i = 1; i <= 6; ++i) {
        files << homePicture(folder, QStringLiteral("PROFILEPIC%1.JPG").arg(i));
        captions << QStringLiteral("EXAMPLE PIC #%1").arg(i);
    }
    // Replaces the caption the loop made for the sixth picture, so that the last one carries the
    // hint to the user.
    captions.last() = QStringLiteral("EXAMPLE PIC #10 click Pics to add more");
    QList<FieldValue> values{
        {"USERNAME", QString::fromLatin1(kFourthGivenNames) + u' ' + QString::fromLatin1(kFamilyName)},
        {"ID", ownerId},
    };
    values.append(pictureSlots(files, captions));
    return values;
}

dao::Status addProfiles(dao::Database& db, const QDir& folder, const QString& logoPicturePath)
{
    // The profiles and the picture set go through one call, with the first failure returned at
    // once, as in addContacts.
    return inWriteTransaction(db, [&]() -> dao::Status {
        dao::Result<std::optional<dao::Recordset>> profiles =
            openIfEmpty(db, QStringLiteral("select * from [PROFILE];"));
        if (!profiles)
            return profiles.error();
        if (!*profiles)
            return {};
        // The order of this list is the order in which the rows are added. The child's profile
        // must stay last, because the ID read after the loop is that of the last added row and
        // owns the picture set.
        for (const QList<FieldValue>& row :
             {actorProfile(folder), houseProfile(folder),
              logoProfile(platform::storedHomeFile(logoPicturePath, folder.path())), childProfile(folder)}) {
            if (dao::Status s = addRow(**profiles, row); !s)
                return s;
        }
        const dao::Result<QVariant> childId = valueOfLastAdded(**profiles, QStringLiteral("ID"));
        if (!childId)
            return childId.error();

        // Sets left behind by profiles the user deleted keep the new examples from getting one.
        dao::Result<std::optional<dao::Recordset>> sets =
            openIfEmpty(db, QStringLiteral("select * from [PROFILEDATA];"));
        if (!sets)
            return sets.error();
        // Success again: the four profiles just added remain, and only the example pictures are
        // left out.
        if (!*sets)
            return {};
        return addRow(**sets, profilePictureSet(folder, *childId));
    });
}

} // namespace

// Gives the full path of the logo picture in the folder, or an empty text when no file matches.
// The name returned is the one the file really has, so it also opens where the file system tells
// letter case apart.
QString FindLogoPicture(const QString& programFolder)
{
    const QString logo = QStringLiteral("varnik2.jpg");
    const QDir folder(programFolder);
    // Name filters ignore letter case unless told otherwise.
    const QStringList found = folder.entryList({logo}, QDir::Files);
    if (found.isEmpty())
        return {};
    // A folder can hold both varnik2.jpg and VARNIK2.JPG where letter case counts. The exact
    // spelling then wins, since contains() compares case; otherwise the first match of the listing
    // is taken.
    return folder.filePath(found.contains(logo) ? logo : found.first());
}

// Goes on to the next file whatever happens to one, and collects the failures for the caller, so a
// locked contacts file does not keep the garden from getting its row.
SeedFailures AddSampleRows(const AppGlobals& globals, const QString& programFolder, const QString& logoPicturePath,
                           const QSet<DatabaseFile>& madeWithRows)
{
    SeedFailures failures;
    // These are the files with a case of their own in the overload below; a further file with
    // samples has to be added in both places.
    for (const DatabaseFile file : {DatabaseFile::Contacts, DatabaseFile::Garden, DatabaseFile::Main}) {
        // Files named in madeWithRows are skipped without being opened.
        if (madeWithRows.contains(file))
            continue;
        seedFile(
            globals.databasePath(file),
            [&](dao::Database& db) { return AddSampleRows(db, file, programFolder, logoPicturePath); }, failures);
    }
    return failures;
}

// Works on a database the caller has opened and neither opens nor closes it. Running it twice adds
// nothing the second time, as the tables are no longer empty.
dao::Status AddSampleRows(dao::Database& db, DatabaseFile file, const QString& programFolder,
                          const QString& logoPicturePath)
{
    const QDir folder(programFolder);
    switch (file) {
    case DatabaseFile::Contacts:
        return addContacts(db, folder);
    case DatabaseFile::Garden:
        return addGarden(db);
    case DatabaseFile::Main:
        return addProfiles(db, folder, logoPicturePath);
    default:
        // A file without samples counts as success, so a caller may pass any DatabaseFile without
        // asking first.
        return {};
    }
}

} // namespace data
