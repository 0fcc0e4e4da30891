/*
 * Lays out the address book's print options and keeps them in step with the settings file. The
 * methods find the controls by the object names given in the constructor, so those names tie the
 * parts together. Stored values are loaded once at the end of construction, gathered again by
 * shown(), and saved before a printout and on closing. Marking contacts is a separate path that
 * writes to the contacts database; a choice not yet applied is offered before printing.
 */
#include "contacts/frmPrintAddressBook.h"

#include "common/SettingsFile.h"
#include "data/Globals.h"
#include "platform/Prompter.h"
#include "print/reports/Reports.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace contacts {

namespace {

// Both ends are included: 25 to 50 gives 26 entries. A start above the end gives an empty list.
QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

} // namespace

frmPrintAddressBook::frmPrintAddressBook(QWidget* parent) : PictureDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintAddressBook"));
    setWindowTitle(QStringLiteral("Contacts Address Book - Printout"));
    const auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    // One opaque panel holds the options, so they read over the main window's picture around it.
    auto* outer = new QVBoxLayout(this);
    auto* body = new QFrame(this);
    named(body, "panOptions");
    body->setFrameShape(QFrame::StyledPanel);
    body->setAutoFillBackground(true);
    outer->addWidget(body);
    auto* top = new QVBoxLayout(body);
    auto* form = new QFormLayout;
    auto* fontRow = new QHBoxLayout;
    // Created under the dialog, but moved under the panel when its layout joins the panel's. The
    // search in control() goes through all levels, so the name is still found.
    auto* font = new QLabel(this);
    named(font, "lblContactsFont");
    auto* size = new QLabel(this);
    named(size, "lblContactsSize");
    auto* fontButton = new QPushButton(QStringLiteral("Font"), this);
    named(fontButton, "cmdContactsFont");
    connect(fontButton, &QPushButton::clicked, this, [this] { chooseFont(); });
    fontRow->addWidget(font, 1);
    fontRow->addWidget(size);
    fontRow->addWidget(fontButton);
    form->addRow(QStringLiteral("Font Name / Size"), fontRow);
    const auto combo = [this, &named](const char* name, const QStringList& items) {
        auto* c = new QComboBox(this);
        named(c, name);
        // Editable, so a stored or typed value outside the listed numbers can be shown, such as 60
        // lines. The boxes whose choice is kept by position turn this off again.
        c->setEditable(true);
        c->addItems(items);
        return c;
    };
    auto* lines = combo("cboLinesPerPage", numbers(25, 50));
    lines->setToolTip(QStringLiteral(" This determines the maximum number of lines to be printed per page "));
    form->addRow(QStringLiteral("Lines Per Page"), lines);
    form->addRow(QStringLiteral("Top Margin (cms)"), combo("cboTopMargin", numbers(1, 30)));
    form->addRow(QStringLiteral("Left Margin (cms)"), combo("cboLeftMargin", numbers(1, 30)));
    // The position in this list is what is stored as the heading colour, and it also picks the
    // entry of palette16 in ShowHeadingExample, so the two orders must agree.
    auto* heading = combo("cboAddressHeadingColor", headingColourNames());
    heading->setEditable(false);
    // Stored by position, 0 for Black and 1 for White; the example compares the text "Black", so a
    // renamed item has to be changed there too.
    auto* headingFont = combo("cboAddressHeadingFontColor", {QStringLiteral("Black"), QStringLiteral("White")});
    headingFont->setEditable(false);
    form->addRow(QStringLiteral(" Heading Background Color"), heading);
    form->addRow(QStringLiteral(" Heading Font Color"), headingFont);
    auto* example = new QLabel(QStringLiteral("Example"), this);
    named(example, "lblExample");
    example->setFont(QFont(QStringLiteral("Verdana")));
    // Without this the label would not paint its Window colour, and the heading background would
    // not show.
    example->setAutoFillBackground(true);
    form->addRow(QString(), example);
    top->addLayout(form);
    // The activated signal comes from the user's choice and not from a change made in code.
    // Loading the stored settings therefore does not replace the stored font colour with the
    // proposed one, and the example has to be redrawn by a direct call after the font colour is
    // set here.
    connect(heading, &QComboBox::activated, this, [this, heading, headingFont] {
        headingFont->setCurrentText(proposedHeadingFont(heading->currentText()));
        ShowHeadingExample();
    });
    connect(headingFont, &QComboBox::activated, this, [this] { ShowHeadingExample(); });

    auto* marks = new QHBoxLayout;
    auto* choice = combo("cboPrint", {QStringLiteral("SELECT"), QStringLiteral("DESELECT")});
    choice->setEditable(false);
    // Adding the items made the first one current; with none chosen, the user has to pick SELECT
    // or DESELECT before the button comes to life.
    choice->setCurrentIndex(-1);
    auto* mark = new QPushButton(QStringLiteral("Select/ Deselect all the Contacts for Address Book Printing "), this);
    named(mark, "cmdPrintContacts");
    mark->setToolTip(QStringLiteral(" This button will identify every contact for Printing "));
    mark->setEnabled(false);
    connect(choice, &QComboBox::activated, this, [this, mark, choice] {
        if (!choice->currentText().trimmed().isEmpty()) {
            mark->setEnabled(true);
            // Remembered until markContacts asks its question, so that print() can offer a choice
            // whose button was not pressed.
            m_markPending = true;
        }
    });
    connect(mark, &QPushButton::clicked, this, [this] { markContacts(); });
    marks->addWidget(new QLabel(QStringLiteral("Select your option"), this));
    marks->addWidget(choice);
    marks->addWidget(mark, 1);
    top->addLayout(marks);
    auto* only = new QLabel(QStringLiteral("Only those Contacts identified will be printed"), this);
    only->setToolTip(QStringLiteral(" Ensure you have Print option checked in your Contacts "));
    top->addWidget(only);

    // One row a button: object name, caption, tooltip, then the booklet and settings flags handed
    // to print().
    const std::tuple<const char*, const char*, const char*, bool, bool> prints[] = {
        {"cmdStandardBook", "Print Separate Page Address Book",
         " This option prints the address list on separate pages ", false, false},
        {"cmdPrintWithoutSettings", "Print Booklet Address Book without Settings",
         " This option prints a Booklet Form Address list without settings ", true, false},
        {"cmdFormatBook", "Print Booklet Address Book with Settings", " This option prints a booklet with settings ",
         true, true},
    };
    for (const auto& [name, caption, tip, booklet, withSettings] : prints) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        named(b, name);
        b->setToolTip(QString::fromLatin1(tip));
        // The flags are copied into the lambda, because the click comes long after this table has
        // gone.
        connect(b, &QPushButton::clicked, this, [this, bk = booklet, ws = withSettings] { print(bk, ws); });
        top->addWidget(b);
    }

    // The stored settings.
    const AddressBookSettings s = LoadAddressBookSettings(data::appGlobals().IniPath);
    font->setText(s.font);
    size->setText(s.size);
    QFont shownFont(s.font);
    // The size is kept as text: "9.75" gives 9 points, and text that is no number gives 0, which
    // leaves the font's default size alone.
    if (const int points = static_cast<int>(s.size.toDouble()); points > 0)
        shownFont.setPointSize(points);
    font->setFont(shownFont);
    lines->setCurrentText(s.linesPerPage);
    // The two margin boxes were created inside the addRow calls and have no variable here, so they
    // are fetched by name.
    control<QComboBox>(QStringLiteral("cboTopMargin"))->setCurrentText(s.topMargin);
    control<QComboBox>(QStringLiteral("cboLeftMargin"))->setCurrentText(s.leftMargin);
    // A stored number outside 0 to 15 shows no colour at all, and -1 is then what shown() reports.
    heading->setCurrentIndex(s.headingColour >= 0 && s.headingColour < 16 ? s.headingColour : -1);
    headingFont->setCurrentIndex(s.headingFontColour == 0 || s.headingFontColour == 1 ? s.headingFontColour : -1);
    // Setting the indexes above fired no activated signal, so the example is painted here.
    ShowHeadingExample();
}

// Gives null for an unknown name, and the typed form also for a widget of another class. The
// callers in this class use the result unchecked, so a name changed in the constructor must be
// changed in each of them.
QWidget* frmPrintAddressBook::control(const QString& name) const
{
    return findChild<QWidget*>(name);
}

// Takes the texts as they stand, without checking them; the two colours are positions, -1 where
// nothing is chosen.
AddressBookSettings frmPrintAddressBook::shown() const
{
    AddressBookSettings s;
    s.font = control<QLabel>(QStringLiteral("lblContactsFont"))->text();
    s.size = control<QLabel>(QStringLiteral("lblContactsSize"))->text();
    s.linesPerPage = control<QComboBox>(QStringLiteral("cboLinesPerPage"))->currentText();
    s.topMargin = control<QComboBox>(QStringLiteral("cboTopMargin"))->currentText();
    s.leftMargin = control<QComboBox>(QStringLiteral("cboLeftMargin"))->currentText();
    s.headingColour = control<QComboBox>(QStringLiteral("cboAddressHeadingColor"))->currentIndex();
    s.headingFontColour = control<QComboBox>(QStringLiteral("cboAddressHeadingFontColor"))->currentIndex();
    return s;
}

void frmPrintAddressBook::SaveAddressBookSettings()
{
    // Taken before the two controls below are rewritten, so the values passed on for saving are
    // the ones the user left there.
    const AddressBookSettings s = shown();
    control<QLabel>(QStringLiteral("lblContactsSize"))->setText(storedFontSize(s.size));
    control<QComboBox>(QStringLiteral("cboLinesPerPage"))->setCurrentText(storedLinesPerPage(s.linesPerPage));
    // The namespace is needed: the method of the same name would otherwise hide the function. A
    // failure is reported, but the caller goes on to print or close.
    if (!contacts::SaveAddressBookSettings(data::appGlobals().IniPath, s))
        dialogs::message(QStringLiteral("The address book settings could not be stored."),
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

void frmPrintAddressBook::ShowHeadingExample()
{
    auto* example = control<QLabel>(QStringLiteral("lblExample"));
    const int index = control<QComboBox>(QStringLiteral("cboAddressHeadingColor"))->currentIndex();
    static const QColor palette16[] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                                       {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                                       {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                                       {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    QPalette p = example->palette();
    // With no colour chosen the background stays as it was.
    if (index >= 0 && index < 16)
        p.setColor(QPalette::Window, palette16[index]);
    // Whatever is not "Black", no choice included, gives white text.
    const bool black =
        control<QComboBox>(QStringLiteral("cboAddressHeadingFontColor"))->currentText() == QLatin1String("Black");
    p.setColor(QPalette::WindowText, black ? QColor(Qt::black) : QColor(Qt::white));
    example->setPalette(p);
}

void frmPrintAddressBook::chooseFont()
{
    auto* font = control<QLabel>(QStringLiteral("lblContactsFont"));
    // The dialog opens on the label's own font, whose size may be the reduced preview size and not
    // the one shown beside it.
    QFont start = font->font();
    start.setFamily(font->text());
    const std::optional<QFont> chosen = dialogs::chooseFont({start});
    if (!chosen)
        return;
    font->setText(chosen->family());
    QFont shownFont(chosen->family());
    // Limits just the preview, so the row keeps its height: 18 points is drawn at 9, while 11
    // stays 11 and the size label still says 18. The lower bound is there because a font sized in
    // pixels reports -1 points.
    shownFont.setPointSize(chosen->pointSize() > 12 ? 9 : std::max(1, chosen->pointSize()));
    font->setFont(shownFont);
    control<QLabel>(QStringLiteral("lblContactsSize"))->setText(QString::number(chosen->pointSize()));
}

void frmPrintAddressBook::markContacts()
{
    const QString choice = control<QComboBox>(QStringLiteral("cboPrint"))->currentText();
    const bool select = choice == QLatin1String("SELECT");
    const QString question = QStringLiteral("This option will ") + choice +
                             QStringLiteral(" all of the Contacts for Address Book Printing") +
                             (select ? QStringLiteral("\r\n")
                                     : QStringLiteral(", except those identified for Printing in the Contact.\r\n")) +
                             QStringLiteral("Proceed?");
    // Cleared before the question, so No counts as an answer too and the next print does not ask
    // again.
    m_markPending = false;
    if (dialogs::message(question, dialogs::Buttons::YesNo | dialogs::Icon::Question) != dialogs::Answer::Yes)
        return;
    // Writes the marks to the contacts database at once, apart from the option settings. A failure
    // is shown, and a printout waiting on this still goes ahead.
    if (const dao::Status s = MarkContactsForAddressBook(data::appGlobals().ContactsDBPath, select); !s.ok())
        dialogs::message(QStringLiteral("The contacts could not be marked:\n") + s.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

void frmPrintAddressBook::print(bool booklet, bool withSettings)
{
    // A choice made but not yet applied to the contacts is offered first: the printout reads only the marks.
    if (m_markPending)
        markContacts();
    // The report call below receives just the two flags and none of the options on screen, so
    // these are stored first.
    SaveAddressBookSettings();
    printing::PrintAddressBook(booklet, withSettings);
}

void frmPrintAddressBook::done(int result)
{
    // Guards against saving, and perhaps reporting a failure, twice if done() is entered again.
    // Printing does not set the flag, so options changed after a printout are still stored on
    // closing.
    if (!m_saved)
        SaveAddressBookSettings();
    m_saved = true;
    QDialog::done(result);
}

} // namespace contacts
