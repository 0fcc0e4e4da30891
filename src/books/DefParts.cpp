/*
 * Supplies the pieces that full books have in common: the controls around their tab pages and the
 * review section of their web page. Both functions return fresh lists that a book adds to its own
 * definition, so a change here reaches each book that calls them. The control names are fixed
 * here, apart from the navigator and the grouping buttons, which the caller names.
 */
#include "books/DefParts.h"

namespace books::parts {

// Many rectangles start at 0, 0 and carry only a size, so they say nothing about where a control
// ends up.
QList<ControlDef> frameControls(const FrameSizes& s, const QList<GroupingDef>& groupings, const QString& titleTip)
{
    const auto button = [](const QString& name, QRect design, const QString& caption, const QString& tip) {
        ControlDef c{name, ControlKind::Button, {}, {}, design};
        c.caption = caption;
        c.toolTip = tip;
        return c;
    };
    const auto frame = [](const QString& name, ControlKind kind, QRect design, const QString& tip = {}) {
        ControlDef c{name, kind, {}, {}, design};
        c.toolTip = tip;
        return c;
    };
    QList<ControlDef> out;
    out << button(QStringLiteral("cmdColor"), {0, 0, 315, 285}, {}, QStringLiteral(" Change Page Colour "));
    // One button for each grouping, in list order; an empty list gives none.
    for (const GroupingDef& g : groupings)
        out << button(g.button, {0, 0, 1000, 285}, g.caption, g.toolTip);
    out << frame(QStringLiteral("TreeView"), ControlKind::Tree, {0, 0, 3000, 2000});
    // FrameSizes has no default for this name, so the caller must set it.
    ControlDef nav = frame(s.navigator, ControlKind::Navigator, {0, 0, 3000, 270});
    nav.caption = QStringLiteral("<Previous ----- Next>");
    out << nav;
    out << frame(QStringLiteral("picImage"), ControlKind::Picture, {10, 10, 1000, 1000},
                 QStringLiteral("Click to Locate a Picture "));
    // Both labels have the picture box as their panel. The first starts without a caption.
    out << label(QStringLiteral("lblPicInfo1"), QStringLiteral("picImage"), {60, 60, 2400, 255}, {});
    out << label(QStringLiteral("lblPicInfo2"), QStringLiteral("picImage"), {60, 600, 2400, 255},
                 QStringLiteral("Click to choose a picture"));
    // The field is fixed, so a book using this frame needs a TITLE column. The two key filters are
    // flags and work together.
    out << box(ControlKind::Line, QStringLiteral("txtTitle"), QStringLiteral("TITLE"), {}, {0, 0, 4000, s.titleHeight},
               titleTip, ApostropheToGrave | DropEnter);
    out << frame(QStringLiteral("TabStrip1"), ControlKind::TabStrip, {3900, s.tabStripTop, 4900, 345});
    out << button(QStringLiteral("cmdNew"), {0, 0, 700, s.commandHeight}, QStringLiteral("New"), s.newTip);
    out << button(QStringLiteral("cmdDelete"), {0, 0, 700, s.commandHeight}, QStringLiteral("Delete"), s.deleteTip);
    out << button(QStringLiteral("cmdUpdate"), {0, 0, 700, s.commandHeight}, QStringLiteral("Save"), s.saveTip);
    out << button(QStringLiteral("cmdWeb"), {0, 0, 700, s.commandHeight}, QStringLiteral("Internet"),
                  QStringLiteral(" Browse the Internet for Pictures "));
    out << button(QStringLiteral("cmdView"), {0, 0, 700, s.commandHeight}, QStringLiteral("View"),
                  QStringLiteral("  View Record on Web Browser "));
    out << button(QStringLiteral("cmdInfo"), {0, 0, 700, s.commandHeight}, QStringLiteral("Info"),
                  QStringLiteral(" Displays or Closes Information "));
    out << label(QStringLiteral("lblID"), {}, {0, 0, s.idLabel.width(), s.idLabel.height()}, s.idCaption);
    // Built by hand because label() cannot bind a field. It shows 0 until a caption or value
    // replaces it.
    ControlDef id{QStringLiteral("lblIDNum"),
                  ControlKind::Label,
                  QStringLiteral("ID"),
                  {},
                  {0, 0, s.idNumber.width(), s.idNumber.height()}};
    id.caption = QStringLiteral("0");
    out << id;
    return out;
}

// The text comes from the control named txtComments, which the calling book has to declare. The
// first block begins with closing tags for markup opened earlier, so these two blocks belong after
// the book's own.
QList<PageBlock> pageReview()
{
    return {{PageBlockKind::Lines,
             {QStringLiteral("</ul>"), QStringLiteral("</b>"), QStringLiteral("<address>"),
              QStringLiteral("<font face=Arial size='2' >"), QStringLiteral("<b></address>")}},
            {PageBlockKind::Text,
             {QStringLiteral("<span style='font-style: Normal'>REVIEW</span></address>"), QStringLiteral("</b>"),
              QStringLiteral("<address>")},
             QStringLiteral("txtComments")}};
}

} // namespace books::parts
