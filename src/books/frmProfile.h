#pragma once

#include "books/RecordBookForm.h"
#include "common/DataControl.h"
#include "common/PictureSetPanel.h"

// The profile book: the record-book window with the notes template and its example, the tree by surname initial
// or category, and the picture sets of six pictures each over the profile's ProfileData rows.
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

    // The picture sets, on the books' picture-set panel.
    [[nodiscard]] PictureSetPanel& pictureSetPanel() { return *m_sets; }
    [[nodiscard]] common::DataControl& pictureSets() { return m_sets->navigator(); }
    void EnablePictures();
    // "Add Picture Set?": a new empty set of the shown profile.
    void addPictureSet();
    [[nodiscard]] bool picturesShown() const { return m_picturesShown; }

protected:
    void beforeSave() override;
    void addPageInputs(PageInputs& in) override;
    [[nodiscard]] QString pictureInfo() const override { return personName(); }
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillTree(int grouping, const QString& field) override;
    // The tree by category for grouping 2, else by the surname's initial.
    void FillProfileTree(int grouping);
    // The profile shown with its category filled in, and its shown picture set, ready for the row's write.
    void SaveProfileRecord();
    void showSetsOfProfile();
    [[nodiscard]] QString personName() const;      // "Surname, Names" or the surname
    [[nodiscard]] QString namesAndSurname() const; // "Names Surname"
    [[nodiscard]] qint64 profileId();

    PictureSetPanel* m_sets = nullptr;
    bool m_picturesShown = false;
};

// The NOTES of a new profile: nine labels, each followed by two line breaks.
[[nodiscard]] QString profileNotesTemplate();

} // namespace books
