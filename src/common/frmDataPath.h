#pragma once

#include "common/FilePicker.h"
#include "common/SlideShow.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QFrame;

namespace common {

class PictureBox;

// The picker's file filter: every picture the picture loader reads, photos as most cameras and phones save them
// included.
inline constexpr char kPictureFilter[] = "Pictures(*.bmp;*.jpg;*.jpeg;*.png;*.gif)|*.bmp;*.jpg;*.jpeg;*.png;*.gif";

// What a record form hands the file and picture picker.
struct FilePickerRequest
{
    QString kind{};          // the caption: "Contact Picture", "Health Picture 3", ... (FileKind)
    QString path{};          // the record's current file; empty when it has none
    QString info{};          // the record's name shown below the picture; empty: none
    bool autoSearch = false; // record forms offer Auto Search when the record has a path
    // Receives the selection on Apply (the opener's label or text box).
    std::function<void(const QString&)> applyTarget{};
};

struct FilePickerResult
{
    enum class ClosedBy { Apply, Remove, CloseBox };
    ClosedBy closedBy = ClosedBy::CloseBox;
    QString path; // FilePickerPath as the picker left it: what the opener stores
};

// The file and picture picker: chooses the picture of a record (picker mode), shows a record's pictures one
// after the other (slide-show mode) or shows one picture of the gallery (viewer mode).
class frmDataPath : public QDialog
{
    Q_OBJECT

public:
    explicit frmDataPath(QWidget* parent = nullptr);
    ~frmDataPath() override;

    // Picker mode for the request.
    void openPicker(const FilePickerRequest& request);
    // The gallery's viewer: the picture with every choosing button off.
    void openViewer(const QString& path, const QString& info);
    // Slide-show mode over the pictures of the record `recordId` of the book `sectionCode`; the record's main
    // picture shows in the corner box.
    void GetSlideShowFiles(const QString& sectionCode, std::int32_t recordId, const QString& mainPicture);
    // The same with pictures already collected.
    void startSlideShow(QList<Slide> slides, const QString& mainPicture);

    [[nodiscard]] FilePickerResult result() const;
    [[nodiscard]] const FilePicker* picker() const { return m_picker.get(); }
    [[nodiscard]] const SlideShow& slideShow() const { return m_slides; }
    [[nodiscard]] bool inSlideShow() const;

    QLabel* lblTitle0 = nullptr;
    QLabel* lblCurrentPath = nullptr;
    QLabel* lblTitle1 = nullptr;
    QLabel* lblSelectedPath = nullptr;
    PictureBox* picImage = nullptr;
    QLineEdit* txtCaption = nullptr;
    QLabel* lblInfo = nullptr;
    // The pictures of the record's folder, listed from the start so a click chooses one without Search.
    QListWidget* lstFiles = nullptr;
    QPushButton* cmdColor = nullptr;
    QPushButton* cmdTransfer = nullptr;
    QPushButton* cmdInfo = nullptr;
    QPushButton* cmdAutoSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdApply = nullptr;
    PictureBox* Picture1 = nullptr;
    QFrame* panSlide = nullptr;
    QPushButton* cmdAuto = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QLabel* lblNum = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void layOut();
    void showPickerPicture();
    void centrePicture();
    // Twips.
    [[nodiscard]] int listWidth() const;
    [[nodiscard]] int listWidthNeeded() const;
    void widenForList();
    void sync();
    void search();
    void fillFileList();
    // A file chosen by Search or in the list.
    void choose(const QString& file);
    void autoSearch();
    void copy();
    void remove();
    // The chosen picture handed to the record.
    void AllotPictures();
    void apply();
    void changeColour();
    void information();
    void editPicture();
    void ShowSlide();
    void syncSlides();
    void setBackground(const QColor& colour);
    [[nodiscard]] int twips(int pixels) const;
    [[nodiscard]] int px(int twips) const;

    std::unique_ptr<FilePicker> m_picker;
    FilePickerRequest m_request;
    SlideShow m_slides;
    bool m_viewer = false;
    bool m_searching = false;
    bool m_stopSearch = false;
    FilePickerResult::ClosedBy m_closedBy = FilePickerResult::ClosedBy::CloseBox;
};

// Opens the picker modally for the request; FilePickerPath takes the path it hands back.
FilePickerResult ShowFilePicker(const FilePickerRequest& request, QWidget* parent = nullptr);

} // namespace common
