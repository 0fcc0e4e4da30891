#pragma once

#include <QDialog>
#include <QPixmap>

namespace contacts {

// A dialog with the main window's background picture painted stretched over it, so each resize shows all of it.
class PictureDialog : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

    // Null paints none.
    void setBackgroundPicture(const QPixmap& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
};

} // namespace contacts
