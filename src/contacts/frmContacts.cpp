#include "contacts/frmContacts.h"

#include "common/CardsOnDelete.h"
#include "common/CloseWrite.h"
#include "common/ContactCard.h"
#include "common/ContactNameKeys.h"
#include "common/ContactOrderFill.h"
#include "common/DbValues.h"
#include "common/DeleteQuestion.h"
#include "common/EditableOnDemand.h"
#include "common/FocusColouring.h"
#include "common/FormHelpers.h"
#include "common/LinkedCards.h"
#include "common/NameCase.h"
#include "common/NavigatorBar.h"
#include "common/OutlookHelpers.h"
#include "common/PictureDisplay.h"
#include "common/ProgressWindow.h"
#include "common/RecordDetails.h"
#include "common/RecordTreeView.h"
#include "common/SectionHelp.h"
#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "common/TextHelpers.h"
#include "contacts/ContactDatesPage.h"
#include "contacts/ContactEntryRules.h"
#include "contacts/ContactEnvelope.h"
#include "contacts/ContactKind.h"
#include "contacts/ContactLinks.h"
#include "contacts/ContactPictures.h"
#include "contacts/ContactTreeModel.h"
#include "contacts/frmCategories.h"
#include "data/ContactOrderKeys.h"
#include "data/Globals.h"
#include "platform/NameOrder.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "platform/ui/FirstExpose.h"
#include "platform/ui/ProgramIcon.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

namespace contacts {

namespace {

const QColor kChosenView(0, 255, 255);
const QColor kImportedName(255, 0, 255);
const QColor kNameColour(128, 0, 0);
constexpr int kDatesTab = 4;
// A long book's tree is shown first from this many rows, more lines than a screen holds, or from the rows through
// the contact the window opens on and as many after it; the rest is read when the user needs it (a step or a
// search beyond them, the end of the lines reached, another view, a save), never behind the window's paint.
constexpr qsizetype kFirstTreeRows = 300;
// Opened on a contact deep in the book, the tree reads this many rows before it and kFirstTreeRows after it alone;
// blank lines stand for the others until the user reaches them.
constexpr qsizetype kSliceRowsBefore = 150;

// A bound box of a tab page: its name, its field and the caption before it.
struct Box
{
    const char* name;
    const char* field;
    const char* caption;
};

struct Group
{
    const char* page;
    const char* title; // empty: no frame
    std::initializer_list<Box> boxes;
};

const Group kGroups[] = {
    {"Name",
     " Private Information ",
     {{"txtSurname", "LastName", "Surname"},
      {"txtFirstName", "FirstName", "First Name"},
      {"txtMiddleName", "MiddleName", "Middle Name"},
      {"txtNickname", "NickName", "Nickname"},
      {"cboSalutation", "Title", "Salutation"},
      {"cboGender", "Gender", "Gender"},
      {"txtSpouse", "Spouse", "Spouse"},
      {"txtChildren", "Children", "Children"},
      {"txtLanguage", "Language", "Language"}}},
    {"Name",
     " Business Information ",
     {{"txtCompanyName", "CompanyName", "Company"},
      {"txtContact", "Contact", "Contact"},
      {"txtManager", "ManagerName", "Manager"},
      {"txtAssistantName", "AssistantName", "Assistant"},
      {"txtABN", "GovernmentIDNumber", "Government ID"}}},
    {"Address",
     " Home ",
     {{"txtHomeStreet", "HomeAddressStreet", "Street"},
      {"cboHomeAddressCity", "HomeAddressCity", "City"},
      {"cboHomeAddressState", "HomeAddressState", "State"},
      {"txtHomePostalCode", "HomeAddressPostalCode", "Postcode"},
      {"cboHomeAddressCountry", "HomeAddressCountry", "Country"},
      {"txtHomePOBox", "HomeAddressPostOfficeBox", "PO Box"}}},
    {"Address",
     " Business ",
     {{"txtBusinessAddressStreet", "BusinessAddressStreet", "Street"},
      {"cboBusinessAddressCity", "BusinessAddressCity", "City"},
      {"cboBusinessAddressState", "BusinessAddressState", "State"},
      {"txtBusinessAddressPostalCode", "BusinessAddressPostalCode", "Postcode"},
      {"cboBusinessAddressCountry", "BusinessAddressCountry", "Country"},
      {"txtBusinessAddressPostOfficeBox", "BusinessAddressPostOfficeBox", "PO Box"}}},
    {"Address",
     " Postal ",
     {{"txtMailingAddressStreet", "MailingAddressStreet", "Street"},
      {"cboMailingAddressCity", "MailingAddressCity", "City"},
      {"cboMailingAddressState", "MailingAddressState", "State"},
      {"txtMailingPostalCode", "MailingAddressPostalCode", "Postcode"},
      {"cboMailingAddressCountry", "MailingAddressCountry", "Country"},
      {"txtMailingPOBox", "MailingAddressPostOfficeBox", "PO Box"}}},
    {"Address",
     " Other ",
     {{"txtOtherAddressStreet", "OtherAddressStreet", "Street"},
      {"cboOtherAddressCity", "OtherAddressCity", "City"},
      {"cboOtherAddressState", "OtherAddressState", "State"},
      {"txtOtherAddressPostalCode", "OtherAddressPostalCode", "Postcode"},
      {"cboOtherAddressCountry", "OtherAddressCountry", "Country"},
      {"txtOtherAddressPOBox", "OtherAddressPostOfficeBox", "PO Box"}}},
    {"Email",
     "",
     {{"txtEmail1Address", "Email1Address", "Email 1"},
      {"txtEmail1DisplayName", "Email1DisplayName", "Shown as"},
      {"txtEmail2Address", "Email2Address", "Email 2"},
      {"txtEmail2DisplayName", "Email2DisplayName", "Shown as"},
      {"txtEmail3Address", "Email3Address", "Email 3"},
      {"txtEmail3DisplayName", "Email3DisplayName", "Shown as"},
      {"txtEmail4Address", "Email4Address", "Email 4"},
      {"txtEmail4DisplayName", "Email4DisplayName", "Shown as"}}},
    {"Phone",
     "",
     {{"txtPrimaryTelephoneNumber", "PrimaryTelephoneNumber", "Primary"},
      {"txtHomeTelephoneNumber", "HomeTelephoneNumber", "Home"},
      {"txtHome2TelephoneNumber", "Home2TelephoneNumber", "Home 2"},
      {"txtHomeFaxNumber", "HomeFaxNumber", "Home Fax"},
      {"txtMobileTelephoneNumber", "MobileTelephoneNumber", "Mobile"},
      {"txtBusinessTelephoneNumber", "BusinessTelephoneNumber", "Business"},
      {"txtBusiness2TelephoneNumber", "Business2TelephoneNumber", "Business 2"},
      {"txtAssistantsTelephoneNumber", "AssistantTelephoneNumber", "Assistant"},
      {"txtCarTelephoneNumber", "CarTelephoneNumber", "Car"},
      {"txtRadioTelephoneNumber", "RadioTelephoneNumber", "Radio"},
      {"txtCallBackTelephoneNumber", "CallbackTelephoneNumber", "Call Back"},
      {"txtOtherTelephoneNumber", "OtherTelephoneNumber", "Other"},
      {"txtOtherFaxNumber", "OtherFaxNumber", "Other Fax"},
      {"txtTelexNumber", "TelexNumber", "Telex"},
      {"txtPager", "PagerNumber", "Pager"}}},
    {"Other",
     "",
     {{"txtJobTitle", "JobTitle", "Job Title"},
      {"txtDepartment", "Department", "Department"},
      {"txtOfficeLocation", "OfficeLocation", "Office"},
      {"txtProfession", "Profession", "Profession"},
      {"txtWebpage", "Webpage", "Web Page"},
      {"txtHobby", "Hobby", "Hobby"},
      {"txtFTPSite", "FTPSite", "FTP Site"},
      {"txtPersonalHomePage", "PersonalHomePage", "Home Page"},
      {"txtISDN", "ISDNNumber", "ISDN"},
      {"cboCategory", "Category", "Category"}}},
};

} // namespace

QString contactFieldCaption(const QString& field)
{
    for (const Group& g : kGroups)
        for (const Box& b : g.boxes)
            if (field.compare(QLatin1String(b.field), Qt::CaseInsensitive) == 0)
                return QString::fromUtf8(b.caption);
    return {};
}

namespace {

// Tab captions and the panel each shows.
const std::pair<const char*, const char*> kTabs[] = {
    {"Name", "panPrivate"}, {"  Address  ", "panAddress"}, {"Email", "panEmail"},           {"Phone", "panPhone"},
    {"Dates", "panDates"},  {"Other", "panOther"},         {"  Pictures  ", "picPictures"}, {"Notes", "txtNotes"},
};

// Boxes with no focus highlight.
bool plainBox(const QString& name)
{
    static const QStringList plain = {"txtLanguage",
                                      "txtPager",
                                      "txtBusinessTelephoneNumber",
                                      "txtBusiness2TelephoneNumber",
                                      "txtAssistantsTelephoneNumber",
                                      "txtEmail4Address",
                                      "txtEmail4DisplayName"};
    return plain.contains(name);
}

// The frames the contact kind shows, hides or moves.
QString frameName(const QString& title)
{
    static const QHash<QString, QString> names = {
        {" Private Information ", "fraPrivate"},
        {" Business Information ", "fraBusiness"},
        {" Home ", "fraHomeAddress"},
        {" Business ", "fraBusinessAddress"},
        {" Postal ", "fraPostalAddress"},
        {" Other ", "fraOtherAddress"},
    };
    return names.value(title);
}

KeyRule keyRuleOf(const QString& name)
{
    if (name == QLatin1String("txtSurname") || name == QLatin1String("txtFullName"))
        return {true, 0};
    if (name == QLatin1String("cboCategory"))
        return {true, 50};
    if (name == QLatin1String("cboGender") || name == QLatin1String("cboSalutation"))
        return {false, 10};
    if (name.startsWith(QLatin1String("cboAnniversary")) ||
        (name.startsWith(QLatin1String("cbo")) &&
         (name.endsWith(QLatin1String("Country")) || name.endsWith(QLatin1String("State")))))
        return {false, 50};
    return {};
}

// Applies a box's key rule to what is typed into it.
class KeyFilter : public QObject
{
public:
    KeyFilter(KeyRule rule, QLineEdit& edit) : QObject(&edit), m_rule(rule), m_edit(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text().size() != 1 || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
            return false;
        const QChar typed = key->text().front();
        if (typed.unicode() < 32)
            return false;
        const std::optional<QChar> kept = filterKey(m_rule, m_edit.text(), typed);
        if (!kept) {
            QApplication::beep();
            return true;
        }
        if (*kept != typed) {
            m_edit.insert(QString(*kept));
            return true;
        }
        return false;
    }

private:
    KeyRule m_rule;
    QLineEdit& m_edit;
};

QLineEdit* lineEditOf(QWidget* w)
{
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->lineEdit();
    return nullptr;
}

QString text(const QWidget* w)
{
    return common::FieldBinder::controlValue(w).toString();
}

} // namespace

frmContacts::frmContacts(QWidget* parent, qint64 openOn, std::optional<ContactListPlace> place) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmContacts"));
    setWindowTitle(QStringLiteral("Contacts"));
    setWindowIcon(platform::ownedWindowIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    m_focus = new common::FocusColouring(this);
    // The keys of a book an earlier version left are filled once the window has closed: a share's write would have
    // it read its rows again.
    common::ContactOrderFill::instance().holdWhile(this, [] { return true; });
    build();
    m_openOn = openOn;
    m_openPlace = openOn != 0 ? place : std::nullopt;
    m_data.setStartKey(openOn);
    open();
    {
        // The window system is handed the window's own icon alone.
        const platform::IconWhileMade made(windowIcon());
        create();
    }
    platform::dropRepeatedFirstExposure(*windowHandle());
}

frmContacts::~frmContacts() = default;

void frmContacts::build()
{
    m_rects = contactsDesignRects();
    const auto add = [this](QWidget* w, const QString& name) {
        w->setObjectName(name);
        m_controls.insert(name, w);
        return w;
    };
    const auto button = [this, &add](const char* name, const char* caption, const char* tip) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        add(b, QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(tip));
        return b;
    };

    add(new common::PictureBox(this), QStringLiteral("picImage"));
    m_tree = new QTreeView(this);
    add(m_tree, QStringLiteral("TreeView"));
    m_tree->viewport()->installEventFilter(this);
    // End in the first lines of a long book goes to the book's last contact, not the last line read so far.
    m_tree->installEventFilter(this);
    m_treeModel = new ContactTreeModel(m_tree);
    m_tree->setModel(m_treeModel);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setIndentation(0);
    m_tree->setUniformRowHeights(true);
    connect(m_tree, &QTreeView::clicked, this, [this](const QModelIndex& node) { treeNodeClicked(node); });
    // The user scrolled the first lines of a long book to their end (the wheel, the bar, a key): the rest comes once
    // the step is done.
    connect(m_tree->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!treeWhole() && m_tree->isVisible() &&
            ((value > 0 && value == m_tree->verticalScrollBar()->maximum()) || blankLineInView()))
            QMetaObject::invokeMethod(this, &frmContacts::completeTree, Qt::QueuedConnection);
    });

    const std::tuple<const char*, const char*, const char*, ContactView> views[] = {
        {"cmdAll", "All", " Display Contacts Alphabetically ", ContactView::All},
        {"cmdBusiness", "Business", " Display Business Contacts Alphabetically ", ContactView::Business},
        {"cmdPrivate", "Private", " Display Private Contacts Alphabetically ", ContactView::Private},
        {"cmdCategory", "Category", " DisplayContacts by Category ", ContactView::Category},
    };
    for (const auto& [name, caption, tip, view] : views)
        connect(button(name, caption, tip), &QPushButton::clicked, this, [this, v = view] { setView(v); });

    auto* bar = new common::NavigatorBar(QStringLiteral("dtaContactsData"), QStringLiteral("<Pre - Next>"), this);
    add(bar, QStringLiteral("dtaContactsData"));
    bar->setToolTip(QStringLiteral(" Scroll Left or Right through Records "));
    bar->drive(m_data);
    connect(button("cmdUCase", "Case",
                   " This button will automatically change the sort names into either Upper or Lower Case for "
                   "display purposes "),
            &QPushButton::clicked, this, [this] { convertNameCase(); });
    connect(button("cmdCats", "Cats", " Click to Select Visible Categories "), &QPushButton::clicked, this,
            [this] { chooseCategories(); });

    auto* title = new QLabel(QStringLiteral("Name"), this);
    add(title, QStringLiteral("lblTitle(0)"));
    auto* fullName = new QLineEdit(this);
    add(fullName, QStringLiteral("txtFullName"));

    m_tabs = new QTabWidget(this);
    add(m_tabs, QStringLiteral("SSTab1"));
    for (const auto& [caption, panel] : kTabs) {
        QWidget* page = buildPage(QString::fromLatin1(caption).trimmed(), QString::fromLatin1(panel));
        m_pages.append(page);
        page->installEventFilter(this);
        m_tabs->addTab(page, QString::fromLatin1(caption));
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        ShowInfo(index + 1);
        if (index == kDatesTab)
            m_dates->CheckContactEvents();
        // Typing goes into the page shown, never into a button that kept the focus.
        focusFirstBox(m_pages.value(index));
    });

    connect(button("cmdNew", "New", " New Record "), &QPushButton::clicked, this, [this] {
        // On the pictures page New adds a set to the contact shown; without one it starts a contact.
        if (m_tabs->currentIndex() == 6 && m_pictures->addSet())
            return;
        m_tabs->setCurrentIndex(0);
        AddNewRecord();
    });
    connect(button("cmdDelete", "Delete", " Delete Current Record "), &QPushButton::clicked, this,
            [this] { Delete(); });
    connect(button("cmdUpdate", "Save", " Update and Save this Record "), &QPushButton::clicked, this,
            [this] { Save(); });
    button("cmdView", "View", " View Contact Page ")->setEnabled(false);
    connect(button("cmdInfo", "Info", " Displays or Closes Information "), &QPushButton::clicked, this,
            [this] { common::ShowSectionInfo(this, QStringLiteral("P")); });
    connect(button("cmdRefresh", "Refresh", " Refreshes the database information "), &QPushButton::clicked, this,
            [this] { refreshContacts(); });
    button("cmdOutlook", "Outlook", " Link to the Outlook Contact ")->setEnabled(false);
    connect(button("cmdColor", "Colour", " Change Page Background Colour "), &QPushButton::clicked, this,
            [this] { chooseColour(); });

    auto* searchLabel = new QLabel(QStringLiteral("Search"), this);
    add(searchLabel, QStringLiteral("lblSearch"));
    auto* search = new QLineEdit(this);
    add(search, QStringLiteral("txtSearch"));
    search->setToolTip(QStringLiteral(" Enter your Search Criteria "));
    connect(search, &QLineEdit::textChanged, this, [this](const QString& t) { this->search(t); });

    auto* checks = new QWidget(this);
    add(checks, QStringLiteral("panCheckBoxes"));
    // Two rows of two, so the boxes stay clear of the command row.
    auto* checkGrid = new QGridLayout(checks);
    checkGrid->setContentsMargins(0, 0, 0, 0);
    checkGrid->setVerticalSpacing(0);
    int checkIndex = 0;
    for (const auto& [name, caption, field] :
         {std::tuple{"chkPrivate", "Private", "Private"}, std::tuple{"chkPrint", "Print", "PRINT"},
          std::tuple{"chkEmergency", "Emergency", "Emergency"},
          std::tuple{"chkChristmasCard", "Christmas Card", "ChristmasCard"}}) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), checks);
        add(box, QString::fromLatin1(name));
        checkGrid->addWidget(box, checkIndex / 2, checkIndex % 2);
        if (QLatin1String(name) == QLatin1String("chkPrivate")) {
            // The keys are rebuilt as the boxes stood before the click, once the click is agreed to: No to the
            // question leaves every box as it was.
            connect(box, &QCheckBox::clicked, this, [this, box](bool ticked) {
                if (!ticked && !businessKeepsNothingTyped()) {
                    box->setChecked(true);
                    return;
                }
                UpdateRecord(!ticked);
                if (!ticked)
                    contacts::ClearPrivateBoxes([this](const QString& boxName) { return control(boxName); });
                ApplyContactKind();
            });
        }
        ++checkIndex;
        m_binder.bind(box, QString::fromLatin1(field));
    }
    add(new QLabel(QStringLiteral("ID #"), this), QStringLiteral("lblID"));
    auto* idNum = new QLabel(this);
    add(idNum, QStringLiteral("lblIDNum"));

    // Bindings outside the pages, focus colours and key rules. A contact is named by its full name, as the window
    // shows it.
    m_data.setNameFields({QStringLiteral("Fullname")});
    m_binder.bind(fullName, QStringLiteral("Fullname"));
    m_binder.bind(idNum, QStringLiteral("ID"));
    m_binder.bind(control(QStringLiteral("lblSortName")), QStringLiteral("SORTNAME"));
    m_binder.bind(control(QStringLiteral("lblFileAs")), QStringLiteral("FileAs"));
    m_binder.bind(control(QStringLiteral("txtNotes")), QStringLiteral("NOTES"));
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        QLineEdit* edit = lineEditOf(it.value());
        if (!edit || it.key() == QLatin1String("txtSearch"))
            continue;
        if (!plainBox(it.key()))
            m_focus->watch(*it.value());
        const KeyRule rule = keyRuleOf(it.key());
        if (rule.apostropheToBackquote || rule.limit > 0)
            edit->installEventFilter(new KeyFilter(rule, *edit));
    }
    m_focus->watch(*control(QStringLiteral("txtNotes")));
    for (const char* name : {"txtFullName", "txtSurname", "txtCompanyName", "txtLanguage"})
        control(QLatin1String(name))->installEventFilter(this);

    // The entry boxes' own rules.
    auto* salutation = control<QComboBox>(QStringLiteral("cboSalutation"));
    salutation->addItems(salutations());
    connect(salutation, &QComboBox::activated, this, [this, salutation](int) {
        const SalutationEffect effect = salutationEffect(salutation->currentText());
        if (effect.gender)
            control<QComboBox>(QStringLiteral("cboGender"))->setCurrentText(*effect.gender);
        if (effect.spouse)
            control<QLineEdit>(QStringLiteral("txtSpouse"))->setText(*effect.spouse);
    });
    control<QComboBox>(QStringLiteral("cboGender"))->addItems(genders());
    m_lists = new common::ListOnDemand([this] { FillCategories(); }, this);
    for (const char* block : {"Home", "Business", "Other", "Mailing"}) {
        for (const char* kind : {"City", "State", "Country"})
            m_lists->watch(
                control<QComboBox>(QStringLiteral("cbo%1Address%2").arg(QLatin1String(block), QLatin1String(kind))));
    }
    m_lists->watch(control<QComboBox>(QStringLiteral("cboCategory")));
    m_reasons = new common::ListOnDemand([this] { fillAnniversaryReasons(); }, this);
    for (int i = 0; i < 6; ++i)
        m_reasons->watch(control<QComboBox>(arrayName("cboAnniversary", i)));
    connect(control<QLineEdit>(QStringLiteral("txtSurname")), &QLineEdit::textEdited, this,
            [this] { CheckForDuplicates(); });

    m_data.setDatabaseName(data::appGlobals().ContactsDBPath);
    connect(&m_data, &common::DataControl::repositioned, this, [this] { repositioned(); });
    // A contact the user has seen is no longer new from an import: whatever writes the row (a move, Save, the
    // tree, closing) writes it unmarked. The window's own steps to another row before it is shown, or while it
    // reads its rows again, leave the mark.
    connect(&m_data, &common::DataControl::aboutToWrite, this, [this] {
        if (isVisible() && !m_rereading && m_data.hasRow() && m_data.value(QStringLiteral("NewImport")).toInt() != 0) {
            m_data.setValue(QStringLiteral("NewImport"), 0);
            m_importCleared = currentId();
        }
    });
    // A written or added row may change the last names the search reads.
    connect(&m_data, &common::DataControl::written, this, [this] {
        m_lastNamesRead = false;
        if (m_treeRows)
            m_treeRowsWritten.insert(currentId());
        if (m_importCleared > 0)
            unmarkTreeNode(m_importCleared);
        m_importCleared = 0;
        // Whichever way the contact was written (Save, a move, the tree, closing), a linked one's card follows, once
        // the write is done; the Save button writes it itself where the address book is the mail client.
        if (!m_cardBySave && m_data.hasRow()) {
            if (m_cardsWritten.isEmpty())
                QTimer::singleShot(0, this, [this] { carryToCards(); });
            if (!m_cardsWritten.contains(currentId()))
                m_cardsWritten << currentId();
        }
    });
    // After the bound boxes have put their values in: whichever way a contact is written it gets its name keys, and
    // a new contact left with nothing typed is not kept.
    connect(&m_data, &common::DataControl::aboutToWrite, this, [this] { beforeWrite(); });
    connect(&m_data, &common::DataControl::writeRefused, this, [this](const dao::Error& error) {
        // Closing asks once, with the reason, whether to close anyway.
        if (m_closeWriting) {
            m_refusedOnClose = error.description;
            return;
        }
        dialogs::message(QStringLiteral("The contact could not be saved:\n") + error.description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    });

    wireContactLinks(*this);
    m_pictures = new ContactPictures(*this, m_binder);

    const QSize min = platform::twipsToPixels(contactsMinimumSize(), screen());
    setMinimumSize(min.expandedTo(QSize(760, 520)));
    resize(platform::twipsToPixels(QSize(16500, 10500), screen()));
}

QWidget* frmContacts::buildPage(const QString& page, const QString& panelName)
{
    // The page holds its panel and labels at the places the layout gives them; the panel lays out its boxes.
    auto* container = new QWidget;
    const auto own = [this, container](QWidget* w, const QString& name) {
        w->setParent(container);
        w->setObjectName(name);
        m_controls.insert(name, w);
        return w;
    };
    if (page == QLatin1String("Notes")) {
        own(new QPlainTextEdit, panelName);
        return container;
    }
    auto* w = own(new QWidget, panelName);
    w->setAutoFillBackground(true);
    if (page == QLatin1String("Pictures")) {
        buildPictureSlots(*w, [this](QWidget* slot) { m_controls.insert(slot->objectName(), slot); });
        return container;
    }
    if (page == QLatin1String("Dates")) {
        m_dates = new ContactDatesPage(m_binder, datesContext(), w);
        auto* fill = new QVBoxLayout(w);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(m_dates);
        for (auto it = m_dates->controls().cbegin(); it != m_dates->controls().cend(); ++it)
            m_controls.insert(it.key(), it.value());
        return container;
    }
    auto* grid = new QGridLayout(w);
    int column = 0;
    int row = 0;
    const auto addBoxes = [this](QGridLayout& layout, const Group& g, int firstRow) {
        int r = firstRow;
        for (const Box& b : g.boxes) {
            const QString name = QString::fromLatin1(b.name);
            QWidget* box = nullptr;
            if (name.startsWith(QLatin1String("cbo"))) {
                auto* combo = new QComboBox;
                common::makeEditableOnDemand(*combo);
                combo->setInsertPolicy(QComboBox::NoInsert);
                box = combo;
            } else {
                box = new QLineEdit;
            }
            box->setObjectName(name);
            m_controls.insert(name, box);
            layout.addWidget(new QLabel(QString::fromUtf8(b.caption)), r, 0);
            layout.addWidget(box, r, 1);
            m_binder.bind(box, QString::fromLatin1(b.field));
            // Named by its label wherever the window speaks of it (a question, the note of a logout).
            m_binder.setCaption(box, QString::fromUtf8(b.caption));
            ++r;
        }
        return r;
    };
    for (const Group& g : kGroups) {
        if (page != QLatin1String(g.page))
            continue;
        if (*g.title) {
            auto* frame = new QGroupBox(QString::fromLatin1(g.title));
            if (const QString name = frameName(QString::fromLatin1(g.title)); !name.isEmpty()) {
                frame->setObjectName(name);
                m_controls.insert(name, frame);
            }
            auto* inner = new QGridLayout(frame);
            addBoxes(*inner, g, 0);
            grid->addWidget(frame, row, column);
            if (++column == 2) {
                column = 0;
                ++row;
            }
        } else {
            row = addBoxes(*grid, g, row);
        }
    }
    if (page == QLatin1String("Name")) {
        own(new QLabel(QStringLiteral("Sort Name")), QStringLiteral("lblSortName1"));
        own(new QLabel, QStringLiteral("lblSortName"));
        own(new QLabel, QStringLiteral("lblFileAs"))->hide();
    }
    if (page == QLatin1String("Other")) {
        // The modification time and the import key stand at the panel's foot.
        const auto label = [this, w](const char* name, const QString& caption) {
            auto* l = new QLabel(caption, w);
            l->setObjectName(QLatin1String(name));
            m_controls.insert(l->objectName(), l);
            return l;
        };
        label("lblLastModTime", QStringLiteral("Last Modification Time:"));
        m_binder.bind(label("lblModTime", {}), QStringLiteral("LastModificationTime"));
        label("lblOutlookID", QStringLiteral("Address Book ID:"));
        m_binder.bind(label("lblOutlookIDNum", {}), QStringLiteral("ENTRYID"));
    }
    if (page == QLatin1String("Address")) {
        // " As Postal " copies a home or business address into the postal one; the PO box stays.
        const auto copyButton = [this](const char* name, const char* from) {
            auto* b = new QPushButton(QStringLiteral(" As Postal "));
            b->setObjectName(QString::fromLatin1(name));
            b->setToolTip(QStringLiteral(" Use this Address for Postal Address "));
            m_controls.insert(b->objectName(), b);
            connect(b, &QPushButton::clicked, this, [this, prefix = QString::fromLatin1(from)] {
                const bool home = prefix == QLatin1String("Home");
                const QStringList sources =
                    home ? QStringList{"txtHomeStreet", "cboHomeAddressCity", "txtHomePostalCode",
                                       "cboHomeAddressState", "cboHomeAddressCountry"}
                         : QStringList{"txtBusinessAddressStreet", "cboBusinessAddressCity",
                                       "txtBusinessAddressPostalCode", "cboBusinessAddressState",
                                       "cboBusinessAddressCountry"};
                const QStringList targets = {"txtMailingAddressStreet", "cboMailingAddressCity", "txtMailingPostalCode",
                                             "cboMailingAddressState", "cboMailingAddressCountry"};
                for (qsizetype i = 0; i < sources.size(); ++i)
                    common::FieldBinder::setControlValue(control(targets[i]), text(control(sources[i])));
            });
            return b;
        };
        grid->addWidget(copyButton("cmdPostal", "Home"), row + 1, 0);
        grid->addWidget(copyButton("cmdBusAsPostal", "Business"), row + 1, 1);
        auto* envelope = new QPushButton(QStringLiteral("Print Envelope"));
        envelope->setObjectName(QStringLiteral("cmdEnvelope"));
        envelope->setToolTip(QStringLiteral(" Print an Envelope containing this Contacts Address "));
        m_controls.insert(envelope->objectName(), envelope);
        connect(envelope, &QPushButton::clicked, this, [this] {
            ShowEnvelopeWindow(this, {text(control(QStringLiteral("txtFullName"))),
                                      text(control(QStringLiteral("txtMailingAddressStreet"))),
                                      text(control(QStringLiteral("txtMailingPOBox"))),
                                      text(control(QStringLiteral("cboMailingAddressCity"))),
                                      text(control(QStringLiteral("txtMailingPostalCode"))),
                                      text(control(QStringLiteral("cboMailingAddressCountry")))});
        });
        grid->addWidget(envelope, row + 1, 2);
    }
    grid->setRowStretch(grid->rowCount(), 1);
    if (page == QLatin1String("Other"))
        grid->setRowStretch(grid->rowCount(), 1); // room for the labels at the foot
    return container;
}

void frmContacts::fillAnniversaryReasons()
{
    QStringList subjects;
    if (auto opened = common::db::open(data::appGlobals().DataPath)) {
        if (auto rows =
                opened->openRecordset(QStringLiteral("SELECT [Subject] FROM [Subjects]"), dao::RecordsetType::Snapshot);
            rows && rows->recordCount() > 0 && rows->moveFirst()) {
            while (!rows->eof()) {
                subjects.append(common::db::text(rows->value(0).valueOr(QVariant())));
                if (!rows->moveNext())
                    break;
            }
        }
    }
    for (int i = 0; i < 6; ++i) {
        auto* box = control<QComboBox>(arrayName("cboAnniversary", i));
        const QString shown = box->currentText();
        box->clear();
        box->addItems(subjects);
        box->setCurrentText(shown);
    }
}

// ---- Loading and moving ----

namespace {

QString rowSource(bool includeHidden, const QString& columns, bool keyed = true)
{
    const QString where = includeHidden ? QString() : QStringLiteral(" WHERE [INVISIBLE]=False");
    return QStringLiteral("SELECT %1 FROM [Contacts]").arg(columns) + where + ContactsOrder(keyed);
}

} // namespace

void frmContacts::readRowSource(bool firstLinesFirst)
{
    m_treeRest.reset();
    m_lastNamesRead = false;
    m_treeRows.reset();
    m_data.setRecordSource({rowSource(m_includeHidden, QStringLiteral("*")), {}}, QStringLiteral("Contacts"),
                           QStringLiteral("ID"));
    const qint64 openOn = std::exchange(m_openOn, 0);
    const std::optional<ContactListPlace> place = std::exchange(m_openPlace, std::nullopt);
    using KeysRead = common::DataControl::KeysRead;
    // Without the hidden contacts the navigator's rows are the tree's, in the same order: one read gives both.
    const auto readTreeRows = [this, firstLinesFirst, openOn,
                               place](dao::Database& database) -> std::optional<KeysRead> {
        // The rows go by their order keys: a book made before them gets them, and rows another program wrote
        // since get theirs, before every read.
        const bool keyed = data::prepareContactOrder(database);
        // A book an earlier version left has its keys filled behind its lists.
        if (!keyed && data::contactOrderFillDue(database))
            common::ContactOrderFill::instance().start(m_data.databaseName());
        if (m_includeHidden) {
            // Read here rather than by the source's order, which a book without the key cannot give.
            QList<qint64> keys;
            const dao::Status read =
                database.forEachRow(rowSource(true, QStringLiteral("[ID]"), keyed), {},
                                    [&keys](const dao::RowView& row) { keys.append(row.integer(0)); });
            return read.ok() ? std::optional(KeysRead{std::move(keys), {}}) : std::nullopt;
        }
        m_treeRowsWritten.clear();
        if (firstLinesFirst) {
            // The contact the window opens on (the one a search found) stands among the lines read, so the window
            // shows it marked at its first paint: deep in the book, in the slice of the book around it.
            if (std::optional<ContactSlice> slice =
                    openOn != 0 ? ReadContactSlice(database, openOn, kSliceRowsBefore, kFirstTreeRows, place)
                                : std::nullopt) {
                m_treeOrder.clear();
                m_treeRows = std::move(slice->read.rows);
                m_treeRest = TreeRest{slice->stamp, {}, m_treeRows->first(slice->inOrder), slice->inOrder};
                m_treeRest->slice = true;
                m_treeRest->rowsBefore = slice->rowsBefore;
                m_treeRest->rowsAfter = slice->rowsAfter;
                return KeysRead{{openOn}, [this](dao::Database& db) { return readNavigatorKeys(db); }};
            }
            std::optional<qsizetype> before;
            if (openOn != 0)
                before = VisibleContactsBefore(database, openOn);
            FirstContactRows first = ReadFirstVisibleContacts(database, before.value_or(0) + kFirstTreeRows);
            if (first.read.error)
                return std::nullopt;
            m_treeOrder = std::move(first.read.order);
            m_treeRows = std::move(first.read.rows);
            if (!first.stamp)
                return KeysRead{std::move(first.keys), {}};
            // A long book: the navigator holds the contact shown alone; the others' keys come with its first step,
            // and the tree's rest when it is needed.
            QList<ContactTreeRow> inOrder = m_treeRows->first(first.inOrder);
            m_treeRest = TreeRest{*first.stamp, {}, std::move(inOrder), first.inOrder};
            const qint64 shown = before ? openOn : m_treeRows->constFirst().id;
            return KeysRead{{shown}, [this](dao::Database& db) { return readNavigatorKeys(db); }};
        }
        ContactRowsRead read = ReadVisibleContacts(database);
        if (read.error)
            return std::nullopt;
        m_treeOrder = std::move(read.order);
        QList<qint64> keys;
        keys.reserve(m_treeOrder.size());
        for (const qsizetype i : std::as_const(m_treeOrder))
            keys.append(read.rows.at(i).id);
        m_treeRows = std::move(read.rows);
        return KeysRead{std::move(keys), {}};
    };
    if (const dao::Status read = m_data.refresh(readTreeRows); !read.ok())
        qWarning("contacts: %s", qPrintable(read.error().description));
}

std::optional<QList<qint64>> frmContacts::readNavigatorKeys(dao::Database& database)
{
    // A contact renamed since the window read its rows (a save) has its order key cleared: filled first, it stands
    // where its new name puts it, as in the tree, not first.
    (void)data::prepareContactOrder(database);
    const std::optional<dao::ChangeStamp> before = database.changeStamp();
    std::optional<QList<qint64>> keys = ReadVisibleContactKeys(database);
    // The rest of the tree is told apart by them while the file stays as the share was read.
    if (keys && m_treeRest && m_treeRest->keys.isEmpty() && before && before == m_treeRest->stamp &&
        database.changeStamp() == before) {
        m_treeRest->keys = *keys;
        m_treeRest->rows.reserve(keys->size());
    }
    return keys;
}

void frmContacts::readTreeRest()
{
    if (!m_treeRest)
        return;
    // The rows before a slice were never read: the tree is read whole.
    if (m_treeRest->slice) {
        m_treeOrder.clear();
        m_treeRows.reset();
        m_treeRest.reset();
        return;
    }
    if (m_treeRest->keys.isEmpty())
        (void)m_data.readKeysToCome();
    TreeRest& rest = *m_treeRest;
    const qsizetype from = rest.rows.size();
    const qsizetype wanted = rest.keys.size() - from;
    // Read through the navigator's connection, whose stamp tells whether the file changed since the keys.
    dao::Database* database = m_data.database();
    bool read = false;
    if (database && !rest.keys.isEmpty() && database->changeStamp() == rest.stamp) {
        ContactRowsRead more = from > 0 ? ReadVisibleContactsAfter(*database, rest.rows.constLast(), wanted)
                                        : ReadVisibleContacts(*database);
        if (!more.error && more.rows.size() == wanted && database->changeStamp() == rest.stamp) {
            rest.rows.append(std::move(more.rows));
            read = true;
        }
    }
    const bool whole = read && std::equal(rest.rows.cbegin(), rest.rows.cend(), rest.keys.cbegin(),
                                          [](const ContactTreeRow& row, qint64 key) { return row.id == key; });
    if (whole) {
        m_treeOrder.resize(rest.rows.size());
        std::iota(m_treeOrder.begin(), m_treeOrder.end(), qsizetype(0));
        m_treeRows = std::move(rest.rows);
    } else {
        m_treeOrder.clear();
        m_treeRows.reset();
    }
    m_treeRest.reset();
}

void frmContacts::open()
{
    data::AppGlobals& g = data::appGlobals();
    g.EditMode = QStringLiteral("P");
    g.ContactsUpperCase =
        common::truthValue(common::ReadIniSetting(g.IniPath, QStringLiteral("Settings"),
                                                  QStringLiteral("ContactsUpperCase"), QStringLiteral("True")))
            .value_or(true);
    const std::optional<QColor> stored =
        common::ReadColourSetting(g.IniPath, QStringLiteral("ContactsBackColour"), g.DefaultBackColour);
    m_backColour = stored ? *stored : palette().color(QPalette::Window);
    GetColours();
    readRowSource(true);
    common::paintControl(*control(QStringLiteral("cmdAll")), kChosenView);
    m_lists->invalidate();
    m_view = ContactView::All;
    showTreeLines(false);
    AllowInput();
    m_tabs->setCurrentIndex(0);
    ShowInfo(1);
}

void frmContacts::includeHiddenContacts()
{
    m_includeHidden = true;
    // A tree still showing its first lines is made whole from this read.
    const bool shareShown = !treeWhole();
    readRowSource();
    if (shareShown)
        FillContactsTree();
}

bool frmContacts::findRecord(qint64 id)
{
    // The contact the window was loaded on is not written and shown a second time.
    if (m_data.hasRow() && !m_data.isDirty() && currentId() == id)
        return true;
    return m_data.moveToKey(id);
}

qint64 frmContacts::currentId() const
{
    return m_data.hasRow() ? m_data.currentKey() : 0;
}

void frmContacts::repositioned()
{
    data::appGlobals().CurrentRecordID = currentId();
    m_importCleared = 0;
    if (QWidget* file = control(QStringLiteral("lblPictureFile")))
        data::appGlobals().FilePickerPath = text(file);
    // The full name shows a contact new from an import in magenta until it is written.
    common::paintControl(*control(QStringLiteral("txtFullName")), {},
                         m_data.value(QStringLiteral("NewImport")).toInt() == 1 ? kImportedName : kNameColour);
    ApplyContactKind();
    m_dates->FormatDates();
    // A contact without a category shows it as uncategorised; the change is written with the row.
    if (auto* category = control<QComboBox>(QStringLiteral("cboCategory"));
        m_data.hasRow() && category->currentText().isEmpty())
        category->setCurrentText(QStringLiteral("UnCategorised"));
    if (m_treeFilled)
        selectTreeNode();
    if (m_pictures)
        m_pictures->showContact(currentId());
    // What the showing put into the boxes (a date in the display format, "UnCategorised") is the contact as shown,
    // not an edit: only what the user changes afterwards is written.
    m_binder.markShown();
}

void frmContacts::AddNewRecord()
{
    if (m_data.hasRow() && !m_data.updateRecord().ok())
        return;
    const QString empty = QStringLiteral("");
    const dao::Status added = m_data.addNew({{"PRINT", false},
                                             {"Private", true},
                                             {"LastName", empty},
                                             {"FirstName", empty},
                                             {"MiddleName", empty},
                                             {"CompanyName", empty},
                                             {"CATEGORY", empty},
                                             {"SORTNAME", empty},
                                             {"Fullname", empty},
                                             {"UsersName", data::appGlobals().UserName},
                                             {"Invisible", false}});
    if (!added.ok()) {
        dialogs::message(QStringLiteral("The new contact could not be added:\n") + added.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return;
    }
    m_lastNamesRead = false;
    m_treeRows.reset();
    m_newContactId = currentId();
    m_newContactShape.clear();
    for (const QString& field : m_data.fieldNames())
        m_newContactShape.insert(field.toUpper(), m_data.value(field));
    m_blankNote.note(m_newContactId, QStringLiteral("P"));
    AllowInput();
    if (auto* surname = control(QStringLiteral("txtSurname")))
        surname->setFocus();
}

// ---- Name keys and saving ----

void frmContacts::UpdateRecord()
{
    UpdateRecord(control<QCheckBox>(QStringLiteral("chkPrivate"))->isChecked());
}

void frmContacts::UpdateRecord(bool isPrivate)
{
    const auto box = [this](const char* name) { return control<QLineEdit>(QLatin1String(name)); };
    NameBoxes b;
    b.companyName = box("txtCompanyName")->text();
    b.surname = box("txtSurname")->text();
    b.firstName = box("txtFirstName")->text();
    b.middleName = box("txtMiddleName")->text();
    b.isPrivate = isPrivate;
    const NameBoxes out = contacts::UpdateRecord(b, data::appGlobals().ContactsUpperCase);
    box("txtCompanyName")->setText(out.companyName);
    box("txtSurname")->setText(out.surname);
    box("txtFirstName")->setText(out.firstName);
    box("txtMiddleName")->setText(out.middleName);
    box("txtFullName")->setText(cutKey(out.fullName));
    control<QLabel>(QStringLiteral("lblSortName"))->setText(cutKey(out.sortName));
    control<QLabel>(QStringLiteral("lblFileAs"))->setText(cutKey(out.fileAs));
}

void frmContacts::focusFirstBox(QWidget* page)
{
    if (!page)
        return;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        const bool box = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w);
        if (box && w->isEnabled() && w->isVisibleTo(page) && (w->focusPolicy() & Qt::TabFocus) &&
            !qobject_cast<QComboBox*>(w->parentWidget())) {
            w->setFocus();
            return;
        }
    }
}

bool frmContacts::isUntouchedNewContact() const
{
    if (m_newContactId == 0 || !m_data.hasRow() || currentId() != m_newContactId)
        return false;
    for (const QString& field : m_data.fieldNames()) {
        const QString key = field.toUpper();
        if (key == QLatin1String("ID") || key == QLatin1String("NEWIMPORT"))
            continue;
        const QString now = common::db::text(m_data.value(field)).trimmed();
        if (key == QLatin1String("CATEGORY") && now == QLatin1String("UnCategorised"))
            continue;
        if (now != common::db::text(m_newContactShape.value(key)).trimmed())
            return false;
    }
    // A picture set added to it keeps it.
    auto opened = common::db::open(m_data.databaseName());
    if (!opened)
        return false;
    auto sets = opened->openRecordset(QStringLiteral("SELECT [ID] FROM [ContactData] WHERE [ID]=?"),
                                      dao::RecordsetType::Snapshot, {m_newContactId});
    return sets && sets->recordCount() == 0;
}

void frmContacts::beforeWrite()
{
    if (!m_data.hasRow())
        return;
    if (isUntouchedNewContact()) {
        m_data.discardRow();
        m_lastNamesRead = false;
        m_treeRows.reset();
        return;
    }
    // A date box holding what is no date keeps it out of the row; the user is told once, not again on closing.
    QList<common::KeptValue> typed;
    if (QStringList refused; !m_dates->checkDates(&refused, !m_closing, &typed)) {
        for (const QString& field : std::as_const(refused))
            m_data.setValue(field, m_data.storedValue(field));
        m_data.refuseWrite(typed);
        return;
    }
    // A contact only looked at is written as stored: nothing but the import mark changed.
    bool edited = false;
    for (const QString& field : m_data.fieldNames()) {
        if (field.compare(QLatin1String("NewImport"), Qt::CaseInsensitive) != 0 &&
            m_data.value(field) != m_data.storedValue(field)) {
            edited = true;
            break;
        }
    }
    if (!edited)
        return;
    // A contact without a category is written "UnCategorised", as shown, with the user's edits.
    if (auto* category = control<QComboBox>(QStringLiteral("cboCategory"));
        category->currentText() == QLatin1String("UnCategorised") &&
        common::db::text(m_data.storedValue(QStringLiteral("Category"))).isEmpty())
        m_data.setValue(QStringLiteral("Category"), category->currentText());
    // The list of categories the contact shares with its card follows the category box, item for item.
    if (const QString before = common::db::text(m_data.storedValue(QStringLiteral("Category"))),
        now = common::db::text(m_data.value(QStringLiteral("Category")));
        now != before && !(before.isEmpty() && now == QLatin1String(contacts::kNoCategory)))
        m_data.setValue(QStringLiteral("Categories"),
                        contacts::categoriesAfterChange(
                            common::db::text(m_data.storedValue(QStringLiteral("Categories"))), before, now));
    // The keys follow the names typed, and a row whose names have no key yet gets one.
    const auto value = [this](const char* field) { return m_data.value(QLatin1String(field)); };
    const auto textOf = [&value](const char* field) { return common::db::text(value(field)); };
    bool namesEdited = false;
    for (const char* field : {"LastName", "FirstName", "MiddleName", "CompanyName", "Private"})
        namesEdited = namesEdited || value(field) != m_data.storedValue(QLatin1String(field));
    const bool keyMissing = textOf("SORTNAME").trimmed().isEmpty() &&
                            !(textOf("LastName") + textOf("FirstName") + textOf("CompanyName")).trimmed().isEmpty();
    if (!namesEdited && !keyMissing)
        return;
    NameBoxes b;
    b.companyName = textOf("CompanyName");
    b.surname = textOf("LastName");
    b.firstName = textOf("FirstName");
    b.middleName = textOf("MiddleName");
    b.isPrivate = value("Private").toBool();
    const NameBoxes out = contacts::UpdateRecord(b, data::appGlobals().ContactsUpperCase);
    // The card carries the names as typed, not a spelling made from the book's capitals.
    m_typedNames.insert(currentId(), {{QString::fromLatin1(kTypedLastName), b.surname},
                                      {QString::fromLatin1(kTypedCompanyName), b.companyName}});
    m_data.setValue(QStringLiteral("CompanyName"), out.companyName);
    m_data.setValue(QStringLiteral("LastName"), out.surname);
    m_data.setValue(QStringLiteral("FirstName"), out.firstName);
    m_data.setValue(QStringLiteral("MiddleName"), out.middleName);
    m_data.setValue(QStringLiteral("SORTNAME"), cutKey(out.sortName));
    m_data.setValue(QStringLiteral("FileAs"), cutKey(out.fileAs));
    m_data.setValue(QStringLiteral("Fullname"), cutKey(out.fullName));
}

bool frmContacts::SaveContact()
{
    m_saveRefused = false;
    if (!m_data.hasRow())
        return true;
    // A new contact with nothing typed is neither questioned nor written; leaving it drops it.
    if (currentId() == m_newContactId) {
        m_binder.collect();
        if (isUntouchedNewContact())
            return true;
    }
    if (control<QCheckBox>(QStringLiteral("chkPrivate"))->isChecked() &&
        control<QLineEdit>(QStringLiteral("txtSurname"))->text().trimmed().isEmpty()) {
        const dialogs::Answer answer = dialogs::message(
            QStringLiteral("Incomplete Contact\r\nYou have identified this Contact as Private,\r\nYet you have not "
                           "entered a last name\r\nClick Yes to edit!"),
            dialogs::Buttons::YesNo | dialogs::Icon::Critical);
        if (answer == dialogs::Answer::Yes) {
            control(QStringLiteral("txtSurname"))->setFocus();
            return false;
        }
    }
    m_dates->FormatDates();
    // The name keys follow the names typed: the write rebuilds them (beforeWrite), so a contact saved or left
    // without a change of its names keeps them as stored.
    (void)m_pictures->saveShownSet();
    if (m_data.value(QStringLiteral("NewImport")).toInt() != 0) {
        m_data.setValue(QStringLiteral("NewImport"), 0);
        m_importCleared = currentId();
    }
    common::paintControl(*control(QStringLiteral("txtFullName")), {}, kNameColour);
    if (!m_data.updateRecord().ok()) {
        m_saveRefused = true;
        return false;
    }
    // The dates are stored as dates of the calendar now: the ticks that waited for them make their events.
    m_dates->addWaitingEvents();
    return true;
}

void frmContacts::Save()
{
    // A typed sort number on the pictures page re-sorts the sets instead; the contact is not saved.
    if (m_pictures->saveResorted(m_tabs->currentIndex() == 6))
        return;
    m_cardBySave = data::appGlobals().UseOutlook;
    if (!SaveContact()) {
        m_cardBySave = false;
        return;
    }
    if (m_cardBySave)
        UpdateOutlookContact(*this, m_binder);
    m_cardBySave = false;
    FillContactsTree();
    m_lists->invalidate();
    m_binder.show();
    m_tree->setFocus();
}

void frmContacts::CheckForDuplicates()
{
    // A contact whose names are not yet typed has a blank full name: it is no one's duplicate.
    const QString fullName = text(control(QStringLiteral("txtFullName")));
    if (fullName.trimmed().isEmpty())
        return;
    auto opened = common::db::open(m_data.databaseName());
    if (!opened)
        return;
    auto rows =
        opened->openRecordset(QStringLiteral("SELECT [FULLNAME] FROM [Contacts] WHERE FOLD([FULLNAME])=FOLD(?)"),
                              dao::RecordsetType::Snapshot, {fullName});
    if (rows && rows->recordCount() > 1) {
        QApplication::beep();
        dialogs::message(QStringLiteral("You already have this person Entered"), dialogs::Buttons::OK);
    }
}

void frmContacts::Delete()
{
    QString question = QStringLiteral("Do you want to Delete this Record ?");
    if (m_data.hasRow()) {
        const auto going = common::recordDetailsGoing(QStringLiteral("P"), std::int32_t(currentId()));
        question = common::deleteQuestion(m_data.storedValue(QStringLiteral("FULLNAME")).toString(),
                                          going ? *going : QString());
    }
    const dialogs::Answer answer =
        dialogs::message(question, dialogs::Buttons::YesNo | dialogs::Icon::Critical, QStringLiteral("Question?"));
    if (!m_data.hasRow() || answer != dialogs::Answer::Yes)
        return;
    const qint64 id = currentId();
    const int position = m_data.absolutePosition();
    common::CardsOnDelete cards = common::CardsOnDelete::of(data::appGlobals().IniPath, m_data.databaseName(), {id});
    cards.ask();
    cards.keepAsDeleted();
    // The edits of the contact about to go are dropped with it: nothing is written to a deleted row.
    m_data.cancelUpdate();
    m_pictures->showContact(0); // lets go of the sets about to go
    // The contact and its picture sets go together or not at all; its diary events stay.
    const dao::Status deleted = m_data.deleteCurrent(
        [id](dao::Database& db) { return db.execute(QStringLiteral("DELETE FROM [ContactData] WHERE [ID]=?"), {id}); });
    if (!deleted.ok()) {
        m_pictures->showContact(id);
        dialogs::message(QStringLiteral("The contact could not be deleted:\n") + deleted.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return;
    }
    if (id == m_newContactId)
        m_blankNote.drop();
    m_lastNamesRead = false;
    m_treeRows.reset();
    m_rereading = true;
    readRowSource();
    // The contact before the deleted one; the first one when the first went.
    if (m_data.recordCount() > 0)
        m_data.moveTo(std::clamp(position - 1, 0, m_data.recordCount() - 1));
    m_rereading = false;
    cards.removeChosen();
    FillContactsTree();
    AllowInput();
}

void frmContacts::carryToCards()
{
    const QList<qint64> ids = std::exchange(m_cardsWritten, {});
    if (ids.isEmpty())
        return;
    const data::AppGlobals& g = data::appGlobals();
    common::CarryToLinkedCards(g.IniPath, m_data.databaseName(), ids, false, common::GoneCard::Remake,
                               std::exchange(m_typedNames, {}));
    // The contact shown is read again with its new link time, unless the user has begun to change it.
    if (m_data.isOpen() && m_data.hasRow() && ids.contains(currentId()) && !m_data.isDirty()) {
        m_binder.collect();
        if (!m_data.isDirty())
            m_data.moveToKey(currentId());
        else
            m_data.cancelUpdate();
    }
}

void frmContacts::unmarkTreeNode(qint64 id)
{
    m_treeModel->unmark(id);
}

void frmContacts::AllowInput()
{
    const bool on = !m_data.isEmpty();
    for (const char* name : {"cmdDelete", "cmdUpdate", "cmdPostal", "cmdBusAsPostal"}) {
        if (QWidget* w = control(QLatin1String(name)))
            w->setEnabled(on);
    }
    m_tabs->setEnabled(on);
    for (const char* name : {"txtFullName", "panCheckBoxes"})
        control(QLatin1String(name))->setEnabled(on);
    // Birthday mail goes out only where the program sends it.
    for (int i = 0; i < 6; ++i)
        control(arrayName("chkAutoEmail", i))->setEnabled(on && data::appGlobals().AutoEmail);
    (void)common::ColourFormControls(*this);
    m_pictures->allowInput(on);
}

void frmContacts::ShowInfo(int tab)
{
    auto* newButton = control<QPushButton>(QStringLiteral("cmdNew"));
    const bool pictures = tab == 7;
    newButton->setText(pictures ? QStringLiteral("Pics") : QStringLiteral("New"));
    newButton->setToolTip(pictures ? QStringLiteral(" Add more pictures ") : QStringLiteral(" New Record "));
    if (pictures)
        newButton->setEnabled(true);
    m_pictures->setPageShown(pictures);
}

// ---- Tree, lists and search ----

void frmContacts::FillContactsTree()
{
    completeTreeRows();
    showTreeLines(false);
}

void frmContacts::completeTree()
{
    if (treeWhole())
        return;
    // The lines stay where the user scrolled them; a slice's lines stood after blank lines as many as estimated,
    // so the view keeps the lines in view by its first contact's line.
    const auto [nameLine, nameId] = m_treeModel->firstNameLine();
    const int top = m_tree->indexAt(QPoint(1, 1)).row();
    // The lines scrolled to the top stay at the top.
    const bool byName = m_treeModel->hasBlanks() && nameLine >= 0 && top > 0;
    completeTreeRows();
    showTreeLines(true, byName ? TreePlace{nameId, top - nameLine} : std::optional<TreePlace>());
}

void frmContacts::completeTreeRows()
{
    readTreeRest();
    for (const qint64 id : std::as_const(m_treeRowsWritten)) {
        if (!m_treeRows)
            break;
        ContactRowsRead read = ReadVisibleContact(m_data.databaseName(), id);
        if (read.error)
            m_treeRows.reset(); // read them all
        else
            ReplaceContactRow(*m_treeRows, id, read.rows);
        m_treeOrder.clear();
    }
    m_treeRowsWritten.clear();
    if (!m_treeRows) {
        m_treeOrder.clear();
        ContactRowsRead read = ReadVisibleContacts(m_data.databaseName());
        if (read.error)
            qWarning("contacts tree: %s", qPrintable(read.error->description));
        m_treeRows = std::move(read.rows);
    }
}

void frmContacts::showTreeLines(bool keepPlace, std::optional<TreePlace> place)
{
    if (!m_treeRows)
        return;
    m_tree->setUpdatesEnabled(false);
    const int scrolled = m_tree->verticalScrollBar()->value();
    QFont bold = m_tree->font();
    bold.setBold(true);
    m_treeModel->setHeadingFont(bold);
    QList<ContactTreeEntry> entries = BuildContactTreeEntries(*m_treeRows, m_view, m_treeOrder);
    int blankBefore = 0;
    int blankAfter = 0;
    if (m_treeRest && m_treeRest->slice) {
        entries = SliceTreeLines(std::move(entries), *m_treeRows, m_treeRest->shown);
        // About as many lines as rows, and the letters' headings.
        const auto letterOf = [this](qsizetype row) { return common::initialLetter(m_treeRows->at(row).sortName); };
        blankBefore = static_cast<int>(m_treeRest->rowsBefore + 1 + letterOf(0) + 1);
        blankAfter = static_cast<int>(m_treeRest->rowsAfter + 25 - letterOf(m_treeRest->shown - 1) + 1);
    } else if (m_treeRest) {
        entries = FirstTreeLines(std::move(entries), *m_treeRows, m_treeRest->shown);
    }
    m_treeModel->show(*m_treeRows, std::move(entries), blankBefore, blankAfter);
    m_treeFilled = true;
    if (keepPlace) {
        selectTreeNode();
        if (const int line = place ? m_treeModel->lineOf(place->id) : -1; line >= 0) {
            const int top = std::clamp(line + place->offset, 0, m_treeModel->rowCount() - 1);
            m_tree->scrollTo(m_treeModel->index(top), QAbstractItemView::PositionAtTop);
        } else {
            m_tree->verticalScrollBar()->setValue(scrolled);
        }
        m_tree->setUpdatesEnabled(true);
        return;
    }
    m_tree->scrollToTop();
    m_tree->setUpdatesEnabled(true);
    selectTreeNode();
}

bool frmContacts::blankLineInView() const
{
    if (!m_treeModel->hasBlanks())
        return false;
    const QRect shown = m_tree->viewport()->rect();
    const int top = m_tree->indexAt(shown.topLeft()).row();
    const int bottom = m_tree->indexAt(QPoint(shown.left(), shown.bottom())).row();
    return m_treeModel->isBlank(top) || m_treeModel->isBlank(bottom) || (bottom < 0 && top >= 0);
}

bool frmContacts::leavesLinesRead(const QKeyEvent& event) const
{
    const int key = event.key();
    switch (key) {
    case Qt::Key_End:
        return true;
    case Qt::Key_Home:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return m_treeModel->hasBlanks();
    case Qt::Key_Up:
    case Qt::Key_Down:
        return m_treeModel->isBlank(m_tree->currentIndex().row() + (key == Qt::Key_Up ? -1 : 1));
    default:
        // A letter typed into the tree looks for the line that begins with it, wherever it stands.
        return m_treeModel->hasBlanks() && !event.text().isEmpty() && event.text().front().isPrint();
    }
}

void frmContacts::selectTreeNode()
{
    if (m_treeModel->rowCount() == 0)
        return;
    const int line = m_data.hasRow() ? m_treeModel->lineOf(currentId()) : -1;
    // A contact beyond the first lines shown is in the rest of the book: the tree is made whole at once.
    if (line < 0 && m_treeRest) {
        FillContactsTree();
        return;
    }
    const QModelIndex chosen = m_treeModel->index(std::max(line, 0));
    m_tree->setCurrentIndex(chosen);
    m_tree->selectionModel()->select(chosen, QItemSelectionModel::Select);
    m_tree->scrollTo(chosen);
}

void frmContacts::setView(ContactView view)
{
    static const char* const buttons[] = {"cmdAll", "cmdBusiness", "cmdPrivate", "cmdCategory"};
    for (int i = 0; i < 4; ++i) {
        if (QWidget* b = control(QLatin1String(buttons[i])))
            common::paintControl(*b, i + 1 == static_cast<int>(view) ? kChosenView : palette().color(QPalette::Button));
    }
    m_view = view;
    FillContactsTree();
    m_tree->setFocus();
}

void frmContacts::search(const QString& typed)
{
    if (!m_treeFilled || !m_data.hasRow())
        return;
    if (!m_lastNamesRead) {
        m_lastNames.clear();
        if (auto opened = common::db::open(m_data.databaseName())) {
            // A contact renamed since (a save) has its order key cleared: filled first, it is met where its new name
            // stands, not first.
            (void)data::prepareContactOrder(*opened);
            if (auto rows = opened->openRecordset(
                    rowSource(m_includeHidden, QStringLiteral("[ID],[LastName]"), data::hasContactOrderKey(*opened)),
                    dao::RecordsetType::Snapshot);
                rows && rows->recordCount() > 0 && rows->moveFirst()) {
                m_lastNames.reserve(rows->recordCount());
                while (!rows->eof()) {
                    m_lastNames.append({rows->value(0).valueOr(QVariant()).toLongLong(),
                                        platform::nameOrderKey(common::db::text(rows->value(1).valueOr(QVariant())))});
                    if (!rows->moveNext())
                        break;
                }
            }
        }
        m_lastNamesRead = true;
    }
    // Names compared as they are ordered: "sk" finds Škoda, "weiss" finds WEIß.
    const QString pattern = platform::nameOrderKey(typed) + u'*';
    for (const auto& [id, lastName] : m_lastNames) {
        // A pattern that is none (a lone "[") matches nothing instead of failing.
        if (vb::Like(lastName, pattern).value_or(false)) {
            m_data.moveToKey(id);
            return;
        }
    }
}

void frmContacts::refreshContacts()
{
    const qint64 id = currentId();
    const bool shareShown = !treeWhole();
    readRowSource();
    if (id > 0)
        m_data.moveToKey(id);
    if (shareShown)
        FillContactsTree();
}

void frmContacts::FillCategories()
{
    auto opened = common::db::open(m_data.databaseName());
    if (!opened)
        return;
    // One pass over the book reads the twelve address columns and the category: the lists hold each column's
    // distinct values in the order the rows give them, as a DISTINCT query per column would, without reading the
    // table thirteen times.
    static const char* const kBlocks[] = {"HOME", "BUSINESS", "OTHER", "MAILING"};
    static const char* const kKinds[] = {"CITY", "STATE", "COUNTRY"};
    QStringList columns;
    for (const char* kind : kKinds) {
        for (const char* block : kBlocks)
            columns << QStringLiteral("[%1ADDRESS%2]").arg(QLatin1String(block), QLatin1String(kind));
    }
    columns << QStringLiteral("[CATEGORY]");
    QList<QStringList> distinct(columns.size());
    if (auto rows = opened->openRecordset(QStringLiteral("SELECT %1 FROM [CONTACTS]").arg(columns.join(u',')),
                                          dao::RecordsetType::Snapshot);
        rows && rows->recordCount() > 0 && rows->moveFirst()) {
        // Text columns compare as the engine's NOCASE does: only A to Z fold.
        const auto foldKey = [](QString v) {
            for (QChar& c : v) {
                if (c >= u'A' && c <= u'Z')
                    c = QChar(c.unicode() + 32);
            }
            return v;
        };
        std::vector<QSet<QString>> seen(static_cast<std::size_t>(columns.size()));
        while (!rows->eof()) {
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant value = rows->value(i).valueOr(QVariant());
                if (value.isNull())
                    continue;
                const QString v = common::db::text(value);
                QSet<QString>& column = seen[static_cast<std::size_t>(i)];
                const QString key = foldKey(v);
                if (column.contains(key))
                    continue;
                column.insert(key);
                distinct[i].append(v);
            }
            if (!rows->moveNext())
                break;
        }
    }
    const bool upper = data::appGlobals().ContactsUpperCase;
    for (int k = 0; k < 3; ++k) {
        QStringList values;
        QSet<QString> listed;
        for (int b = 0; b < 4; ++b) {
            for (QString v : distinct[k * 4 + b]) {
                v = upper ? common::UpperCaseLetters(v) : common::ProperCaseName(v, QStringLiteral("C"));
                if (!v.trimmed().isEmpty() && !listed.contains(v)) {
                    listed.insert(v);
                    values.append(v);
                }
            }
        }
        const QString kind = QString::fromLatin1(kKinds[k]).toLower();
        for (const char* block : {"Home", "Business", "Other", "Mailing"}) {
            const QString name =
                QStringLiteral("cbo%1Address%2").arg(QLatin1String(block), kind.left(1).toUpper() + kind.mid(1));
            if (auto* combo = control<QComboBox>(name)) {
                const QString shown = combo->currentText();
                combo->clear();
                combo->addItem(QString());
                combo->addItems(values);
                combo->setCurrentText(shown);
            }
        }
    }
    if (auto* category = control<QComboBox>(QStringLiteral("cboCategory"))) {
        const QString shown = category->currentText();
        category->clear();
        for (const QString& v : distinct.last()) {
            if (!v.trimmed().isEmpty())
                category->addItem(v);
        }
        category->setCurrentText(shown);
    }
}

void frmContacts::chooseCategories()
{
    if (m_data.hasRow() && !m_data.updateRecord().ok())
        return;
    {
        frmCategories categories(m_data.databaseName(), this);
        categories.exec();
    }
    const qint64 id = currentId();
    readRowSource();
    if (id > 0)
        m_data.moveToKey(id);
    FillContactsTree();
    AllowInput();
}

void frmContacts::treeNodeClicked(const QModelIndex& node)
{
    if (!node.isValid())
        return;
    // Taken before the write, whose questions wait in an event loop where the rest of the book may come in.
    const qint64 id = node.data(common::kRecordTagRole).toString().toLongLong();
    if (!SaveContact())
        return;
    if (id > 0)
        m_data.moveToKey(id);
}

// ---- Layout and closing ----

void frmContacts::place(const QString& name)
{
    QWidget* w = control(name);
    if (!w || !m_rects.contains(name))
        return;
    const QRect at = platform::twipsToPixels(m_rects.get(name).rounded(), screen());
    if (w->parentWidget() == this) {
        w->setGeometry(at);
    } else if (m_pages.contains(w->parentWidget())) {
        // Page controls are laid out in the tab control's coordinates; the page starts below the tab strip.
        QWidget* page = w->parentWidget();
        const QRect onPage = at.translated(-page->mapTo(m_tabs, QPoint(0, 0))).intersected(page->rect());
        w->setGeometry(onPage.isValid() ? onPage : QRect());
    } else if (w->parentWidget() && m_rects.contains(w->parentWidget()->objectName())) {
        w->setGeometry(at.intersected(w->parentWidget()->rect()));
    }
}

void frmContacts::placeOnPage(QWidget& page)
{
    for (QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        place(child->objectName());
    for (const char* name : {"lblLastModTime", "lblModTime", "lblOutlookID", "lblOutlookIDNum"})
        place(QLatin1String(name));
}

void frmContacts::SizePage()
{
    const QSize client = platform::pixelsToTwips(size(), screen());
    contacts::SizePage(client.width(), client.height(), m_rects);
    // The picture fills the area above the view buttons.
    m_rects.set(QStringLiteral("picImage"), TwipRect{0, 0, m_rects.get(QStringLiteral("TreeView")).width,
                                                     m_rects.get(QStringLiteral("cmdAll")).top});
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        if (it.value()->parentWidget() == this)
            place(it.key());
    }
    for (QWidget* page : std::as_const(m_pages))
        placeOnPage(*page);
    // The tree keeps its border inside the window.
    QRect treeRect = m_tree->geometry();
    treeRect.moveLeft(0);
    m_tree->setGeometry(treeRect);
    if (m_pictures)
        m_pictures->layOut();
}

bool frmContacts::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == m_tree && !treeWhole() &&
        leavesLinesRead(*static_cast<QKeyEvent*>(event))) {
        completeTree();
    } else if (event->type() == QEvent::Resize && m_pages.contains(watched)) {
        placeOnPage(*static_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        doubleClicked(watched->objectName());
    }
    return QDialog::eventFilter(watched, event);
}

void frmContacts::doubleClicked(const QString& name)
{
    if (name == QLatin1String("txtFullName")) {
        UpdateRecord();
    } else if (name == QLatin1String("txtSurname") || name == QLatin1String("txtCompanyName")) {
        auto* box = control<QLineEdit>(name);
        box->setText(common::ProperCaseName(box->text()));
    } else if (name == QLatin1String("txtLanguage")) {
        auto* box = control<QLineEdit>(name);
        box->setText(languageAfterDoubleClick(box->text()));
    }
}

// ---- Colours and name case ----

void frmContacts::GetColours()
{
    QPalette own = palette();
    own.setColor(QPalette::Window, m_backColour);
    setPalette(own);
    setAutoFillBackground(true);
    for (const char* name : {"panPrivate", "panAddress", "panDates", "panOther", "panPhone", "panEmail",
                             "panCheckBoxes", "picImage", "picPictures"}) {
        if (QWidget* w = control(QLatin1String(name))) {
            common::paintControl(*w, m_backColour);
            w->setAutoFillBackground(true);
        }
    }
    for (int i = 0; i < 6; ++i) {
        for (const char* stem : {"imgOther", "txtCaption"}) {
            if (QWidget* w = control(arrayName(stem, i)))
                common::paintControl(*w, m_backColour);
        }
    }
}

void frmContacts::chooseColour()
{
    const QColor chosen = dialogs::chooseColour({m_backColour});
    if (!chosen.isValid())
        return;
    m_backColour = chosen;
    GetColours();
    (void)common::WriteIniSetting(data::appGlobals().IniPath, QStringLiteral("Settings"),
                                  QStringLiteral("ContactsBackColour"), QString::number(common::ColourNumber(chosen)));
    m_tree->setFocus();
    if (m_data.hasRow())
        m_data.moveToKey(currentId());
}

void frmContacts::convertNameCase()
{
    // A new contact with nothing typed is dropped first, as leaving it would: it is not counted nor converted.
    if (currentId() == m_newContactId)
        m_binder.collect();
    if (isUntouchedNewContact()) {
        m_data.cancelUpdate();
        if (m_data.deleteCurrent().ok()) {
            m_newContactId = 0;
            m_blankNote.drop();
            m_lastNamesRead = false;
            m_treeRows.reset();
        }
    }
    // The shown contact's edits go in first; afterwards it is read again, so its old full name is not written
    // back over the converted one.
    if (m_data.hasRow() && !m_data.updateRecord().ok())
        return;
    // Every name and title of five books is rewritten for good: the user is told how many first.
    const dao::Result<common::NameCaseRows> rows = common::CountNameCaseRows();
    if (!rows) {
        dialogs::message(QStringLiteral("The names could not be counted, so none was changed:\n") +
                             rows.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return;
    }
    if (dialogs::message(common::NameCaseQuestion(*rows), dialogs::Buttons::YesNo | dialogs::Icon::Question |
                                                              dialogs::DefaultButton::Second) != dialogs::Answer::Yes)
        return;
    const qint64 id = currentId();
    // The run shows its progress and can be cancelled; the linked contacts' cards change with their names.
    QString cardsNotice;
    dao::Status converted;
    {
        common::ProgressWindow progress(this, QStringLiteral("Changing the case of the names"));
        converted = common::ConvertNameCase(&progress, nullptr, &cardsNotice);
    }
    // The run changes every name or none: the user is told which.
    if (converted.ok()) {
        QString told = QStringLiteral("The case of %1 contacts and %2 titles and names was changed.")
                           .arg(QLocale().toString(rows->contacts), QLocale().toString(rows->others));
        if (!cardsNotice.isEmpty())
            told += QStringLiteral("\n") + cardsNotice;
        dialogs::message(told, dialogs::Buttons::OK | dialogs::Icon::Information);
    } else if (converted.error().number == common::kRunCancelled) {
        dialogs::message(QStringLiteral("Cancelled: no name and no card was changed."),
                         dialogs::Buttons::OK | dialogs::Icon::Information);
    } else {
        dialogs::message(QStringLiteral("The names could not be converted, so none was changed:\n") +
                             converted.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    }
    readRowSource();
    if (id > 0)
        m_data.moveToKey(id);
    FillContactsTree();
    m_lists->invalidate();
    m_tree->setFocus();
}

void frmContacts::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SizePage();
}

void frmContacts::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shown modal, the window is made active by the window system once it is mapped, after its first paint: made
    // active here, it draws its focus once, at that paint, and the activation that follows changes nothing.
    if (isModal() && !event->spontaneous())
        QApplication::setActiveWindow(this);
}

bool frmContacts::writeOnClose()
{
    if (m_writtenOnClose)
        return true;
    m_refusedOnClose.clear();
    m_closeWriting = true;
    // The "Incomplete Contact" question answered either way closes the window; only a refused write asks.
    const bool saved = SaveContact() || !m_saveRefused;
    m_closeWriting = false;
    if (!saved) {
        if (!common::closeAnyway(m_refusedOnClose))
            return false;
        // Back to the stored contact, so that the close writes nothing of the edits.
        m_data.cancelUpdate();
        m_binder.show();
    }
    m_writtenOnClose = true;
    return true;
}

void frmContacts::closeEvent(QCloseEvent* event)
{
    if (!writeOnClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

ContactDatesContext frmContacts::datesContext()
{
    ContactDatesContext c;
    c.contactId = [this] { return currentId(); };
    c.pictureFile = [this] {
        QWidget* file = control(QStringLiteral("lblPictureFile"));
        return file ? text(file) : QString();
    };
    c.emailAddress = [this] { return text(control(QStringLiteral("txtEmail1Address"))); };
    c.firstName = [this] { return text(control(QStringLiteral("txtFirstName"))); };
    c.surname = [this] { return text(control(QStringLiteral("txtSurname"))); };
    c.shown = [this] { return m_tabs && m_tabs->currentIndex() == kDatesTab; };
    return c;
}

bool frmContacts::businessKeepsNothingTyped()
{
    // A business contact keeps no private boxes: the user is asked before what was typed into them goes.
    bool held = false;
    for (const char* name : {"txtFirstName", "txtMiddleName", "txtHomeStreet", "txtHomePostalCode", "txtHomePOBox",
                             "cboHomeAddressCity", "cboHomeAddressCountry", "cboHomeAddressState"}) {
        if (QWidget* w = control(QLatin1String(name)))
            held = held || !common::FieldBinder::controlValue(w).toString().trimmed().isEmpty();
    }
    return !held ||
           dialogs::message(QStringLiteral("A business contact keeps no first or middle name and no home address.\r\n"
                                           "Remove them from this contact?"),
                            dialogs::Buttons::YesNo | dialogs::Icon::Question | dialogs::DefaultButton::Second) ==
               dialogs::Answer::Yes;
}

void frmContacts::ApplyContactKind()
{
    if (!m_data.hasRow())
        return;
    contacts::ApplyContactKind([this](const QString& name) { return control(name); },
                               control<QCheckBox>(QStringLiteral("chkPrivate"))->isChecked());
}

void frmContacts::done(int result)
{
    if (!writeOnClose())
        return;
    data::appGlobals().CurrentRecordID = currentId();
    m_closing = true;
    // A window that is done reads no more of its tree.
    m_treeRest.reset();
    (void)m_data.close();
    carryToCards();
    QDialog::done(result);
}

} // namespace contacts
