#pragma once

#include "mainwindow/CalculatorEngine.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class ConversionPanel;
class QLabel;
class QPushButton;

// The desk calculator: a four-function keypad with percent, the unit converter below it, a picture of the
// user's choice to the right and a button that changes the background colour. The colour and the picture are
// kept in the settings file; everything else starts afresh with each opening.
//
// Keyboard: digits, "." (or ","), + - * x / and % as on the keypad; Enter or "=" for equals; Escape clears all,
// Delete clears the entry, Backspace takes back the last typed character. While the converter has the focus its
// keys stay there.
class frmCalculator final : public QDialog
{
    Q_OBJECT

public:
    // Lets the user pick the calculator picture, starting from the current file. No value when closed without a
    // choice, the empty text to remove the picture, else the chosen file.
    using PictureChooser = std::function<std::optional<QString>(const QString& currentFile)>;

    // Shows the calculator modally over the main window, loading it first when it is not loaded (the form's
    // default instance, common::defaultInstance<frmCalculator>()); returns when it has closed. This is what the
    // main window's "Calculator" category, menu item and toolbar button run. The main window unloads it with
    // common::unloadForm<frmCalculator>() whenever it is activated or closes.
    static void showCalculator(QWidget* mainWindow);

    // Loads the window: the start-up sequence runs. It unloads itself (is deleted) when it closes.
    frmCalculator();
    ~frmCalculator() override;

    // Places the window over the main window, and from now on whenever the start-up sequence runs (the C key).
    void setMainWindow(QWidget* mainWindow);

    // Lays out the picture area and shows the stored picture.
    void DisplayPicture();
    // Closes and so unloads the window; the next opening starts from a fresh load.
    void QuitMe();
    // Lets the user choose the picture, stores and shows it.
    void GetFilePath();
    // Rebuilds the converter's To list.
    void GetList();

    // Replaces the picture chooser (by default the open-file chooser with BMP and JPG files).
    void setPictureChooser(PictureChooser chooser);
    // Full path of the picture shown (lblPictureFile); a default picture's path when the user chose none.
    [[nodiscard]] const QString& pictureFile() const { return m_pictureFile; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QPushButton* makeKey(const QString& objectName, const QString& caption, int row, int column);
    void startUp();
    void placeOverMainWindow();
    void layOut();
    void applyBackColour(const QColor& colour);
    [[nodiscard]] QString showPicture(const QString& file, const QRect& area);

    void numberClicked(int digit);
    void operatorClicked(int index);
    void decimalClicked();
    void percentClicked();
    void cancelEntryClicked();
    void cancelClicked();
    void colourClicked();
    void showDisplay();
    void report(mainwindow::CalculatorEngine::Outcome outcome);
    [[nodiscard]] QPushButton* keyFor(const QKeyEvent* event) const;
    [[nodiscard]] int px(int twips) const;

    QPointer<QWidget> m_mainWindow;
    mainwindow::CalculatorEngine m_engine;
    PictureChooser m_chooser;
    QString m_pictureFile;
    bool m_barePress = false;

    QLabel* m_Label1 = nullptr;
    QLabel* m_Readout = nullptr;
    std::array<QPushButton*, 10> m_Number{};
    std::array<QPushButton*, 5> m_Operator{};
    QPushButton* m_Decimal = nullptr;
    QPushButton* m_Percent = nullptr;
    QPushButton* m_Cancel = nullptr;
    QPushButton* m_CancelEntry = nullptr;
    QPushButton* m_cmdColor = nullptr;
    QLabel* m_picImage = nullptr;
    ConversionPanel* m_panConversion = nullptr;
};
