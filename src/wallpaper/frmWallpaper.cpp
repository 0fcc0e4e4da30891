/*
 * Builds and runs the window in which pictures are browsed, gathered into the rotation list,
 * previewed and put on the desktop. The drive box and folder tree decide m_folder, whose pictures
 * the file list shows, while the automatic list is a view of m_list: handlers change m_list first
 * and refreshList then redraws the widget from it. Both sides meet in pick, which stores the
 * chosen path in m_selectedFile and previews it; enlarging and setting the wallpaper work from
 * that path. The list file is read on construction and written when the window closes.
 */
#include "wallpaper/frmWallpaper.h"

#include "common/MainProgram.h"
#include "common/PictureDisplay.h"
#include "common/WallpaperRotation.h"
#include "platform/HomeFiles.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "wallpaper/SetWallpaper.h"
#include "wallpaper/frmLargerPicture.h"
#include "wallpaper/frmWallpaperSetup.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>
#include <random>

namespace wallpaper {

namespace {

// Side of the square preview area, in twips. ShowPreview takes 40 off the height, so a picture is
// fitted into 2750 by 2710.
constexpr int kPreviewTwips = 2750;

// The pictures the file list shows; letter case is ignored, as it was on the old file system.
const QStringList& pictureFilters()
{
    static const QStringList filters{QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.bmp"),
                                     QStringLiteral("*.gif"), QStringLiteral("*.tif"),  QStringLiteral("*.tiff"),
                                     QStringLiteral("*.png")};
    return filters;
}

qsizetype randomIndex(qsizetype count)
{
    // The generator is seeded once and kept between calls. The count must be at least 1, because
    // the range ends at count - 1; selectRandom returns before drawing when the list is empty.
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<qsizetype> pick(0, count - 1);
    return pick(generator);
}

QGroupBox* frame(const QString& caption, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    box->setStyleSheet(QStringLiteral("QGroupBox { color: #0000ff; }"));
    return box;
}

} // namespace

frmWallpaper::frmWallpaper(QString listFile, QString iniPath, QString programFolder, QWidget* parent)
    : QMainWindow(parent), m_listFile(std::move(listFile)), m_iniPath(std::move(iniPath)),
      m_programFolder(std::move(programFolder)), m_draw(randomIndex)
{
    setObjectName(QStringLiteral("frmWallpaper"));
    setWindowTitle(QStringLiteral("Zeltoscene - Wallpaper"));
    // The widgets and the folder model must exist before the list is loaded, since loading fills
    // lstAuto, sets the text of cmdCurrent and moves the folder tree.
    buildWindow();
    LoadWallpaperList();
}

frmWallpaper::~frmWallpaper() = default;

void frmWallpaper::buildWindow()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* outer = new QVBoxLayout(central);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* frame3 = frame(QStringLiteral("Select Drive"), central);
    Drive1 = new QComboBox(frame3);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    // The home folder comes first, so it is the box's current entry at the start and matches the
    // folder listed at the end of this method. A volume whose root is already in the box is not
    // added twice.
    QStringList roots{QDir::homePath()};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots.append(volume.rootPath());
    }
    Drive1->addItems(roots);
    (new QVBoxLayout(frame3))->addWidget(Drive1);
    left->addWidget(frame3);

    auto* frame2 = frame(QStringLiteral("Select Path"), central);
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setRootPath(QDir::rootPath());
    Dir1 = new QTreeView(frame2);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setModel(m_folders);
    // Column 0 holds the folder name; the model's other columns are hidden to leave a plain tree.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        Dir1->hideColumn(column);
    Dir1->header()->hide();
    (new QVBoxLayout(frame2))->addWidget(Dir1);
    left->addWidget(frame2, 1);
    top->addLayout(left, 1);

    auto* frame1 = frame(QStringLiteral("Select File For Wallpaper"), central);
    auto* fileLayout = new QGridLayout(frame1);
    File1 = new QListWidget(frame1);
    File1->setObjectName(QStringLiteral("File1"));
    cmdAll = new QPushButton(QStringLiteral("Select All"), frame1);
    cmdAdd = new QPushButton(QStringLiteral(">>>"), frame1);
    cmdAdd->setToolTip(QStringLiteral(" Add the selected file to the list "));
    fileLayout->addWidget(File1, 0, 0, 1, 2);
    fileLayout->addWidget(cmdAll, 1, 0);
    fileLayout->addWidget(cmdAdd, 1, 1);
    top->addWidget(frame1, 1);

    auto* right = new QVBoxLayout;
    picImage = new common::PictureBox(central);
    picImage->setObjectName(QStringLiteral("picImage"));
    picImage->setToolTip(QStringLiteral("Click to Enlarge "));
    picImage->setCursor(Qt::PointingHandCursor);
    const int previewPixels = platform::twipsToPixels(kPreviewTwips);
    auto* previewArea = new QWidget(central);
    previewArea->setFixedSize(previewPixels, previewPixels);
    // The picture box sits in a fixed square and in no layout, so it can be resized to each
    // picture and moved by SizePic without shifting the widgets around it.
    picImage->setParent(previewArea);
    right->addWidget(previewArea, 0, Qt::AlignHCenter);
    lblInfo = new QLabel(QStringLiteral("Please Note: In order for the auto wallpaper to work the file MUST reside on "
                                        "your hard disk.  We suggest that you only select rectagular pictures "
                                        "otherwise they may appear distorted when applied."),
                         central);
    lblInfo->setWordWrap(true);
    lblInfo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    right->addWidget(lblInfo);
    top->addLayout(right, 1);
    outer->addLayout(top, 3);

    auto* currentRow = new QHBoxLayout;
    currentRow->addWidget(new QLabel(QStringLiteral("Current Wallpaper File:"), central));
    cmdCurrent = new QPushButton(central);
    cmdCurrent->setObjectName(QStringLiteral("cmdCurrent"));
    cmdCurrent->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
    currentRow->addWidget(cmdCurrent, 1);
    outer->addLayout(currentRow);

    auto* frame4 = frame(QStringLiteral(" Automatic Display File List "), central);
    auto* listLayout = new QGridLayout(frame4);
    lstAuto = new QListWidget(frame4);
    lstAuto->setObjectName(QStringLiteral("lstAuto"));
    // Lets eventFilter see the list's key presses before the list does, for the Delete key.
    lstAuto->installEventFilter(this);
    listLayout->addWidget(lstAuto, 0, 0, 1, 8);
    auto* label1 = new QLabel(QStringLiteral("Files Selected for auto display:"), frame4);
    label1->setStyleSheet(QStringLiteral("color: #0000c0;"));
    lblFiles = new QLabel(QStringLiteral("0"), frame4);
    lblFiles->setObjectName(QStringLiteral("lblFiles"));
    lblFiles->setStyleSheet(QStringLiteral("color: #800000;"));
    Image1 = new QPushButton(QStringLiteral("Zelto Reminder"), frame4);
    Image1->setToolTip(QStringLiteral(" Run Zelto Reminder "));
    Image1->setFlat(true);
    Image1->setCursor(Qt::PointingHandCursor);
    cmdRemoveAll = new QPushButton(QStringLiteral("Remove All"), frame4);
    cmdRemove = new QPushButton(QStringLiteral("<<<"), frame4);
    cmdRemove->setToolTip(QStringLiteral(" Remove the selected file from the list "));
    cmdRandom = new QPushButton(QStringLiteral("Random"), frame4);
    cmdSetWallpaper = new QPushButton(QStringLiteral("Set As &WallPaper"), frame4);
    cmdSetWallpaper->setObjectName(QStringLiteral("cmdSetWallpaper"));
    listLayout->addWidget(label1, 1, 0);
    listLayout->addWidget(lblFiles, 1, 1);
    listLayout->addWidget(Image1, 1, 2);
    listLayout->setColumnStretch(3, 1);
    listLayout->addWidget(cmdRemoveAll, 1, 4);
    listLayout->addWidget(cmdRemove, 1, 5);
    listLayout->addWidget(cmdRandom, 1, 6);
    listLayout->addWidget(cmdSetWallpaper, 1, 7);
    outer->addWidget(frame4, 2);

    QMenu* setup = menuBar()->addMenu(QStringLiteral("&Setup"));
    setup->menuAction()->setObjectName(QStringLiteral("mnuSetup"));
    // A menu bar title with no entries shows nothing; the entry opens the rotation settings.
    setup->addAction(QStringLiteral("&Automatic wallpaper change..."), this, &frmWallpaper::mnuSetup_Click);

    // Connected after the box was filled, so filling it does not run this. Choosing a root both
    // re-roots the tree and lists the pictures lying directly in that root, before a folder is
    // chosen in the tree.
    connect(Drive1, &QComboBox::currentTextChanged, this, [this](const QString& root) {
        if (!QFileInfo(root).isDir())
            return; // an unready volume leaves the folder list as it was
        Dir1->setRootIndex(m_folders->index(root));
        showFolder(root);
    });
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { showFolder(m_folders->filePath(index)); });
    connect(File1, &QListWidget::itemClicked, this, [this] { File1_Click(); });
    // Both signals are needed: moving with the keyboard changes the row without a click, and
    // clicking the row that is already current changes no row. A click on another row runs the
    // handler twice, which picks the same file again.
    connect(File1, &QListWidget::currentRowChanged, this, [this] { File1_Click(); });
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { cmdAdd_Click(); });
    connect(File1, &QListWidget::itemActivated, this, [this] { cmdAdd_Click(); });
    connect(cmdAll, &QPushButton::clicked, this, &frmWallpaper::cmdAll_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmWallpaper::cmdAdd_Click);
    connect(picImage, &common::PictureBox::clicked, this, &frmWallpaper::picImage_Click);
    connect(cmdCurrent, &QPushButton::clicked, this, &frmWallpaper::cmdCurrent_Click);
    // Serves keyboard moves. Row -1 and the row m_list already has selected are passed over, so a
    // change that brings nothing new does not rebuild the list.
    connect(lstAuto, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != m_list.selected())
            lstAuto_Click(row);
    });
    // The row clicked, not the one current before: a click on a row the list had not made current yet must never
    // leave the previous picture chosen.
    connect(lstAuto, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lstAuto_Click(lstAuto->row(item)); });
    connect(cmdRemoveAll, &QPushButton::clicked, this, &frmWallpaper::cmdRemoveAll_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmWallpaper::cmdRemove_Click);
    connect(cmdRandom, &QPushButton::clicked, this, &frmWallpaper::cmdRandom_Click);
    connect(cmdSetWallpaper, &QPushButton::clicked, this, &frmWallpaper::cmdSetWallpaper_Click);
    connect(Image1, &QPushButton::clicked, this, [] { common::startMainProgram(); });
    Image1->setVisible(common::mainProgramFound());

    // Larger than the old design size: today's fonts and folder names need the room.
    resize(platform::twipsToPixels(QSize(12000, 9000)));
    showFolder(QDir::homePath());
}

void frmWallpaper::LoadWallpaperList()
{
    m_list = WallpaperList::fromFile(m_listFile);
    refreshList();
    // Selecting the first entry also picks it and opens its folder in the pickers, so the window
    // starts with a picture whenever the list has one.
    if (m_list.count() > 0)
        lstAuto_Click(0);
    // The stored value may be relative to the home folder, so it is resolved against the folder of
    // the settings file before it is shown or tested.
    const QString current =
        platform::homeFilePath(platform::IniFile(m_iniPath).readString(u"Settings", u"WallpaperCurrent", u""),
                               QFileInfo(m_iniPath).absolutePath());
    cmdCurrent->setText(current);
    // The current wallpaper takes over the preview from the first entry, but the list row does not
    // move: with entries a and b and b as the wallpaper, row a stays selected while b is previewed
    // and chosen.
    if (QFileInfo(current).isFile())
        pick(current);
}

bool frmWallpaper::SaveWallpaperList()
{
    // entriesToWrite is used rather than the visible entries, so pictures that were absent at
    // loading are not lost from the file.
    if (saveWallpaperFile(m_listFile, m_list.entriesToWrite()))
        return true;
    return false;
}

void frmWallpaper::refreshList()
{
    // Clearing and refilling change the widget's current row several times. Without the blocker
    // each change could reach lstAuto_Click, which calls this method again and would move the
    // selection in m_list halfway through.
    const QSignalBlocker blocker(lstAuto);
    lstAuto->clear();
    lstAuto->addItems(m_list.entries());
    // The row comes from m_list, not from the widget; -1 leaves no row current.
    lstAuto->setCurrentRow(static_cast<int>(m_list.selected()));
    lblFiles->setText(QString::number(m_list.count()));
}

void frmWallpaper::ShowPreview(const QString& file)
{
    // The box goes back to its full size before each load, so the picture is fitted to the whole
    // preview area and not to the size left by the one before.
    const QSize box = platform::twipsToPixels(QSize(kPreviewTwips, kPreviewTwips - 40), screen());
    picImage->resize(box);
    // A missing file empties the preview, whereas a file that exists but yields no picture falls
    // through to the restore below.
    if (!QFileInfo(file).isFile() || file.contains(u'*')) {
        picImage->clear();
        return;
    }
    // Size and image are kept before loading, because loading works on the preview box itself and
    // may already have changed it when it fails.
    const QSize before = picImage->size();
    const QImage previous = picImage->image();
    if (common::LoadPictureScaled(*picImage, file).isEmpty() && !previous.isNull()) {
        // A file that is no picture leaves the preview as it was.
        picImage->setImage(previous);
        picImage->resize(before);
    }
    SizePic();
    picImage->show();
}

void frmWallpaper::SizePic()
{
    // Centred in the preview area.
    const QWidget* area = picImage->parentWidget();
    // Half the spare room goes on each side: a picture 150 wide in an area 200 wide starts at (200
    // - 150) / 2 = 25.
    picImage->move((area->width() - picImage->width()) / 2, (area->height() - picImage->height()) / 2);
}

void frmWallpaper::pick(const QString& file)
{
    // The path is recorded whether or not a preview can be shown, so a later attempt to set it
    // reports a missing or unreadable file itself.
    m_selectedFile = file;
    ShowPreview(file);
}

QString frmWallpaper::currentFolder() const
{
    return m_folder;
}

void frmWallpaper::showFolder(const QString& folder)
{
    m_folder = folder;
    // Clearing the list must not count as choosing a file: with signals blocked, File1_Click does
    // not run, and the chosen picture stays while folders are browsed.
    const QSignalBlocker blocker(File1);
    File1->clear();
    QDir dir(folder);
    dir.setNameFilters(pictureFilters());
    dir.setFilter(QDir::Files | QDir::Readable);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    File1->addItems(dir.entryList());
}

void frmWallpaper::showPickersFor(const QString& entry)
{
    const qsizetype slash = entry.lastIndexOf(u'/');
    if (slash < 0)
        return;
    // For /pics/a.jpg the last slash is at 5 and the folder is /pics. For /a.jpg it is at 0, where
    // left(0) would give an empty name, so the root is named outright.
    const QString folder = slash == 0 ? QStringLiteral("/") : entry.left(slash);
    const QModelIndex index = m_folders->index(folder);
    if (index.isValid()) {
        // Keeps the tree's move from listing the folder through currentChanged. The call after
        // this block lists it once, also when the model has no index for the folder.
        const QSignalBlocker blocker(Dir1->selectionModel());
        Dir1->setCurrentIndex(index);
        Dir1->scrollTo(index);
    }
    showFolder(folder);
}

void frmWallpaper::File1_Click()
{
    const QListWidgetItem* item = File1->currentItem();
    if (!item)
        return;
    // The file list holds bare names, so they mean something only together with m_folder, which
    // showFolder sets along with them.
    pick(QDir(m_folder).filePath(item->text()));
}

void frmWallpaper::cmdAdd_Click()
{
    const QListWidgetItem* item = File1->currentItem();
    if (!item)
        return;
    const QString path = QDir(m_folder).filePath(item->text());
    // Checked before adding, because a path that breaks the quoting would only do its harm when
    // the file is written and read back.
    if (!fitsWallpaperFile(path)) {
        dialogs::message(path + QStringLiteral("\nThis file name holds a double quote or a line break, which the "
                                               "list of pictures cannot keep. Please rename the file first."),
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return;
    }
    // add refuses a path already in the list; nothing has changed then, so the redraw is skipped.
    if (m_list.add(path))
        refreshList();
}

void frmWallpaper::cmdAll_Click()
{
    if (dialogs::message(QStringLiteral("Add all files to the List?"),
                         dialogs::Buttons::YesNo | dialogs::Icon::Question) != dialogs::Answer::Yes)
        return;
    for (int row = 0; row < File1->count(); ++row) {
        const QString path = QDir(m_folder).filePath(File1->item(row)->text());
        // Unlike cmdAdd_Click, this passes over unsuitable names without a message, so one of them
        // does not hold up the rest. Duplicates are dropped by add, so adding the same folder
        // twice changes nothing.
        if (fitsWallpaperFile(path))
            m_list.add(path);
    }
    refreshList();
}

void frmWallpaper::cmdRemove_Click()
{
    if (!m_list.removeSelected())
        return;
    refreshList();
    // The entry that moved into the gap is picked too, so repeated removals walk down the list
    // with the preview following. When the list becomes empty, the preview and the chosen picture
    // stay as they were.
    if (m_list.selected() >= 0)
        lstAuto_Click(static_cast<int>(m_list.selected()));
}

void frmWallpaper::cmdRemoveAll_Click()
{
    if (dialogs::message(QStringLiteral("Remove all files from the List?"),
                         dialogs::Buttons::YesNo | dialogs::Icon::Question) != dialogs::Answer::Yes)
        return;
    // This empties the list in memory, absent pictures included; the file keeps its lines until
    // the list is next saved, as on closing.
    m_list.clear();
    refreshList();
}

void frmWallpaper::cmdRandom_Click()
{
    // The draw may have been replaced through setDraw; selectRandom clamps its result, so the row
    // used below lies within the list.
    if (!m_list.selectRandom(m_draw))
        return;
    lstAuto_Click(static_cast<int>(m_list.selected()));
}

void frmWallpaper::lstAuto_Click(int row)
{
    // The selection goes into m_list before refreshList, which reads it back to set the current
    // row. refreshList also deletes the widget's items, so callers pass a row number and the path
    // is kept as a copy. A row outside the list clears the selection and ends here.
    m_list.select(row);
    const QString entry = m_list.selectedEntry();
    if (entry.isEmpty())
        return;
    refreshList();
    pick(entry);
    showPickersFor(entry);
}

void frmWallpaper::cmdCurrent_Click()
{
    const QString current = cmdCurrent->text();
    if (!QFileInfo(current).isFile())
        return;
    // The current wallpaper joins the rotation list if it was not in it, and is then written to
    // the file with the others when the window closes.
    m_list.selectOrAppend(current);
    refreshList();
    pick(current);
}

void frmWallpaper::cmdSetWallpaper_Click()
{
    if (m_selectedFile.isEmpty())
        return;
    const SetOutcome outcome = setAsWallpaper(m_selectedFile, m_programFolder, m_iniPath);
    if (outcome == SetOutcome::Set) {
        // The text follows success only, so it agrees with the WallpaperCurrent setting that
        // setAsWallpaper has just tried to write.
        cmdCurrent->setText(m_selectedFile);
        return;
    }
    // Why, where it can be told: an unknown desktop says which one and how to give its command.
    QString why;
    switch (outcome) {
    case SetOutcome::Missing:
        why = QStringLiteral("The picture %1 is not there.").arg(QDir::toNativeSeparators(m_selectedFile));
        break;
    case SetOutcome::Unreadable:
        why = QStringLiteral("The picture could not be read.");
        break;
    case SetOutcome::NotWritten:
        why = QStringLiteral("WallChang.bmp could not be written in the program folder.");
        break;
    case SetOutcome::Refused:
        // The note about the desktop is preferred; the general sentence fills in when there is
        // none.
        why = common::WallpaperDesktopNote(m_iniPath);
        if (why.isEmpty())
            why = QStringLiteral("The desktop did not take the picture.");
        break;
    // Already returned above; listed so that the switch names every outcome.
    case SetOutcome::Set:
        break;
    }
    dialogs::message(QStringLiteral("Error changing wallpaper") + QStringLiteral("\r\n\r\n") + why,
                     dialogs::Buttons::OK);
}

void frmWallpaper::picImage_Click()
{
    if (m_selectedFile.isEmpty())
        return;
    // Created on the first click and reused afterwards, so a second picture replaces the first in
    // the same window. The QPointer turns null if the window is destroyed, and a new one is then
    // made.
    if (!m_larger)
        m_larger = new frmLargerPicture(this);
    m_larger->setWindowTitle(m_selectedFile);
    m_larger->ShowPicture(m_selectedFile);
    m_larger->show();
    m_larger->raise();
}

void frmWallpaper::mnuSetup_Click()
{
    frmWallpaperSetup setup(m_iniPath, this);
    setup.exec();
}

void frmWallpaper::closeEvent(QCloseEvent* event)
{
    // Saving is tried first and the question is asked only if it fails. Any answer but Yes keeps
    // the window open, with the list still in memory for another try.
    if (!SaveWallpaperList() &&
        dialogs::message(QStringLiteral("The list of pictures could not be saved to ") + m_listFile +
                             QStringLiteral(".\nClose without saving it?"),
                         dialogs::Buttons::YesNo | dialogs::Icon::Exclamation) != dialogs::Answer::Yes) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool frmWallpaper::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast, which is valid only for key events. Returning true
    // consumes the Delete key; other events go on to the base class.
    if (watched == lstAuto && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        cmdRemove_Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace wallpaper
