#pragma once

#include "platform/dao/Error.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QLineEdit;

// The Save button of a record form with picture sets: once the user has typed in a picture's sort-number box,
// Save re-sorts the record's picture sets by those numbers instead of the form's ordinary save.
namespace common {

class PictureSetSave : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Typing into the box sets the mark.
    void watch(QLineEdit& sortNumberBox);
    void setMarked(bool marked) { m_marked = marked; }
    [[nodiscard]] bool marked() const { return m_marked; }

    struct Steps
    {
        std::function<dao::Status()> saveShownRow; // stores the picture-set row the form shows (the new number)
        std::function<void()> reread;              // reads the record's picture sets again
    };

    // The click of Save. Runs the re-sort when the "View All Pics" button is visible and the mark is set:
    // saves the row shown, re-sorts record `recordId` of the book `sectionCode`, clears the mark and reads the
    // pictures again. False when it did not run, and the form saves as usual. A failed re-sort leaves the
    // pictures as they were and is returned in `failure`.
    bool save(bool viewAllPicsVisible, const QString& sectionCode, std::int32_t recordId, const Steps& steps,
              dao::Status* failure = nullptr);

private:
    bool m_marked = false;
};

} // namespace common
