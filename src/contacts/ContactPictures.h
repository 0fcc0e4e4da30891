#pragma once

#include "common/PictureSetPanel.h"

#include <QObject>
#include <QSizeF>
#include <functional>

class QLabel;
class QWidget;

namespace common {
class FieldBinder;
class PictureBox;
} // namespace common

// The contact's main picture (picImage over FILENAME) and its picture sets on the Pictures page, through the
// record books' picture-set panel over ContactData.
//
//   buildPictureSlots(*picturesPanel, add);        // while the pages are built
//   ContactPictures pictures(form, binder);         // after: finds the slots, adds the window's picture controls
//   pictures.showContact(id);                       // on every move of the contact navigator
namespace contacts {

class frmContacts;

// Puts the six slots of a set into the Pictures page's panel: imgOther(n), the hidden lblOtherPicture(n),
// txtCaption(n) (200 typed characters at most) and txtPicNum(n); `add` registers each with the window.
void buildPictureSlots(QWidget& panel, const std::function<void(QWidget*)>& add);

class ContactPictures : public QObject
{
    Q_OBJECT

public:
    ContactPictures(frmContacts& form, common::FieldBinder& binder);

    // The contact's sets (its first shown) and its main picture; 0 for none.
    void showContact(qint64 id);
    // Paints the main picture named by lblPictureFile, fitted above the view buttons and centred there.
    void ShowPic();
    // The main picture's picker; the chosen path goes in with the contact's next save.
    void GetFilePath();
    // Paints the slots of the set shown; before the sets are read there is none to paint.
    void LoadOtherPics()
    {
        if (m_setsRead)
            m_sets->LoadOtherPics();
    }
    // New on the Pictures page: a set for the shown contact (none while its ID is 0); false when none was added.
    bool addSet();
    // Save on the Pictures page after a sort number was typed: the sets re-sorted and shown again, the contact
    // left unsaved. False when Save goes on as usual.
    bool saveResorted(bool pageShown) { return m_setsRead && m_sets->saveResorted(pageShown); }
    // Sets never read hold nothing typed.
    dao::Status saveShownSet() { return m_setsRead ? m_sets->saveShownSet() : dao::Status{}; }
    // Places the captions and sort numbers where the layout put them, then paints the main picture and the slots.
    void layOut();
    // The set navigator and gallery button follow the Pictures page.
    void setPageShown(bool shown);
    // Without contacts the main picture gives way to "PLEASE NOTE:".
    void allowInput(bool on);
    void setBackground(const QColor& colour) { m_sets->setBackground(colour); }

    // The panel, its sets read for the contact shown.
    [[nodiscard]] books::PictureSetPanel& sets() { return readSets(); }
    // The size (twips) the main picture was painted at last.
    [[nodiscard]] QSizeF mainPictureSize() const { return m_mainSize; }
    [[nodiscard]] bool showsDefaultPicture() const { return m_defaultShown; }

private:
    [[nodiscard]] QString fullName() const;
    books::PictureSetPanel& readSets();

    frmContacts& m_form;
    books::PictureSetPanel* m_sets = nullptr; // a child of the window, like its controls
    common::PictureBox* m_picture = nullptr;
    QLabel* m_path = nullptr;
    QLabel* m_info1 = nullptr;
    QLabel* m_info2 = nullptr;
    QLabel* m_note = nullptr;
    QSizeF m_mainSize;
    bool m_defaultShown = false;
    bool m_setsRead = false;  // the panel has read a contact's sets
    qint64 m_setsContact = 0; // the contact the sets are for
};

} // namespace contacts
