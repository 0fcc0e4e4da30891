#include "books/frmVehicle.h"

#include "books/GardenDefs.h"
#include "books/PictureSetPanel.h"
#include "books/frmGarden.h"
#include "common/FormHelpers.h"
#include "common/frmCalendarDrop.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace books {

frmVehicle::frmVehicle(QWidget* parent) : RecordBookForm(vehicleBook(), parent)
{
    m_sets =
        new PictureSetPanel(*this, {QStringLiteral("MV"), QStringLiteral("VEHICLEPICTURES"),
                                    QStringLiteral("Vehicle Other Picture "), QStringLiteral("dtaPictures"), true});
    m_sets->recordName = [this] { return makeAndModel(); };
    m_sets->mainPicture = [this] { return control<QLabel>(QStringLiteral("lblPictureFile"))->text(); };

    auto* cmdNew = control<QPushButton>(QStringLiteral("cmdNew"));
    disconnect(cmdNew, &QPushButton::clicked, this, nullptr);
    connect(cmdNew, &QPushButton::clicked, this, [this] { newClicked(); });
    auto* leased = control<QCheckBox>(QStringLiteral("chkLeased"));
    connect(leased, &QCheckBox::clicked, this, [this](bool on) { applyLeased(on); });
    connect(control<QPushButton>(QStringLiteral("cmdDatePurchased")), &QPushButton::clicked, this,
            [this] { pickDate(QStringLiteral("MP"), QStringLiteral("txtDatePurchased")); });
    connect(control<QPushButton>(QStringLiteral("cmdDateSold")), &QPushButton::clicked, this,
            [this] { pickDate(QStringLiteral("MS"), QStringLiteral("txtDateSold")); });
    control<QLabel>(QStringLiteral("lblLicenceNum"))->setText(licenceCaption(data::appGlobals().ShortDateFormat));

    // van.jpg stands behind the Other and the purchase pages only.
    for (const char* page : {"picNotes", "picExpenses", "picLog", "picPictures"})
        common::paintControl(*control(QLatin1String(page)), background());
    m_sets->setBackground(background());

    // The engine's load ran before this window's own steps existed: the rest of the load here.
    GetCategories();
    fillTree(1, {});
    afterReposition();
    ShowInfo(1);
}

QString frmVehicle::makeAndModel() const
{
    return control<QLineEdit>(QStringLiteral("txtMake"))->text() + u' ' +
           control<QLineEdit>(QStringLiteral("txtModel"))->text();
}

void frmVehicle::afterReposition()
{
    if (!m_sets)
        return; // still loading
    if (auto* notes = control<QTextEdit>(QStringLiteral("txtNotes")))
        notes->setFontWeight(QFont::Normal);
    m_sets->showRecord(currentId());
    EnablePictures();
    // The captions follow the vehicle shown, not only the tick.
    applyLeased(control<QCheckBox>(QStringLiteral("chkLeased"))->isChecked());
}

void frmVehicle::applyLeased(bool leased)
{
    for (const LeaseCaption& c : leaseCaptions(leased)) {
        if (auto* l = control<QLabel>(c.control))
            l->setText(c.caption);
    }
    for (const QString& name : leaseOnlyControls()) {
        if (QWidget* w = control(name))
            w->setVisible(leased);
    }
}

void frmVehicle::EnablePictures()
{
    const bool sets = m_sets->hasSets();
    m_sets->setSlotsEnabled(sets);
    if (sets)
        m_sets->LoadOtherPics();
}

bool frmVehicle::Save()
{
    const qint64 id = currentId();
    if (m_tab == 6 && m_sets->saveResorted(true)) {
        if (id > 0)
            navigator().moveToKey(id);
        return true;
    }
    if (navigator().hasRow() && !navigator().updateRecord().ok())
        return false;
    fillTree(int(m_treeMode), {});
    GetCategories();
    if (id > 0)
        navigator().moveToKey(id);
    return true;
}

void frmVehicle::newClicked()
{
    if (m_tab != 6) {
        AddNewRecord();
        return;
    }
    if (makeAndModel().trimmed().isEmpty())
        return;
    if (dialogs::message(QStringLiteral("Add Picture Set?"), dialogs::Buttons::YesNo | dialogs::Icon::Question) !=
        dialogs::Answer::Yes)
        return;
    if (m_sets->addSet())
        EnablePictures();
}

void frmVehicle::AllowInput()
{
    RecordBookForm::AllowInput();
    const bool rows = navigator().recordCount() > 0;
    for (const char* name : {"txtMake", "txtModel", "txtNotes", "cmdView", "dtaVehicleData", "dtaPictures"}) {
        if (QWidget* w = control(QLatin1String(name)))
            w->setEnabled(rows);
    }
}

void frmVehicle::ShowInfo(int tab)
{
    RecordBookForm::ShowInfo(tab);
    m_tab = tab;
    auto* cmdNew = control<QPushButton>(QStringLiteral("cmdNew"));
    const bool pictures = tab == 6;
    cmdNew->setText(pictures ? QStringLiteral("Pics") : QStringLiteral("New"));
    cmdNew->setToolTip(pictures ? QStringLiteral(" Add more pictures ") : QStringLiteral(" New Record "));
    if (pictures)
        cmdNew->setEnabled(true);
    for (const char* name : {"cmdSortPic", "cmdSlideShow", "dtaPictures"})
        control(QLatin1String(name))->setVisible(pictures);
    if (pictures && m_sets)
        m_sets->LoadOtherPics();
}

void frmVehicle::GetCategories()
{
    const auto categories = vehicleCategories(navigator().databaseName());
    if (!categories)
        return;
    auto* box = control<QComboBox>(QStringLiteral("cboCategory"));
    const QString typed = box->currentText();
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(*categories);
    box->setEditText(typed);
}

void frmVehicle::fillTree(int grouping, const QString&)
{
    m_treeMode = grouping == 4 ? VehicleTreeMode::ByCategory : VehicleTreeMode::ByLetter;
    const TreeFill fill = vehicleTree(navigator().databaseName(), m_treeMode);
    if (fill.error)
        qWarning("frmVehicle tree: %s", qPrintable(fill.error->description));
    showTreeNodes(*tree(), fill.nodes);
    if (currentId() != 0)
        selectCurrentNode();
}

void frmVehicle::pickDate(const QString& code, const QString& box)
{
    auto* target = control<QLineEdit>(box);
    common::DateRequest request;
    request.code = code;
    request.text = target->text();
    request.write = [target](const QString& date) { target->setText(date); };
    common::ShowDatePicker(request, this);
}

void frmVehicle::ShowPic()
{
    RecordBookForm::ShowPic();
    const data::AppGlobals& g = data::appGlobals();
    m_mainPicture = QSizeF(std::nearbyint(g.FittedPictureWidth), std::nearbyint(g.FittedPictureHeight));
}

PageInputs frmVehicle::pageInputs()
{
    data::AppGlobals& g = data::appGlobals();
    const QString path = control<QLabel>(QStringLiteral("lblPictureFile"))->text();
    g.FilePickerPath = path;
    PageInputs in;
    in.text = [this](const QString& name) { return name == u"MakeModel" ? makeAndModel() : pageText(name); };
    const bool programDefault = path == platform::appHomeFile(QStringLiteral("DefaultL.jpg")) ||
                                path == platform::appHomeFile(QStringLiteral("DefaultS.jpg"));
    if (!shownPicture().isDefault && !programDefault && QFileInfo(path).isFile()) {
        in.picturePath = path;
        in.pictureWidth = m_mainPicture.width();
        in.pictureHeight = m_mainPicture.height();
    }
    in.pictureScale = isMaximized() ? 0.08 : 0.1;
    in.setPictures = m_sets->pagePictures(0.1);
    return in;
}

bool frmVehicle::ViewPage()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PageInputs in = pageInputs();
    QApplication::restoreOverrideCursor();
    const bool shown = showRecordPage(in);
    EnablePictures();
    return shown;
}

void frmVehicle::done(int result)
{
    // The picture set shown keeps its typed captions too; a refused write keeps the window open.
    if (m_sets && !m_sets->saveShownSet().ok())
        return;
    RecordBookForm::done(result);
}

void frmVehicle::resizeEvent(QResizeEvent* event)
{
    RecordBookForm::resizeEvent(event);
    if (m_sets)
        m_sets->LoadOtherPics();
}

} // namespace books
