#pragma once

#include "common/BlankNewRow.h"
#include "common/DataControl.h"
#include "common/FieldBinder.h"
#include "common/RecordForms.h"
#include "diary/series/SeriesWriter.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <QRect>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextDocument;
class QTextEdit;

namespace common {
class ClickableLabel;
class PictureBox;
} // namespace common

namespace diary {

// What the editor uses of the window that opens it; set once by the main window, replaced by tests.
struct DiaryHost
{
    const QWidget* mainWindow = nullptr;        // the editor is laid over it
    std::array<QPixmap, 3> sectionPictures{};   // the pictures of the appointments, bills and events buttons
    std::function<QDateTime()> now{};           // default the system clock
    std::function<void()> createAppointsFile{}; // rewrites POPAPPS.TXT when the editor closes
    QString programFolder{};                    // default the app home
    // The month picker for the date box of `code` ("R1" to "R4") opened on `text`: the picked date, or none
    // when it was cancelled. Default the drop-down date picker.
    std::function<std::optional<QDate>(const QString& code, const QString& text)> pickDate{};
    // Shows a help file of the program folder; default the information window.
    std::function<void(const QString& path)> showInfo{};
    // Shows the editor modally and returns when it has closed; default exec().
    std::function<void(QDialog& editor)> showModal{};
    // Prints a document as one job; default the system's printer.
    std::function<void(const QTextDocument& document)> printDocument{};
    // What the record forms the editor opens (the contact) may ask of the main window: its timers above all.
    std::function<common::RecordFormContext()> recordFormContext{};
};

// The editor's host; the main window fills it.
DiaryHost& diaryHost();

// The diary editor: one appointment (EditMode "A", table APPOINTMENTS), bill ("B", BILLS) or event ("E", EVENTS).
// Loading it (constructing) sets it up for the mode in the program's EditMode; the openers then point its
// navigator dtaData at the rows of their list, move to a row or add one, and show it modally. Closing it saves
// the shown row and rewrites the pop-up feed.
class frmRecord : public QDialog
{
    Q_OBJECT

public:
    explicit frmRecord(QWidget* parent = nullptr);
    ~frmRecord() override;

    [[nodiscard]] const QString& mode() const { return m_mode; }
    // The table of the mode; empty for an unknown mode.
    [[nodiscard]] QString tableName() const;

    // ---- Public operations ----
    // An empty source ID appends a blank row dated today; otherwise, after the user agrees, a copy of that row
    // dated today. Then AllowInput.
    void AddNewRecord(const QString& sourceId);
    // Shows or hides the schedule panel with the period boxes.
    void SetScheduler(bool show);
    // Input controls follow whether the navigator holds rows.
    void AllowInput();
    // Each date box that holds a date is written again in DateDisplay.
    void FormatDates();
    // The series of a repeating appointment or bill, from the window's boxes. Each replaces the open rows of the
    // series after the shown row (and after today) and writes the missing occurrences: CreateFutureDates for a
    // period of days or months, CreateMonthDates for the n-th weekday of each month. DeleteFutureDates only
    // removes those rows; false when it failed (it says so) or the shown row is gone.
    void CreateFutureDates();
    bool DeleteFutureDates();
    void CreateMonthDates();

    // ---- Handlers ----
    void cmdNew_Click();
    // Event extras: the card boxes follow chkCard, the address box follows chkEmail, the Birthday subject closes
    // Date To, and a double click on the address takes the contact's first e-mail address.
    void ShowCardOptions();
    void ShowEmailOptions();
    void cboSubject_Click();
    // The Auto Email and Card rows of a birthday event, shown while the subject is Birthday, hidden otherwise.
    void showBirthdayRows();
    void GetContactEmail();
    // The event's picture (lblFilename) fitted into the picture limits at the window's top right; a default
    // picture when the file is missing.
    void ShowPic();
    // The picture picker on the event's picture, then ShowPic.
    void GetFilePath();
    void cmdContact_Click();
    // The full text's panel opens and closes on the Full button and the panel's close box.
    void cmdFullDetails_Click();
    // Prints the selected part of the full text, or all of it, after the user agrees.
    void cmdPrint_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdReplicate_Click();
    void cmdSchedule_Click();
    void cmdCalc_Click();
    void cmdWebsite_Click();
    void cmdInfo_Click();
    void dateBox_Click(QLineEdit* box);
    void cboTime_DblClick();
    void chkDelete_MouseUp();
    void txtSearch_Change();
    void txtDate_LostFocus();
    // The schedule panel.
    void optPeriod_MouseUp();
    void optPeriod_Click(int index);
    void cboDays_Change();
    void cboDays_Click();
    void cmdApply_Click();
    void cmdCancel_Click();
    // The record display after every move.
    void dtaData_Reposition();
    // The layout pass.
    void Form_Resize();

    // ---- Controls ----
    common::DataControl dtaData;
    QWidget* dtaDataBar = nullptr; // the navigator's bar: first, previous, caption, next, last
    QLineEdit* txtDate = nullptr;
    QLabel* lblDay = nullptr;
    QPushButton* cmdCalc = nullptr;
    QComboBox* cboTime = nullptr;
    QPlainTextEdit* txtAppointment = nullptr;
    QPlainTextEdit* txtBill = nullptr;
    QPlainTextEdit* txtEvent = nullptr;
    QLineEdit* txtAmount = nullptr;
    QLineEdit* txtWebsite = nullptr;
    QPushButton* cmdWebsite = nullptr;
    QLineEdit* txtPaymentDate = nullptr;
    QLineEdit* txtBillingDate = nullptr;
    QLineEdit* txtPeriodMonth = nullptr;
    QLineEdit* txtPeriodDays = nullptr;
    QLineEdit* txtDateTo = nullptr;
    QComboBox* cboSubject = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtSearch = nullptr;
    QCheckBox* chkMet = nullptr;
    QCheckBox* chkPaid = nullptr;
    QCheckBox* chkFixedAmount = nullptr;
    QCheckBox* chkDelete = nullptr;
    QCheckBox* chkRecurring = nullptr;
    QCheckBox* chkEmail = nullptr;
    QCheckBox* chkCard = nullptr;
    QCheckBox* chkCardBuy = nullptr;
    QCheckBox* chkCardSent = nullptr;
    QLabel* lblAmount = nullptr;
    QLabel* lblPaid = nullptr;
    QLabel* lblFixedAmount = nullptr;
    QLabel* lblWebsite = nullptr;
    QLabel* lblPaymentDate = nullptr;
    QLabel* lblBillingDate = nullptr;
    QLabel* lblDateTo = nullptr;
    QLabel* lblRecurring = nullptr;
    QLabel* lblPeriodMonth = nullptr;
    QLabel* lblPeriodDays = nullptr;
    QLabel* lblEmail1 = nullptr;
    QLabel* lblEmail2 = nullptr;
    QLabel* lblCard = nullptr;
    QLabel* lblCardBuy = nullptr;
    QLabel* lblCardSent = nullptr;
    QLabel* lblSearch = nullptr;
    QLabel* lblID1 = nullptr;
    QLabel* lblID2 = nullptr;
    QLabel* lblDays = nullptr;
    std::array<QLabel*, 15> Label1{}; // elements 0, 1, 2, 7, 9, 13 and 14 exist
    QLabel* lblContactID = nullptr;
    QLabel* lblEmailID = nullptr;
    QLabel* lblLastEmailDate = nullptr;
    QLabel* lblFilename = nullptr;
    QLabel* lblInitialDate = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdSchedule = nullptr;
    QPushButton* cmdInfo = nullptr;
    QPushButton* cmdReplicate = nullptr;
    QPushButton* cmdEmail = nullptr;
    QPushButton* cmdContact = nullptr;
    QPushButton* cmdFullDetails = nullptr;
    QPushButton* cmdPrint = nullptr;
    QFrame* panFullDetails = nullptr;
    QLabel* lblCategory = nullptr;
    QLabel* lblCopy = nullptr;
    common::ClickableLabel* picExit = nullptr;
    QTextEdit* rtbFullDetails = nullptr;
    QLabel* picEvent = nullptr;
    common::PictureBox* picImage = nullptr;
    QGroupBox* fraBill = nullptr;
    std::array<QRadioButton*, 5> optPeriod{};
    QComboBox* cboDay = nullptr;
    QComboBox* cboWeekDay = nullptr;
    QComboBox* cboDays = nullptr;
    QLabel* lblNextDate = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;

    [[nodiscard]] common::FieldBinder& binder() { return m_binder; }
    // The user changed the shown row since it was shown or saved: closing asks whether to save it.
    [[nodiscard]] bool hasUnsavedEdit() const { return edited(); }

    // ---- Geometry in twips, as the layout rules read and write it ----
    [[nodiscard]] QRect twips(const QWidget* control) const;
    // Moves or sizes the control's design rectangle; an empty value keeps that edge.
    void setTwips(const QWidget* control, std::optional<int> left, std::optional<int> top,
                  std::optional<int> width = {}, std::optional<int> height = {});
    void setTwips(QWidget* control, const QRect& rect);
    [[nodiscard]] int MaxPictureWidth() const { return m_maxPictureWidth; }
    [[nodiscard]] int MaxPictureHeight() const { return m_maxPictureHeight; }
    // The inner size in twips.
    [[nodiscard]] QSize clientTwips() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // Closing: saves the shown row, then rewrites the pop-up feed; runs once. When the row cannot be saved the
    // user is asked whether to close anyway; false when the window stays open.
    // Saves a repeating entry alone at a logout, its series as stored: its date and repeat rule, which would change
    // the series, are kept in the kept-at-stop note instead. False when the entry could not be saved.
    bool saveAloneAtStop();
    bool Form_Unload();
    void done(int result) override;

private:
    void buildControls();
    void buildNavigator();
    void buildSchedulePanel();
    void buildFullDetailsPanel();
    void Form_Load();
    void fillTimeList();
    void fillSubjectList();
    void bindMode();
    void showMode();
    void placeOnLoad();
    void placeModeOnLoad();
    void layoutEvents(int w, int h);
    void layoutCommandColumn(int w, int h);
    void applyGeometry(QWidget* control);
    void fitWeekdayOption();
    // How far the schedule panel's caption reaches below the top its rows were placed under, in pixels.
    [[nodiscard]] int frameCaptionRoom() const;
    // The smallest window of modes A and B in which the schedule panel stands apart from the rows.
    [[nodiscard]] QSize minimumClient() const;
    void writeRefused(const dao::Error& error);
    // Says why the row was not saved; during a close the close asks instead.
    void refuse(const QString& reason);
    // Writes the shown row and rebuilds its series; false when the row was not saved (the user was told).
    bool save();
    [[nodiscard]] QVariantList boundState() const;
    // The user changed a bound control since the row was shown or saved.
    [[nodiscard]] bool edited() const;
    void setDayFromDate();
    void moveTo(const std::function<bool()>& move);
    // The series of a repeating appointment or bill.
    void connectSchedulePanel();
    void connectEventExtras();
    [[nodiscard]] bool hasSeries() const;
    [[nodiscard]] series::Kind seriesKind() const;
    // The entry shown, as the note of a stop names it.
    [[nodiscard]] common::KeptRecord keptRecord() const;
    [[nodiscard]] QString seriesText() const;
    [[nodiscard]] bool storedRowHasRule() const;
    [[nodiscard]] QDate storedDate() const;
    // The series a save rebuilds with the row, by the rule the boxes hold: a period of days or months, else the
    // n-th weekday of each month; none without a rule or a date.
    [[nodiscard]] std::optional<series::SeriesRecord> seriesToSave() const;
    [[nodiscard]] series::SeriesRecord periodSeries() const;
    [[nodiscard]] series::SeriesRecord monthSeries() const;
    // Before a save of a repeating row: plans what the save does to the other rows of its series and, where it
    // replaces rows or overrides values of their own, or the row's text is another series', asks, naming what Yes
    // does. Yes keeps the plan for the save; No takes this entry alone out of its series (or keeps two series of
    // one text apart). False when the series could not be read: nothing is saved (the user was told).
    bool askAboutSeries();
    // This entry only: the row keeps no rule, and its series leaves its stored date out in the save's write.
    void leaveSeriesAlone(QDate stored);
    // A series save question: true for Yes, false for No, none for Cancel (Escape and the question's close answer
    // it), which marks the save cancelled.
    [[nodiscard]] std::optional<bool> askSeriesSave(const QString& question);
    [[nodiscard]] QString seriesNoun(bool plural) const;
    [[nodiscard]] QString seriesRows(const QList<series::SeriesRow>& rows) const;
    [[nodiscard]] QString seriesReplacement(const series::SeriesPlan& plan) const;
    // The last date of the series a save joins, as it stands and as the plan leaves it.
    [[nodiscard]] static std::pair<QDate, QDate> joinedEnds(const QList<series::SeriesRow>& joined,
                                                            const series::SeriesPlan& plan);
    [[nodiscard]] series::SeriesRecord seriesRecord() const;
    // Rebuilds the series of the saved row; a failure is reported and changes nothing.
    void writeSeries(const series::SeriesRecord& record);
    void rereadOn(qint64 id);
    // Before a recurring row is deleted: asks whether its series goes too and deletes it.
    enum class SeriesDelete {
        Cancelled,     // the user cancelled, or the series could not be deleted: the row stays
        RowOnly,       // delete the row (no series, or its series is gone already)
        ThisEntryOnly, // delete the row, and its series leaves its date out from now on
    };
    SeriesDelete deleteSeriesFirst();
    // The shown row leaves its series, which leaves out `date` from now on.
    dao::Status skipStoredOccurrence(dao::Database& db, QDate date) const;
    // In the transaction that deletes the shown row: a deleted occurrence stays deleted, its series leaves its date
    // out.
    dao::Status keepDeletedOut(dao::Database& db) const;

    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] QDate today() const { return now().date(); }
    [[nodiscard]] QString todayText() const;
    [[nodiscard]] std::optional<QDate> dateIn(const QLineEdit* box) const;

    QString m_mode;
    QPixmap m_backdrop; // the mode's picture behind the controls, stretched to the window
    common::FieldBinder m_binder{dtaData};
    // A new entry left as New made it is not kept.
    common::BlankNewRow m_blankNew{dtaData, m_binder};
    QVariantList m_shownState; // the bound controls as the last display or save left them
    QHash<const QWidget*, QRect> m_twips;
    int m_maxPictureWidth = 0;
    int m_maxPictureHeight = 0;
    QLabel* m_navigatorCaption = nullptr;
    bool m_unloaded = false;
    bool m_searching = false;
    bool m_closing = false;        // the save of a close is under way
    QString m_refusedOnClose;      // why that save was refused
    bool m_deleteReleased = false; // the last click on chkDelete came from the mouse
    double m_pictureDraw = 0;      // chooses the default picture; drawn again when the row changes
    QDate m_seriesMovedFrom;       // during a save that moves the whole series: the row's old date
    qint64 m_unsavedNewId = 0;     // the row New wrote, until it is first saved
    QDate m_leftSeriesOn;          // during a save that moves the row alone out of its series: its old date
    bool m_saveCancelled = false;  // the last save was cancelled at a series question: nothing was written
    std::optional<series::SeriesPlan> m_seriesPlan; // during a save: what it does to the rows of its series
};

// The 290 entries of the appointment time list: empty, "All Day", then every five minutes from 08:00 am round
// the clock to 07:55 am.
[[nodiscard]] QStringList appointmentTimes();

// What the Print button prints of a rich-text box: the selected part with its formatting, or the whole text.
[[nodiscard]] std::unique_ptr<QTextDocument> documentToPrint(const QTextEdit& box);

// "https://" before an address without a scheme; empty for anything that is not an http or https link.
[[nodiscard]] QString websiteLink(const QString& text);

} // namespace diary
