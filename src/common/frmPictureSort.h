#pragma once

#include "common/GalleryPage.h"

#include <QDialog>
#include <cstdint>

class QTextBrowser;
class QUrl;

namespace common {

// The picture gallery: every picture of the record open in a book with picture sets, as thumbnails with their
// sort numbers and captions. A click on a picture shows it in the picker's viewer. It changes no data.
class frmPictureSort : public QDialog
{
    Q_OBJECT

public:
    // The record whose pictures are shown: the book in front (SectionCode) and the record's ID.
    frmPictureSort(QString sectionCode, std::int32_t recordId, QWidget* parent = nullptr);

    // Builds the page and shows it; the folder is not used.
    void SetLocation(const QString& folder);
    [[nodiscard]] int ImageHeightWidth() const { return m_sizes.image; }
    // Below 50 counts as 50; used at the next build.
    void setImageHeightWidth(int size);

    [[nodiscard]] const QString& pagePath() const { return m_pagePath; }
    [[nodiscard]] const QList<GalleryItem>& items() const { return m_items; }
    // Shows item `index` in the picker's viewer, modally.
    void openViewer(int index);

    QTextBrowser* WebBrowser1 = nullptr;

Q_SIGNALS:
    // A picture was clicked (its path).
    void itemClicked(const QString& id);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowGalleryPage();
    void showItems();
    void linkClicked(const QUrl& link);

    QString m_sectionCode;
    std::int32_t m_recordId;
    GallerySizes m_sizes;
    QString m_pagePath;
    QList<GalleryItem> m_items;
    int m_columns = 0;
};

// Opens the gallery of the record modally, captioned "View All Pictures - " and the record's name.
void ShowPictureGallery(const QString& sectionCode, std::int32_t recordId, const QString& recordName,
                        QWidget* parent = nullptr);

} // namespace common
