#pragma once

#include "exchange/DiaryExchange.h"
#include "exchange/LeftOut.h"
#include "exchange/TransferCategories.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;

namespace common {
class BusyProgress;
}

namespace exchange {

class PreviewList;

// What the transfer window needs of the program around it. Every member may be left empty.
struct TransferHost
{
    // The main window: the transfer window is placed over it.
    QWidget* mainWindow = nullptr;
    // The main window's busy indicator, shown while a preview fills.
    common::BusyProgress* busy = nullptr;
    // The program folder, where the exchange files lie; empty: the app home.
    QString programFolder{};
    // Plays an alert sound; default common::PlayAlertSound.
    std::function<void(int number)> playAlertSound{};
    // Shows a help text with its caption; default the information window, with the reminder timer paused.
    std::function<void(const QString& caption, const QString& text)> showInformation{};
    // Opens the mail form with a subject, a text and the files to send; default the program's mail-out window.
    std::function<void(const QString& subject, const QString& text, const QStringList& files)> mailForm{};
};

// The transfer window "IMPORT DATA": moves appointments, the events of one subject and the record books in and
// out through exchange files of the program folder. The user picks a category and a direction, unchecks the
// preview rows not wanted and presses the run button.
class frmImportEvents : public QDialog
{
    Q_OBJECT

public:
    // What one category does in each direction. A preview returns false when it ended early (a missing file),
    // so the list is left as it is; a transfer returns an error text, empty when it went well.
    struct Routines
    {
        std::function<bool()> previewExport{};
        std::function<bool()> previewImport{};
        std::function<QString()> runExport{};
        std::function<QString()> runImport{};
    };

    explicit frmImportEvents(TransferHost host = {}, QWidget* parent = nullptr);
    ~frmImportEvents() override;

    // Public operations of the window.
    void ImportData();
    void DisplayOptions();
    void ExportData();
    void GetSubjects(bool importOnly);
    void FillDataList();
    // The field names of the Contacts table for the category "Contacts" (exactly); none for any other.
    [[nodiscard]] QStringList GetFieldNames(const QString& category) const;
    // Sets every check mark of the preview.
    void SetAllChecks(bool value);
    // A cell of the preview: row from 1, column 1 the second column.
    [[nodiscard]] QString GetSubItem(qsizetype row, qsizetype column) const;

    // Opens the window ready for the desktop store's contacts import, as the periodic reminder does.
    void selectOutlookImport();

    // The file's code page has no place for some letters: before a file is written the user hears which records
    // lose them, and may stop. `records` names them ("contacts"). True: write the file.
    [[nodiscard]] bool writeDespiteLoss(const QStringList& lossy, const QString& records);
    // A record file does not carry everything: before it is written the user hears, in one question, the fields
    // with values it has no place for ("Classification of 3 movies is not part of this file."), the records whose
    // texts are longer than its fields, which it would carry cut, and those whose texts begin or end with blanks,
    // which it loses; and may stop. `one` and `many` name the records. True: write the file.
    [[nodiscard]] bool writeDespiteShortfall(const QStringList& cut, const LeftOutList& leftOut, const QString& one,
                                             const QString& many);

    // Unticks the listed rows that would come in as damaged copies: a name that arrived as nothing but question
    // marks, or the book's own record whose lost letters arrived as "?". `keys` holds each row's texts that make
    // it a record, its name first (none for a row that cannot come in). Returns what the user reads about them,
    // empty when there are none; `one` and `many` name the records.
    [[nodiscard]] QString untickDamaged(const QList<QStringList>& keys, const LostLetters& book, const QString& one,
                                        const QString& many);

    // After an export: the count written, and where it went ("41 contacts were written to …/CONTACTS.TXT.").
    void tellWritten(qsizetype count, const QString& one, const QString& many, const QStringList& places);
    // Where the import looked for a missing exchange file, and what the user does about it.
    [[nodiscard]] QString missingFileText(const QString& name) const;

    // The routines of a category; the record books add theirs here.
    void setRoutines(const QString& category, Routines routines) { m_routines[category] = std::move(routines); }

    [[nodiscard]] QString category() const;
    [[nodiscard]] Direction direction() const;
    [[nodiscard]] bool importFileCorrupt() const { return m_importFileCorrupt; }
    void setImportFileCorrupt(bool corrupt) { m_importFileCorrupt = corrupt; }
    [[nodiscard]] QString programFolder() const { return m_folder; }
    [[nodiscard]] common::BusyProgress* busy() const { return m_host.busy; }

    // The controls, for the category routines and the tests.
    QLabel* Label3 = nullptr;
    QComboBox* cboCategory = nullptr;
    QGroupBox* SSFrame1 = nullptr;
    std::array<QRadioButton*, 2> optPort{};
    QCheckBox* chkGridLines = nullptr;
    QToolButton* cmdEmail = nullptr;
    QToolButton* cmdImport = nullptr;
    QToolButton* cmdInfo = nullptr;
    QToolButton* cmdOutlook = nullptr;
    QLabel* lblSubjects = nullptr;
    QComboBox* cboSubjects = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblRecords = nullptr;
    QCheckBox* chkRecords = nullptr;
    QLabel* lblUncheck = nullptr;
    QLabel* lblInfo = nullptr;
    PreviewList* lvExport = nullptr;

    // Event handlers, public so the tests can drive them as a click would.
    void cboCategory_Click();
    void cboSubjects_Click();
    void optPort_Click();
    void cmdImport_Click();
    void cmdInfo_Click();
    void cmdEmail_Click();
    void cmdOutlook_Click();
    void lvExport_Click();
    void lvExport_ItemClick(qsizetype row);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void loadWindow();
    // The run button on while the list holds rows that may go.
    void allowRunOnListedRows();
    void setBusyInputs(bool busy);
    void showFailure(const QString& what, const QString& error);
    [[nodiscard]] QString emailClient() const;
    void installDiaryRoutines();

    // Appointments and events.
    bool previewDiaryExport(DiaryKind kind);
    bool previewDiaryImport(DiaryKind kind);
    QString exportDiary(DiaryKind kind);
    QString importDiary(DiaryKind kind);
    void addDiaryColumns(DiaryKind kind);
    // The chosen subject is one that only a received file names, not one of the home's.
    [[nodiscard]] bool subjectIsNew() const;
    // Asks to make the chosen new subject and makes it; false when the user declines or it cannot be made.
    [[nodiscard]] bool makeNewSubject();
    // The file of the kind: APPOINTS.TXT, or the chosen subject's; empty with the reason in `problem`.
    [[nodiscard]] QString diaryFileName(DiaryKind kind, QString* problem) const;

    TransferHost m_host;
    QString m_folder;
    bool m_importFileCorrupt = false;
    bool m_running = false;
    QMap<QString, Routines> m_routines;
    // The rows behind the preview: the export's values as stored, or the import file's records.
    QList<QStringList> m_exportRows;
    QList<DiaryRecord> m_importRecords;
    // The home's event subjects, as the subjects list last read them.
    QStringList m_homeSubjects;
};

// A category's routine as the window calls it: a named function over the window and the category's state, which
// lives as long as the routine.
template <typename State, typename R>
std::function<R()> routine(frmImportEvents& w, const std::shared_ptr<State>& state,
                           R (*named)(frmImportEvents&, State&))
{
    return [&w, state, named] { return named(w, *state); };
}

// Shows the transfer window modally over the main window; `outlookImport` opens it on the desktop store's
// contacts, ready to import.
void showTransferWindow(TransferHost host, bool outlookImport = false);

// Registers the transfer window with the record forms under common::kTransferWindow, over the opener's window and
// with its busy indicator.
void registerTransferWindow();

} // namespace exchange
