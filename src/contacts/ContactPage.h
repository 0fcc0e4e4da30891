#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// The contact page the View button writes and the browser shows: the contact's boxes as they stand (saved or
// not), its main picture and every picture of its picture sets. Texts are HTML-escaped, picture sources are quoted
// file URLs, the page is Windows-1252 with a numeric reference for any other character, lines end in CR LF.
namespace contacts {

struct ContactPagePicture
{
    QString path; // as stored; a missing file gives an empty source
    QString caption;
    double width = 0; // twips, as painted in the window
    double height = 0;
};

struct ContactPageInputs
{
    // The text of a box of the contacts window by name ("txtHomeStreet", "cboCategory", "txtdob(3)", ...).
    std::function<QString(const QString& control)> text;
    // Whether a date box's text holds a date.
    std::function<bool(const QString& text)> isDate;
    int privateValue = 1; // the Private box: 1 ticked, 0 clear
    QString mainPicture;  // empty or one of the default pictures: no picture line
    double mainWidth = 0; // twips, as painted
    double mainHeight = 0;
    bool maximised = false;
    bool minimised = false;
    QList<ContactPagePicture> setPictures; // set by set, slot by slot, blank paths left out
};

// The page's bytes.
[[nodiscard]] QByteArray contactPageBytes(const ContactPageInputs& in);

} // namespace contacts
