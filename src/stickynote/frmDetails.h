#pragma once

#include "stickynote/NoteContext.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QTextEdit;
class QToolButton;

namespace stickynote {

class frmSticky;
class frmPrintNote;

// The contact card under the note: the matching names on the left, the chosen contact's business card on the
// right with its picture in the top right corner.
class frmDetails : public QWidget
{
    Q_OBJECT

public:
    frmDetails(NoteContext context, frmSticky& note, QWidget* parent = nullptr);
    ~frmDetails() override;

    // Lists the contacts whose sort name holds the text and shows the first one's card.
    void ListContacts(const QString& text);
    // Composes the card of the name selected in the list.
    void GetDetails();
    void setNoteColour(const QColor& colour);
    void focusList();
    // Shows the picture on the card, its longer side at most 900 twips.
    void ShowCardPicture(const QString& path);

    void cmdSave_Click();
    void cmdLoad_Click();
    void cmdPrint_Click();
    void picImage_Click();

    [[nodiscard]] const QString& cardPicture() const { return m_cardPicture; }
    [[nodiscard]] bool showsPicture() const;
    [[nodiscard]] const QImage& fullPicture() const { return m_fullPicture; }
    [[nodiscard]] QSize pictureBoxTwips() const;
    [[nodiscard]] frmPrintNote* printWindow() const { return m_print; }

    QListWidget* lstSearch = nullptr;
    QTextEdit* rtbDetails = nullptr;
    QLabel* picImage = nullptr;
    QLineEdit* txtSearch = nullptr;
    QToolButton* cmdSave = nullptr;
    QToolButton* cmdLoad = nullptr;
    QToolButton* cmdPrint = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The search of the card's own box: as ListContacts, the card left as it was when nothing matches.
    void FindContacts(const QString& text);
    void hidePicture();
    void placePicture();

    NoteContext m_context;
    frmSticky& m_note;
    QString m_database;
    QString m_contactPicture;    // the looked-up contact's picture, which a click enlarges
    QString m_cardPicture;       // the picture the card shows, saved with it
    QString m_cardPictureStored; // the name it was read from, stored again while it is unchanged
    QImage m_fullPicture;
    QSize m_pictureTwips;
    QPointer<frmPrintNote> m_print;
    QPointer<QWidget> m_enlarged;
};

} // namespace stickynote
