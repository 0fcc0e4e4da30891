#pragma once

#include "mainwindow/BookCards.h"
#include "mainwindow/DetailsCanvas.h"
#include "mainwindow/DiaryCards.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/MiniCalendar.h"

#include <QDate>
#include <QString>
#include <functional>

class QLabel;

// The main window's details panel `picDetails`: the default title, the hover hints of the tool buttons, the
// koala and kangaroo fact panels and the calendar hint with its small month calendar, which a click on the panel
// pages through. The picture `picImage` lies inside it.
class DetailsPanel : public DetailsCanvas
{
    Q_OBJECT

public:
    // What the panel needs from its surroundings.
    struct Context
    {
        QString programFolder; // holds Koala.jpg and Kanga.jpg
        std::function<QDate()> today = [] { return QDate::currentDate(); };
        // Drawing the calendar makes its month the period's first and last day (PeriodStart, PeriodEnd).
        std::function<void(QDate first, QDate last)> monthDrawn;
    };

    explicit DetailsPanel(Context context, QWidget* parent = nullptr);

    // `MiniCalendarDate`: the month of the small calendar.
    QDate MiniCalendarDate;
    // `DetailsPictureFile`: the picture on show; empty when none.
    [[nodiscard]] const QString& DetailsPictureFile() const { return m_pictureFile; }
    // The file the last LoadDetailsPicture was given, found or not.
    [[nodiscard]] const QString& loadedPicture() const { return m_loadedPicture; }
    [[nodiscard]] QLabel* picImage() const { return m_picImage; }

    // The title and notice, no picture, no tool tip.
    void ShowDefaultDetails();
    // What ShowDefaultDetails and a Cls after it leave, for a card drawn next, without drawing the text the Cls
    // would wipe before anyone saw it.
    void clearDetails();
    void ShowKoalaPanel();
    void ShowKangarooPanel();
    // The calendar hint and the calendar of MiniCalendarDate, drawn at the panel's right.
    void ShowCalendarInfo();
    // The hint of a tool button: heading in bold blue, text in black.
    void showHoverHint(const mainwindow::HoverHint& hint);
    // Clears picImage and, when the file that the stored name gives exists, shows it at the panel's top right and
    // remembers it as DetailsPictureFile (also when it turns out to be no picture). FilePickerPath takes the file's
    // path either way.
    void LoadDetailsPicture(const QString& stored);
    // Loads the file (its name trimmed), cut to the panel's height plus 60 twips, into picImage at the right edge.
    void ShowPicture(const QString& file);

    // A record's card from CurrentY 30 on: each label in red at X 50, its value in black at the card's value
    // column; a wrapped value on the lines below its label. Nothing for a card that is not found.
    void showCard(const mainwindow::DetailsCard& card, bool maximised, bool howTo);
    // A record book's card from its table, red labels and black values from X 50, Y 30 on. The short date
    // format picks the spelling of the colour label.
    void showBookCard(const mainwindow::BookCard& card, const mainwindow::RecordFields& record, bool maximised,
                      const QString& shortDateFormat);
    // A contact's card: bold name, the home or business address in blue, then the numbers, birthday, e-mail,
    // web page and contact person, each left out when blank; the last three only while there is room.
    void showContactCard(const mainwindow::RecordFields& contact, bool maximised);
    // The fields of a contact the card shows, with its picture's: a card need not read the other hundred and sixty.
    [[nodiscard]] static const QStringList& contactCardFields();
    // Makes the fonts the cards print in ready, so that the first card drawn does not wait for them.
    void prepareCardFonts() const;
    // Prints the text's lines from the current position down, 10 twips closer than the line height.
    void PrintDetailsText(const QString& text, bool maximised, bool howTo);
    // The default text, then the book's heading in bold blue at the top and its hint in black below it.
    void showNoRecordView(const QString& heading, const QString& hint);
    // The events footer in blue near the bottom, when there is room for it.
    void printEventsFooter();

    // Draws the month of MiniCalendarDate from the left offset, over what is shown.
    mainwindow::MiniCalendarMonth DrawMiniCalendar(int left);

    // The default title and its notice line.
    [[nodiscard]] static QString defaultTitle();
    [[nodiscard]] static QString defaultNotice();

private:
    void onMouseReleased(Qt::MouseButton button, QPoint twips);
    void showFactPanel(const QString& pictureName, const QString& heading, const QString& facts);

    Context m_context;
    QString m_pictureFile;
    QString m_loadedPicture;
    QLabel* m_picImage = nullptr;
};
