#pragma once

#include "common/BlankNewRow.h"
#include "common/DataControl.h"
#include "common/FieldBinder.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <QRect>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace diary {

// The messages window: the users of one data folder leave short messages for each other in MESSAGES. The
// opener loads it, then calls AddNewRecord or moves dtaMessageData to a message, and shows it modally.
class frmMessage : public QDialog
{
    Q_OBJECT

public:
    explicit frmMessage(QWidget* parent = nullptr);
    ~frmMessage() override;

    // Appends a message from the current user dated now (to the minute), stores it at once and shows it.
    void AddNewRecord();
    // The entry controls follow whether the navigator holds rows.
    void AllowInput();

    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdSend_Click();
    void cmdInfo_Click();
    void Form_Resize();

    // The clock of new messages; default the system clock.
    std::function<QDateTime()> now;

    common::DataControl dtaMessageData;
    // The message New wrote, noted for the next start's sweep while it stands as written: a killed program leaves
    // no empty message behind. Writing it keeps it; so does closing the window.
    common::BlankRowNote m_newMessage{dtaMessageData};

    QWidget* dtaMessageDataBar = nullptr;
    QLabel* dtaMessageDataCaption = nullptr;
    QLabel* imgMessage = nullptr;
    QLabel* lblTo = nullptr;
    QComboBox* cboName = nullptr;
    QLabel* lblFrom = nullptr;
    QComboBox* cboFrom = nullptr;
    QPlainTextEdit* txtMessage = nullptr;
    QLabel* lblDateCaption = nullptr; // "Date"
    QLabel* lblDate = nullptr;
    QLabel* lblDeleteAfter = nullptr; // "Delete after"
    QLabel* lblDays = nullptr;
    QLabel* lblDaysUnit = nullptr; // "days"
    QCheckBox* chkDelete = nullptr;
    QLabel* lblRead = nullptr; // "Read"
    QCheckBox* chkRead = nullptr;
    QPushButton* cmdInfo = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdSend = nullptr;

    // Geometry in twips, as the layout reads and writes it.
    [[nodiscard]] QRect twips(const QWidget* control) const { return m_twips.value(control); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void loadNames();
    void showDate();
    void setTwips(QWidget* control, const QRect& rect);
    void reportRefused(const dao::Error& error);

    common::FieldBinder m_binder;
    QHash<const QWidget*, QRect> m_twips;
    QHash<const QWidget*, int> m_shift; // twips a caption grew to the left
    QPixmap m_picture;
};

} // namespace diary
