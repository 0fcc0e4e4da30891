#pragma once

#include "books/RecordBookForm.h"
#include "common/DataControl.h"
#include "common/FieldBinder.h"
#include "common/PictureSetSave.h"

#include <array>

// The profile book: the record-book window with the notes template and its example, the tree by surname initial
// or category, and the picture sets of six pictures each (a second navigator over the profile's ProfileData rows).
namespace books {

class frmProfile final : public RecordBookForm
{
    Q_OBJECT

public:
    explicit frmProfile(QWidget* parent = nullptr);
    ~frmProfile() override;

    // A new profile with the notes template; asks whether to place the example person.
    void AddNewRecord() override;
    // On the Pictures page after a sort number was typed: re-sorts the sets. Otherwise stores the profile
    // ("UNCATEGORIZED" for no category) and lists the tree by surname initial.
    bool Save() override;
    void ShowInfo(int tab) override;

    // The picture sets.
    [[nodiscard]] common::DataControl& pictureSets() { return m_sets; }
    void EnablePictures();
    void LoadOtherPics();
    void chooseOtherPicture(int index);
    // "Add Picture Set?": a new empty set of the shown profile.
    void addPictureSet();
    void SlideShow();
    void ViewAllPictures();
    [[nodiscard]] bool picturesShown() const { return m_picturesShown; }
    [[nodiscard]] common::PictureSetSave& sortNumbers() { return m_sortNumbers; }

protected:
    void beforeSave() override;
    void addPageInputs(PageInputs& in) override;
    [[nodiscard]] QString pictureInfo() const override { return personName(); }
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillTree(int grouping, const QString& field) override;
    void showSetsOfProfile();
    void showOtherPicture(int index);
    [[nodiscard]] QString personName() const;      // "Surname, Names" or the surname
    [[nodiscard]] QString namesAndSurname() const; // "Names Surname"
    [[nodiscard]] qint64 profileId();

    common::DataControl m_sets;
    common::FieldBinder m_setBinder{m_sets};
    common::PictureSetSave m_sortNumbers;
    std::array<QSizeF, 6> m_drawn{};
    bool m_picturesShown = false;
};

// The NOTES of a new profile: nine labels, each followed by two line breaks.
[[nodiscard]] QString profileNotesTemplate();

} // namespace books
