/*
 * Builds two fixed multi-line texts from lists with one entry per printed line, made afresh on
 * each call, so nothing is kept between calls.
 */
#include "mainwindow/FactTexts.h"

#include <QStringList>

namespace mainwindow {

QString GetKoalaFacts()
{
    // The separator goes between entries only: seven entries give six line breaks and none after
    // the last line.
    return QStringList{
        QStringLiteral(" Native to Australia, koalas live in the eucalypt woodland of the east."),
        QStringLiteral(" They sleep for up to 18 hours a day, wedged in the fork of a tree."),
        QStringLiteral(" They feed almost only on gum leaves, which are tough and poor in energy."),
        QStringLiteral(" Bacteria in a long gut break the leaves down slowly."),
        QStringLiteral(" A koala gets most of its water from leaves and seldom drinks."),
        QStringLiteral(" Each one keeps to a home range of favourite trees."),
        QStringLiteral(" Joeys ride in the pouch for about six months."),
    }
        .join(QStringLiteral("\r\n"));
}

QString GetKangarooFacts()
{
    // The sentence about Mobs runs over two entries because each entry is printed as one line; a
    // further line needs its own entry with its own leading blank.
    return QStringList{
        QStringLiteral(" Native to Australia, the red kangaroo is the largest marsupial alive."),
        QStringLiteral(" A grown male can stand taller than a person and weigh 85 kilograms."),
        QStringLiteral(" It lives on the open plains and dry grasslands of the inland."),
        QStringLiteral(" It rests in the shade by day and grazes in the cool of the night."),
        QStringLiteral(" Red kangaroos gather in groups called Mobs, usually of ten"),
        QStringLiteral(" or so animals, often led by one large dominant male."),
    }
        .join(QStringLiteral("\r\n"));
}

} // namespace mainwindow
