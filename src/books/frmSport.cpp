/*
 * Runs the golf book's window: a golfer's record, a grid of that golfer's rounds and a panel of
 * picture sets, on three pages. Moving to another golfer passes through afterReposition, which
 * notes the golfer's key for the rounds, tidies the date and switches the picture panel. The
 * rounds' reading, scoring and printing use that noted key, while their writes are stamped with
 * the navigator's current one. For that reason a round being typed is committed before a golfer is
 * added, saved or left by closing. A save ends by working out the score variations in the database
 * and reading the grid again.
 */
#include "books/frmSport.h"

#include "books/HealthDefs.h"
#include "books/HealthPrint.h"
#include "books/HealthRules.h"
#include "common/DataGrid.h"
#include "common/DbValues.h"
#include "common/DisplayDate.h"
#include "common/PictureDisplay.h"
#include "common/PictureSetPanel.h"
#include "common/frmCalendarDrop.h"
#include "data/Globals.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>

namespace books {

namespace {

const QString kRounds = QStringLiteral("grdSport");

common::GridColumn column(const char* field, const QString& heading, int width, int maxLength = 0)
{
    common::GridColumn c;
    c.field = QLatin1String(field);
    c.heading = heading;
    c.widthTwips = width;
    c.maxLength = maxLength;
    return c;
}

// A hidden column still takes a place in the grid, so it counts in the column numbers used by the
// cell button.
common::GridColumn hidden(const char* field, const QString& heading)
{
    common::GridColumn c = column(field, heading, 0);
    c.visible = false;
    return c;
}

// A date typed or picked in the user's display format; no date stays text, so the write is refused and told.
QVariant storedRoundDate(const QString& text)
{
    // A blank text gives a null value, so a round's date can be cleared.
    if (text.trimmed().isEmpty())
        return {};
    if (const auto date = common::readDisplayDate(text, data::appGlobals().DateDisplay))
        return vb::makeDate(*date);
    return text;
}

} // namespace

frmSport::frmSport(QWidget* parent) : RecordBookForm(sportBook(), parent)
{
    // The settings are completed before the panel is built from them, and the panel is built
    // before the first display further down.
    PictureSetPanel::Config config{QStringLiteral("Q"), QStringLiteral("PERSONAL"), QStringLiteral("Sport Picture "),
                                   QStringLiteral("dtaPersonal"), false};
    config.pickMakesSet = true;
    config.pickWritesSet = true;
    m_sets = new PictureSetPanel(pictureSetHost(), config);
    m_sets->recordName = [this] { return golferName(); };
    m_sets->mainPicture = [this] { return control<QLabel>(QStringLiteral("lblPictureFile"))->text(); };
    paintOwnColours();

    auto* cmdNew = control<QPushButton>(QStringLiteral("cmdNew"));
    // Drops the base class's own connections from this button. Otherwise a click would run its
    // handler as well as newClicked, which chooses by page.
    disconnect(cmdNew, &QPushButton::clicked, this, nullptr);
    connect(cmdNew, &QPushButton::clicked, this, [this] { newClicked(); });
    // The golf book's View has no page of its own.
    disconnect(control<QPushButton>(QStringLiteral("cmdView")), &QPushButton::clicked, this, nullptr);
    connect(control<QPushButton>(QStringLiteral("cmdScores")), &QPushButton::clicked, this,
            [this] { PrintGolfScores(); });
    connect(control<QPushButton>(QStringLiteral("cmdCalendar")), &QPushButton::clicked, this, [this] { pickDate(); });
    if (auto* info = control<QLabel>(QStringLiteral("lblPicInfo1")))
        info->setText(bookHost().productLine);
    // The date box holds the long date; what is typed back is read the same way.
    binder().setDateFormat(data::appGlobals().LongDateFormat);
    // The golfer's handicap is kept as text, but typed as a number.
    binder().setEntry(control(QStringLiteral("txtHandicap")), common::EntryKind::Number, QStringLiteral("Handicap"));
    // The boxes were already filled by the base class, before the date format and the number entry
    // were set, so they are shown once more.
    binder().show();

    setUpRounds();
    // The engine's load ran before this window's own steps existed: the rest of the load here. An empty book
    // starts with one golfer, who gets a set once.
    bool blankBook = false;
    if (navigator().recordCount() == 0) {
        const dao::Status added = navigator().addNew({{QStringLiteral("NOTES"), QStringLiteral("")}});
        if (!added.ok())
            qWarning("golf: %s", qPrintable(added.error().description));
        // Stays false when the row could not be added, so that nothing is remembered as a new
        // record.
        blankBook = added.ok();
        AllowInput();
    }
    // The order counts: the panel must be showing this golfer before ensureSet asks whether there
    // are sets.
    afterReposition();
    ensureSet();
    ShowInfo(1);
    // That golfer is a new record like any other: left as it is, it goes with its set.
    if (blankBook)
        rememberNewRecord();
}

common::DataGrid& frmSport::roundsGrid() const
{
    // The grid is taken to exist; the callers use the reference without a test.
    return *control<common::DataGrid>(kRounds);
}

QString frmSport::golferName() const
{
    return control<QLineEdit>(QStringLiteral("txtName"))->text();
}

const printing::ReportEnv& frmSport::reportEnv() const
{
    // An environment set on the window wins over the program's default one.
    return m_reportEnv ? *m_reportEnv : printing::defaultReportEnv();
}

void frmSport::ensureSet()
{
    // Does nothing without a golfer or when a set is there already, so it can be called again
    // without piling up sets.
    if (currentId() > 0 && !m_sets->hasSets())
        (void)m_sets->addSet(golferName());
}

void frmSport::addNewRowValues(QList<std::pair<QString, QVariant>>& values) const
{
    // Appends to the caller's list, so values already in it stay. A new golfer is dated today.
    values.append({QStringLiteral("DATE"), vb::makeDate(QDate::currentDate())});
    // PASSWORD copies the name box, blank at this moment; nothing reads it.
    values.append({QStringLiteral("PASSWORD"), common::db::textParam(golferName())});
}

void frmSport::AddNewRecord()
{
    // The write hook stamps a round with the golfer current at the time of writing. A round still
    // being typed must therefore be written before the new golfer takes over; if it is refused, no
    // golfer is added.
    if (!roundsGrid().commitPendingEdit())
        return;
    RecordBookForm::AddNewRecord();
}

void frmSport::newRecordShown()
{
    // Gives a new golfer the first picture set as soon as the record is on screen.
    ensureSet();
}

void frmSport::paintOwnColours()
{
    m_sets->setBackground(background());
}

void frmSport::afterReposition()
{
    if (!m_sets)
        return; // still loading
    // Set before anything reads rounds, because showRounds, CalculateScoreVariations and
    // PrintGolfScores all pick their golfer by this value.
    m_roundsId = std::int32_t(currentId());
    FormatDates();
    (void)m_sets->saveShownSet();
    // The set on screen was stored one step earlier; from here the panel holds the new golfer's
    // sets.
    m_sets->showRecord(currentId());
    // Rounds read for another golfer would keep an untouched new one as if typed for it.
    if (m_tab == 2 || roundsGrid().model().recordCount() > 0)
        showRounds();
}

void frmSport::FormatDates()
{
    const data::AppGlobals& g = data::appGlobals();
    auto* box = control<QLineEdit>(QStringLiteral("txtDate"));
    std::optional<QDate> date;
    // The formats are tried in turn and the first that can read the text decides. The long format
    // leads because it is the one the box normally holds.
    for (const QString& format : {g.LongDateFormat, g.DateDisplay, g.ShortDateFormat}) {
        if (!date)
            date = common::readDisplayDate(box->text(), format);
    }
    // An empty or unreadable text is left as it stands.
    if (!date)
        return;
    const QString shown = common::displayDate(*date, g.LongDateFormat);
    // Setting the text of a line edit moves the cursor to the end and clears its undo history, so
    // an unchanged text is not set again.
    if (shown != box->text())
        box->setText(shown);
}

void frmSport::pickDate()
{
    auto* box = control<QLineEdit>(QStringLiteral("txtDate"));
    common::DateRequest request;
    request.code = QStringLiteral("S1");
    request.text = box->text();
    // The picker writes straight into the box, and FormatDates below then turns what it wrote into
    // the long format.
    request.write = [box](const QString& date) { box->setText(date); };
    common::ShowDatePicker(request, this);
    FormatDates();
}

void frmSport::setUpRounds()
{
    common::DataGrid& grid = roundsGrid();
    common::GridColumn date = column("DATE", QStringLiteral("DATE"), 1500);
    date.cellButton = true;
    // A null date is shown as an empty cell; without the test an invalid date would be handed to
    // the formatter.
    date.format = [](const QVariant& v) {
        return v.isNull() ? QString() : common::displayDate(v.toDateTime().date(), data::appGlobals().DateDisplay);
    };
    date.parse = storedRoundDate;
    common::GridColumn variation = column("VARIATION", QStringLiteral("+/-"), 660);
    // Read-only because the write hook works it out from score and par.
    variation.readOnly = true;
    variation.format = [](const QVariant& v) { return v.isNull() ? QString() : vb::numberText(v.toDouble()); };
    common::GridColumn handicap = column("HANDICAP", QStringLiteral("H`Cap"), 660);
    handicap.format = variation.format;
    // Par, score and handicap are numbers, whatever field keeps them: other text is refused in words.
    handicap.entry = common::EntryKind::Number;
    common::GridColumn par = column("PAR", QStringLiteral("PAR"), 500, 2);
    par.entry = common::EntryKind::Number;
    common::GridColumn score = column("SCORE", QStringLiteral("SCORE"), 780, 5);
    score.entry = common::EntryKind::Number;
    // The places in this list are the column numbers: ID is 0 and DATE is 1, which the date
    // button's handler relies on.
    grid.setColumns({hidden("ID", QStringLiteral("ID")), date, column("COURSE", QStringLiteral("COURSE"), 2000, 130),
                     par, score, variation, handicap, column("PARTNERS", QStringLiteral("PARTNERS"), 2000, 130),
                     hidden("USERNAME", QStringLiteral("USERNAME")), column("NOTES", QStringLiteral("NOTES"), 4500)});
    grid.setRowHeightTwips(275);
    grid.setReplaceApostrophes(true);
    grid.setAllowDelete(true);
    common::RecordsetModel& model = grid.model();
    // Each round belongs to the golfer shown, by ID, and keeps the name the box holds now; its variation is score
    // less par.
    model.setBeforeWrite([this, &model](int row, int, QVariantMap& values) {
        // Gives a field's text as it will be after the write: the value being written if there is
        // one, else the stored one, and nothing for a line not yet added. With a stored par of 72
        // and a score of 80 just typed, it finds 80 in the new values and 72 in the model, and the
        // variation is 8.
        const auto cell = [&](const char* field) {
            const QString f = QLatin1String(field);
            if (values.contains(f))
                return common::db::text(values.value(f));
            return model.isAddRow(row) ? QString() : common::db::text(model.value(row, f));
        };
        // These three are set on each write of a round, whichever cell was changed, so the
        // variation cannot lag behind a new score or par.
        values.insert(QStringLiteral("VARIATION"), rowScoreVariation(cell("SCORE"), cell("PAR")));
        values.insert(QStringLiteral("USERNAME"), common::db::textParam(golferName()));
        values.insert(QStringLiteral("IDNUM"), std::int32_t(currentId()));
    });
    grid.setWriteErrorHandler([this](const dao::Error& error) { reportRefused(error); });
    connect(&grid, &common::DataGrid::cellButtonClicked, this, [this, g = &grid](int row, int col) {
        // Only DATE has a picker.
        if (col != 1)
            return;
        common::DateRequest request;
        request.code = QStringLiteral("S2");
        // The line for a new round has no stored value to ask for, so the picker opens with an
        // empty text.
        const QVariant value = g->model().isAddRow(row) ? QVariant() : g->model().value(row, col);
        request.text =
            value.isNull() ? QString() : common::displayDate(value.toDateTime().date(), data::appGlobals().DateDisplay);
        // A picked date takes the same way through storedRoundDate as a typed one. Row and column
        // are copied, since the picker calls this later.
        request.write = [g, row, col](const QString& text) {
            (void)g->model().writeCell(row, col, storedRoundDate(text));
        };
        common::ShowDatePicker(request, this);
    });
}

void frmSport::showRounds()
{
    common::DataGrid& grid = roundsGrid();
    // With no golfer shown, a typed round would have no owner, so the grid is switched off and
    // takes no new lines.
    const bool golfer = navigator().hasRow();
    grid.model().setAllowAddNew(golfer);
    grid.setEnabled(golfer);
    const common::GridSource source{
        data::appGlobals().SportsDBPath,
        QStringLiteral("Golf"),
        {QStringLiteral("SELECT * FROM [GOLF] WHERE [IDNUM] = ? ORDER BY [DATE]"), {m_roundsId}}};
    // A failed read is only logged and shows no dialog.
    if (const dao::Status read = grid.model().setSource(source); !read.ok())
        qWarning("rounds: %s", qPrintable(read.error().description));
}

bool frmSport::CalculateScoreVariations()
{
    // The work is done on the stored rounds by the function of the same name in the namespace,
    // which must be written out here to avoid calling this method again.
    const dao::Status done = books::CalculateScoreVariations(data::appGlobals().SportsDBPath, m_roundsId);
    if (!done.ok())
        dialogs::message(QStringLiteral("The score variations could not be worked out:\n") + done.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    // Read again after a failure too, so the grid shows what the database now holds.
    showRounds();
    return done.ok();
}

bool frmSport::Save()
{
    // Noted first, because after the sets are put in a new order the navigator is sent back to
    // this golfer.
    const qint64 id = currentId();
    // On the Pictures page a re-sort is the whole save: the rounds and the golfer's record are not
    // written.
    if (m_tab == 3 && m_sets->saveResorted(true)) {
        if (id > 0)
            navigator().moveToKey(id);
        return true;
    }
    // Rounds, then pictures, then the record: the first step that fails ends the save, and what
    // went before it stays stored.
    if (!roundsGrid().commitPendingEdit())
        return false;
    if (!m_sets->saveShownSet().ok())
        return false;
    if (!RecordBookForm::Save())
        return false;
    // Follows the record's write. A failure in the variations tells the user by itself and does
    // not turn the save into a failed one.
    FormatDates();
    CalculateScoreVariations();
    return true;
}

void frmSport::newClicked()
{
    // The button is labelled "Pics" on page 3 and adds pictures there; on the other pages it adds
    // a golfer.
    if (m_tab != 3) {
        AddNewRecord();
        return;
    }
    m_sets->addMorePictures(golferName());
}

void frmSport::ShowInfo(int tab)
{
    RecordBookForm::ShowInfo(tab);
    m_tab = tab;
    auto* cmdNew = control<QPushButton>(QStringLiteral("cmdNew"));
    // The buttons and navigators are first switched off, and each page then turns on its own. No
    // page turns cmdView on, so it stays disabled throughout.
    for (const char* name : {"cmdScores", "cmdView", "cmdNew", "cmdDelete"})
        control(QLatin1String(name))->setEnabled(false);
    for (const char* name : {"dtaSport", "dtaPersonal", "cmdSortPic"})
        control(QLatin1String(name))->setVisible(false);
    cmdNew->setText(QStringLiteral("New"));
    cmdNew->setToolTip(QStringLiteral(" New Record "));
    switch (tab) {
    case 1:
        setWindowTitle(QStringLiteral("SPORTS SCOREBOARD - Other"));
        control(QStringLiteral("dtaSport"))->setVisible(true);
        cmdNew->setEnabled(true);
        control(QStringLiteral("cmdDelete"))->setEnabled(true);
        break;
    case 2:
        setWindowTitle(QStringLiteral("SPORTS SCOREBOARD - Golf Scores"));
        control(QStringLiteral("cmdScores"))->setEnabled(true);
        // The rounds are read on opening the page, because afterReposition passes them over while
        // another page is open and the grid is empty.
        if (m_sets)
            showRounds();
        break;
    case 3:
        setWindowTitle(QStringLiteral("SPORTS SCOREBOARD - Golf Pictures"));
        control(QStringLiteral("dtaPersonal"))->setVisible(true);
        control(QStringLiteral("cmdSortPic"))->setVisible(true);
        cmdNew->setText(QStringLiteral("Pics"));
        cmdNew->setToolTip(QStringLiteral(" Add more pictures "));
        cmdNew->setEnabled(true);
        if (m_sets)
            m_sets->LoadOtherPics();
        break;
    default:
        break;
    }
}

bool frmSport::PrintGolfScores()
{
    // The printout reads stored rounds, so the cell being edited is written first; if it is
    // refused, nothing is printed.
    if (!roundsGrid().commitPendingEdit())
        return false;
    const data::AppGlobals& g = data::appGlobals();
    const auto rounds = readGolfRounds(g.SportsDBPath, m_roundsId, g.ShortDateFormat);
    if (!rounds) {
        dialogs::message(QStringLiteral("The rounds could not be read:\n") + rounds.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return false;
    }
    // The namespace is needed here as well, since the plain name is this method's own.
    return books::PrintGolfScores(golferName(), *rounds, reportEnv());
}

void frmSport::ShowPic()
{
    auto* box = control<common::PictureBox>(QStringLiteral("picImage"));
    const auto* path = control<QLabel>(QStringLiteral("lblPictureFile"));
    if (!box || !path)
        return;
    // The picture's area is worked out in twips from its neighbours. With a handicap box at top
    // 3000 and 300 high it starts at 3400; notes at left 4800 leave it 4500 wide, and a page 7000
    // high makes it 6000 high.
    const TwipRect handicap = rects().get(QStringLiteral("txtHandicap"));
    const TwipRect notes = rects().get(QStringLiteral("txtNotes"));
    const TwipRect page = rects().get(QStringLiteral("picNotes"));
    const QRect area(100, roundTwips(double(handicap.top) + handicap.height + 100), roundTwips(notes.left) - 300,
                     roundTwips(page.height) - 1000);
    auto* info = control<QLabel>(QStringLiteral("lblPicInfo1"));
    (void)common::ShowFormPicture({def().formName, box, info, control<QLabel>(QStringLiteral("lblPicInfo2"))},
                                  path->text(), area, def().code, QRandomGenerator::global()->generateDouble());
    // The product line sits at the picture's bottom (it shows only over the default picture), above the hint
    // that the engine puts on the bottom edge.
    const auto* hint = control<QLabel>(QStringLiteral("lblPicInfo2"));
    // In a box 200 high, a 20 high line goes to 180, or to 165 when a 15 high hint is showing.
    // isHidden looks at the label's own state, whereas isVisible would be false until the window
    // itself is on screen.
    if (info)
        info->move(info->x(), box->height() - info->height() - (hint && !hint->isHidden() ? hint->height() : 0));
}

void frmSport::resizeEvent(QResizeEvent* event)
{
    RecordBookForm::resizeEvent(event);
    // The pictures are loaded again after the base class has finished its own resize work. The
    // test covers a resize that comes before the panel exists.
    if (m_sets)
        m_sets->LoadOtherPics();
}

void frmSport::done(int result)
{
    // A refused round, or a picture set that cannot be stored, keeps the window open, so nothing
    // typed is lost. The base class closes the window only after both have succeeded.
    if (!roundsGrid().commitPendingEdit())
        return;
    if (m_sets && !m_sets->saveShownSet().ok())
        return;
    RecordBookForm::done(result);
}

} // namespace books
