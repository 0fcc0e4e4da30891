#pragma once

#include "common/BookLayout.h"
#include "common/DataControl.h"
#include "common/FieldBinder.h"
#include "common/PictureSetSave.h"
#include "common/RecordPage.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace common {
class PictureBox;
}

// The picture sets of a record book's record on its Pictures page: the sets' own navigator over the book's
// picture table, six or ten slots (as the table holds) of picture, path, caption and sort number bound to the shown
// set, the picker for a slot, the re-sort at Save, the slide show and the gallery. The controls are the window's own,
// found by their names (imgOther(n), lblOtherPicture(n), txtCaption(n), txtPicNum(n), the navigator bar, cmdSlideShow
// and cmdSortPic). The window hands a Host: what the panel needs of it.
//
//   PictureSetPanel sets(form.pictureSetHost(), {"Z", "GARDENDATA", "Garden Other Picture ", "dtaGardenData"});
//   sets.showRecord(id);             // on every move of the book's navigator
namespace books {

class PictureSetPanel : public QObject
{
    Q_OBJECT

public:
    struct Config
    {
        QString sectionCode;       // the book: "Z", "MV", ...
        QString table;             // its picture table
        QString slotKind;          // the picker's file kind of a slot, before the slot number
        QString navigator;         // the sets' navigator bar
        bool slotNeedsSet = false; // a slot click without a set does nothing (else it picks into nothing)
        // A picture picked for a record without a set makes the set first, so the pick is kept.
        bool pickMakesSet = false;
        bool pickWritesSet = false; // the set row is written as soon as a picture is picked
    };

    // What the panel needs of its window.
    struct Host
    {
        QWidget* window = nullptr;                            // owns the panel; parent of the picker and gallery
        std::function<QWidget*(const QString&)> control;      // a control by its name; nullptr for none
        std::function<TwipRect(const QString&)> place;        // where the layout puts a control (twips)
        std::function<void(const dao::Error&)> reportRefused; // tells the user a write was refused
        std::function<QColor()> background;                   // the window's background colour
    };

    PictureSetPanel(Host host, Config config);

    // What the panel asks the window: the record's name for the picker and the captions, its main picture.
    std::function<QString()> recordName;
    std::function<QString()> mainPicture;
    // The name in the slide show's and the gallery's captions, when it differs from recordName.
    std::function<QString()> showName;
    // When given, a slot clicked while the record has no set runs it first (to add one).
    std::function<void()> addFirstSet;

    // Reads the sets of record `id` (0: none) and shows the first; the re-sort mark is cleared.
    void showRecord(qint64 id);
    // Appends an empty set for the shown record and shows it; false without a record or when refused.
    bool addSet(const QString& userName = {}, const QList<std::pair<QString, QVariant>>& values = {});
    // New on a Pictures page: "Add More Pictures?", and on Yes the shown set is written and an empty one for
    // `userName` is added and shown last.
    void addMorePictures(const QString& userName);
    // Draws the slots of the set shown.
    void LoadOtherPics();
    // Draws `file` in slot `i`; a missing file empties `file` and the slot.
    void ShowOtherPicture(int i, QString& file);
    // Save on the Pictures page after a sort number was typed: stores the set, re-sorts the record's sets and reads
    // them again. False when the form saves as usual. A refused re-sort is reported; the numbers stay.
    bool saveResorted(bool pageShown);
    // Writes the set shown (a move away or closing does that too).
    dao::Status saveShownSet();

    void slideShow();
    void gallery();
    // The slot pictures of all sets for the record page at `scale` of their drawn size; the first set is shown
    // again afterwards.
    [[nodiscard]] QList<PageInputs::SetPicture> pagePictures(double scale);

    void setSlotsEnabled(bool enabled);
    void setBackground(const QColor& colour);

    [[nodiscard]] common::DataControl& navigator() { return m_sets; }
    // Binds further boxes of the window to the shown set's fields.
    [[nodiscard]] common::FieldBinder& binder() { return m_binder; }
    [[nodiscard]] int slotCount() const { return m_slots; }
    [[nodiscard]] bool hasSets() const { return !m_sets.isEmpty(); }
    [[nodiscard]] qint64 recordId() const { return m_recordId; }
    [[nodiscard]] const QString& sectionCode() const { return m_config.sectionCode; }
    [[nodiscard]] bool resortMarked() const { return m_resort.marked(); }
    // The size (twips) slot `i` was drawn in last.
    [[nodiscard]] QSizeF drawnSize(int i) const { return m_drawn.at(std::size_t(i)); }

private:
    void pickSlot(int i);
    // A caption or sort number typed while the record has no set: a set is made for it at once, holding what was
    // typed, as a picture picked makes one.
    void typedWithoutSet(QWidget* box);
    void makeSetForTyped();
    // The binder shows the set, its boxes' changes are not the user's.
    void showSet();
    [[nodiscard]] QString captionName() const;
    [[nodiscard]] QSizeF slotBox() const;
    template <typename T> [[nodiscard]] T* control(const QString& name) const
    {
        return qobject_cast<T*>(m_host.control(name));
    }

    Host m_host;
    Config m_config;
    common::DataControl m_sets;
    common::FieldBinder m_binder{m_sets};
    common::PictureSetSave m_resort;
    static constexpr std::size_t kMostSlots = 10;
    std::array<common::PictureBox*, kMostSlots> m_pictures{};
    std::array<QLabel*, kMostSlots> m_paths{};
    std::array<QPlainTextEdit*, kMostSlots> m_captions{};
    std::array<QLineEdit*, kMostSlots> m_numbers{};
    std::array<QSizeF, kMostSlots> m_drawn{};
    QString m_keyField = QStringLiteral("ID");
    int m_slots = 6;
    qint64 m_recordId = 0;
    bool m_showing = false; // showSet() is filling the boxes
    bool m_making = false;  // a set is being made for what was typed
};

} // namespace books
