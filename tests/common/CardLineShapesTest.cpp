// Cards as other address books write their lines: every kind of line the reader places, in every parameter form
// those books use, reaches its field on a new card, and a linked card rewritten so (a new TYPE, group name, label
// or order of lines) is no change against the state both agreed on.
#include "common/CardSync.h"

#include <QCryptographicHash>
#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::pim::VCard;

VCard cardOf(const QByteArray& lines)
{
    const QList<VCard> cards = platform::pim::readVCards("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:eva-1\r\nN:Malá;Eva;;;\r\n"
                                                         "FN:Eva Malá\r\n" +
                                                         lines + "END:VCARD\r\n");
    EXPECT_EQ(cards.size(), 1);
    return cards.value(0);
}

// The book's row as an import of the card left it: each field holds the card's term of its name (the full name is
// the book's own, made of the names).
contacts::ContactFieldText rowOf(const contacts::CardTerms& terms)
{
    return [terms](const QString& field) {
        if (field == u"Fullname")
            return QString();
        if (field == u"Categories")
            return terms.value(QStringLiteral("CATEGORIES"));
        return field == u"NOTES" ? terms.value(QStringLiteral("BODY")) : terms.value(field.toUpper());
    };
}

// The plan of a linked card agreed as `agreed` and found as `now`, the book holding what it agreed.
common::CardSync planOf(const VCard& agreed, const VCard& now)
{
    const contacts::CardTerms terms = contacts::readCard(agreed).terms;
    return common::planCardSync(platform::pim::StoredContact{QStringLiteral("eva-1.vcf"), QStringLiteral("eva-1"), now},
                                common::termsAsBase(terms), rowOf(terms), QStringLiteral("dd/mm/yyyy"));
}

QString planText(const data::MergePlan& plan)
{
    return QStringLiteral("to book: %1; to card: %2; clashes: %3")
        .arg(plan.toOurs.keys().join(u','), plan.toTheirs.keys().join(u','), plan.clashes.join(u','));
}

// One line of a kind in a parameter form: the property, its TYPE words the book knows, the value.
using Form = std::function<QByteArray(const QByteArray& property, const QList<QByteArray>& words, const QByteArray&)>;

QByteArray typeList(const QList<QByteArray>& words, const QByteArray& extra = {})
{
    QList<QByteArray> all = words;
    if (!extra.isEmpty())
        all.prepend(extra);
    return all.isEmpty() ? QByteArray() : ";TYPE=" + all.join(',');
}

// The forms of vCard 2.1, 3.0 and 4.0 as phones, desktop address books and khard write them.
const std::vector<std::pair<const char*, Form>>& forms()
{
    static const std::vector<std::pair<const char*, Form>> all = {
        {"TYPE=a,b", [](auto& p, auto& w, auto& v) { return p + typeList(w) + ':' + v + "\r\n"; }},
        {"vCard 2.1 bare types",
         [](auto& p, auto& w, auto& v) {
             QByteArray line = p;
             for (const QByteArray& word : w)
                 line += ';' + word.toUpper();
             return line + ':' + v + "\r\n";
         }},
        {"TYPE=a;TYPE=b with an X- type",
         [](auto& p, auto& w, auto& v) {
             QByteArray line = p + ";TYPE=X-CUSTOM";
             for (const QByteArray& word : w)
                 line += ";TYPE=" + word;
             return line + ':' + v + "\r\n";
         }},
        {"quoted types",
         [](auto& p, auto& w, auto& v) {
             return p + ";TYPE=\"" + (w + QList<QByteArray>{"X-Oma"}).join(',') + "\":" + v + "\r\n";
         }},
        {"PREF", [](auto& p, auto& w, auto& v) { return p + ";PREF=1" + typeList(w) + ':' + v + "\r\n"; }},
        {"iOS labelled group",
         [](auto& p, auto& w, auto& v) {
             return "item1." + p + typeList(w) + ':' + v + "\r\nitem1.X-ABLabel:_$!<Other>!$_\r\n";
         }},
        {"khard's rewrite of a label",
         [](auto& p, auto& w, auto& v) {
             return "item" + p.toLower() + "1." + p + typeList(w, "X-_$!<Other>!$_") + ':' + v + "\r\n";
         }},
        {"Android's own label", [](auto& p, auto& w, auto& v) { return p + typeList(w, "X-Oma") + ':' + v + "\r\n"; }},
        {"vCard 4.0 uri",
         [](auto& p, auto& w, auto& v) {
             return p + ";VALUE=uri" + typeList(w) + ':' + (p == "TEL" ? "tel:" + v : v) + "\r\n";
         }},
    };
    return all;
}

QByteArray sampleOf(const QByteArray& property)
{
    if (property == "TEL")
        return "+420 601 000 021";
    if (property == "EMAIL")
        return "eva.mala@example.cz";
    if (property == "ADR")
        return ";;Dlouhá 5;Praha;;110 00;CZ";
    if (property == "URL")
        return "https://eva.example.cz/";
    return "xmpp:eva@example.cz";
}

// Every kind of line the reader places, in every form: a new card gives the value to the first field of its kind
// (nothing said to have no room), and the same card agreed in its plain form and found in another is no change.
TEST(CardLineShapesTest, EveryPlacedKindInEveryFormReachesItsFieldAndARewriteIsNoChange)
{
    for (const contacts::LineShape& shape : contacts::looseLineShapes()) {
        const QByteArray property(shape.property);
        QList<QByteArray> words = QByteArray(shape.words).split(',');
        words.removeAll(QByteArray());
        const QByteArray value = sampleOf(property);
        const QString field = QString::fromLatin1(shape.fields).section(u',', 0, 0);
        const bool address = property == "ADR";
        const QString key = address ? field + QStringLiteral("STREET") : field;
        const QString wanted = address ? QStringLiteral("Dlouhá 5") : QString::fromUtf8(value);
        const VCard agreed = cardOf(forms().front().second(property, words, value));
        for (const auto& [name, form] : forms()) {
            const QByteArray line = form(property, words, value);
            SCOPED_TRACE(line.toStdString() + " (" + name + ")");
            const VCard card = cardOf(line);
            const contacts::CardReading reading = contacts::readCard(card);
            EXPECT_EQ(reading.terms.value(key), wanted);
            if (address) {
                EXPECT_EQ(reading.terms.value(field + QStringLiteral("CITY")), QStringLiteral("Praha"));
            }
            EXPECT_EQ(reading.unplaced, QStringList());
            const common::CardSync sync = planOf(agreed, card);
            EXPECT_TRUE(sync.plan.nothingToDo()) << planText(sync.plan).toStdString();
        }
    }
}

// The properties of one field each, in the forms their writers use: read alike, and a rewrite is no change.
TEST(CardLineShapesTest, SingleFieldPropertiesAreReadInEveryForm)
{
    const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(40, 'j');
    const QByteArray b64 = jpeg.toBase64();
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(jpeg, QCryptographicHash::Sha1).toHex());
    struct Case
    {
        const char* key;
        QString value;
        QList<QByteArray> lines; // the first is the plain form the card was agreed in
    };
    const Case cases[] = {
        {"BIRTHDAY",
         QStringLiteral("1980-04-15"),
         {"BDAY:1980-04-15\r\n", "BDAY;VALUE=date:1980-04-15\r\n", "BDAY:19800415\r\n",
          "item2.BDAY;X-APPLE-OMIT-YEAR=1604:1980-04-15\r\n", "BDAY:1980-04-15T00:00:00Z\r\n"}},
        {"ANNIVERSARY",
         QStringLiteral("2004-08-20"),
         {"ANNIVERSARY:2004-08-20\r\n", "ANNIVERSARY;VALUE=date-and-or-time:20040820\r\n",
          "X-ANNIVERSARY:2004-08-20\r\n"}},
        {"CONTACT",
         QStringLiteral("Jan Malý"),
         {"RELATED;TYPE=contact;VALUE=text:Jan Malý\r\n", "RELATED;TYPE=X-Oma,CONTACT;VALUE=text:Jan Malý\r\n",
          "item3.RELATED;TYPE=\"contact\":Jan Malý\r\n"}},
        {"COMPANYNAME",
         QStringLiteral("Malá & syn"),
         {"ORG:Malá & syn;Prodej\r\n", "ORG;TYPE=work:Malá & syn;Prodej\r\n", "item4.ORG:Malá & syn;Prodej\r\n",
          "ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Mal=C3=A1 & syn;Prodej\r\n"}},
        {"JOBTITLE",
         QStringLiteral("Ředitelka"),
         {"TITLE:Ředitelka\r\n", "TITLE;TYPE=work:Ředitelka\r\n", "TITLE;TYPE=X-Oma:Ředitelka\r\n",
          "item5.TITLE;LANGUAGE=cs:Ředitelka\r\n"}},
        {"BODY",
         QStringLiteral("Řádek 1\nŘádek 2; a, b"),
         {"NOTE:Řádek 1\\nŘádek 2\\; a\\, b\r\n", "NOTE;TYPE=X-Oma:Řádek 1\\nŘádek 2\\; a\\, b\r\n",
          "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C5=98=C3=A1dek 1=0D=0A=C5=98=C3=A1dek 2; a, b\r\n"}},
        {"CATEGORIES",
         QStringLiteral("Rodina,Škola"),
         {"CATEGORIES:Rodina,Škola\r\n", "CATEGORIES;TYPE=X-Oma:Rodina,Škola\r\n",
          "item6.CATEGORIES:Rodina,Škola\r\n"}},
        {"PHOTO",
         digest,
         {"PHOTO;ENCODING=b;TYPE=JPEG:" + b64 + "\r\n", "PHOTO;VALUE=uri:data:image/jpeg;base64," + b64 + "\r\n",
          "PHOTO;JPEG;ENCODING=BASE64:" + b64 + "\r\n", "item7.PHOTO;ENCODING=b;TYPE=X-Oma,JPEG:" + b64 + "\r\n"}},
    };
    for (const Case& c : cases) {
        const VCard agreed = cardOf(c.lines.front());
        for (const QByteArray& line : c.lines) {
            SCOPED_TRACE(line.left(80).toStdString());
            const VCard card = cardOf(line);
            EXPECT_EQ(contacts::readCard(card).terms.value(QString::fromLatin1(c.key)), c.value);
            const common::CardSync sync = planOf(agreed, card);
            EXPECT_TRUE(sync.plan.nothingToDo()) << planText(sync.plan).toStdString();
        }
    }
}

// A linked card's values are matched to the agreed ones by value: another program that moved a number's PREF out
// of TYPE, dropped a web address's type (khard keeps no X- type of a URL) and put the mail addresses in another
// order changed nothing, and the book's new second address goes into the line that holds the second address.
TEST(CardLineShapesTest, ALinkedCardsValuesAreMatchedToTheAgreedOnesByValue)
{
    const VCard agreed = cardOf("TEL;TYPE=pref:+420 601 000 021\r\nEMAIL;TYPE=internet,x-1:a@example.cz\r\n"
                                "EMAIL;TYPE=internet,x-2:b@example.cz\r\nTEL;TYPE=cell:+420 777 000 001\r\n"
                                "URL;TYPE=x-business:http://b.example.cz\r\n");
    ASSERT_EQ(contacts::readCard(agreed).terms.value(QStringLiteral("PRIMARYTELEPHONENUMBER")), "+420 601 000 021");
    const VCard rewritten = cardOf("itememail1.EMAIL;TYPE=X-_$!<Other>!$_,INTERNET:b@example.cz\r\n"
                                   "itememail2.EMAIL;TYPE=INTERNET:a@example.cz\r\nTEL;PREF=1:+420 601 000 021\r\n"
                                   "itemtel1.TEL;TYPE=X-Oma,CELL:+420 777 000 001\r\nURL:http://b.example.cz\r\n");
    const common::CardSync sync = planOf(agreed, rewritten);
    EXPECT_TRUE(sync.plan.nothingToDo()) << planText(sync.plan).toStdString();

    // The book changes its second address: only the card's line of b@ changes.
    contacts::CardTerms book = sync.book;
    book.insert(QStringLiteral("EMAIL2ADDRESS"), QStringLiteral("c@example.cz"));
    VCard written = rewritten;
    platform::pim::applyEdits(
        written, contacts::termEdits(rewritten, sync.reading, book, {QStringLiteral("EMAIL2ADDRESS")}, rowOf(book)));
    QStringList mails;
    for (const platform::pim::Property* mail : written.all(QStringLiteral("EMAIL")))
        mails << mail->group + u'=' + mail->text();
    EXPECT_EQ(mails, (QStringList{"itememail1=c@example.cz", "itememail2=a@example.cz"}));

    // A value the card changed is still a change, in the field the agreed state has it in.
    const VCard changed =
        cardOf("EMAIL;TYPE=INTERNET:b@example.cz\r\nEMAIL;TYPE=INTERNET:new@example.cz\r\n"
               "TEL;TYPE=pref:+420 601 000 021\r\nTEL;TYPE=cell:+420 777 000 001\r\nURL:http://b.example.cz\r\n");
    const common::CardSync moved = planOf(agreed, changed);
    EXPECT_EQ(moved.plan.toOurs, (QVariantMap{{"EMAIL1ADDRESS", "new@example.cz"}}))
        << planText(moved.plan).toStdString();
    EXPECT_TRUE(moved.plan.clashes.isEmpty());
}

} // namespace
