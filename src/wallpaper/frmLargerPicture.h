#pragma once

#include <QDialog>

class QLabel;

namespace wallpaper {

// The selected picture shown larger, at most 8000 twips on its longer side; a click closes it.
class frmLargerPicture : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxTwips = 8000;

    explicit frmLargerPicture(QWidget* parent = nullptr);

    // Shows the picture; one that cannot be read leaves the previous picture and size.
    void ShowPicture(const QString& path);

    QLabel* picImage = nullptr;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace wallpaper
