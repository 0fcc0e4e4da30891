#pragma once

#include "common/BookDef.h"

// Short forms for the book tables of the Def*.cpp files.
namespace books::parts {

inline ControlDef box(ControlKind kind, const QString& name, const QString& field, const QString& panel, QRect design,
                      const QString& toolTip = {}, std::uint8_t keys = NoKeyFilter)
{
    ControlDef c{name, kind, field, panel, design};
    c.toolTip = toolTip;
    c.keys = keys;
    c.highlight = kind != ControlKind::Check && kind != ControlKind::Label;
    return c;
}

inline ControlDef label(const QString& name, const QString& panel, QRect design, const QString& caption,
                        const QString& toolTip = {})
{
    ControlDef c{name, ControlKind::Label, {}, panel, design};
    c.caption = caption;
    c.toolTip = toolTip;
    return c;
}

inline ControlDef hiddenLabel(const QString& name, const QString& field, const QString& panel, QRect design)
{
    ControlDef c{name, ControlKind::Label, field, panel, design};
    c.hidden = true;
    return c;
}

// The sizes that differ between the windows' common parts.
struct FrameSizes
{
    QString navigator;
    int commandHeight = 750;
    int titleHeight = 255;
    QSize idLabel{390, 195};
    QSize idNumber{795, 195};
    QString idCaption = QStringLiteral("ID #");
    QString saveTip{};
    QString newTip = QStringLiteral("New Record");
    QString deleteTip = QStringLiteral("Delete Record");
    int tabStripTop = 330;
};

// The window-level controls of every full book: tree column, title, tab strip, command row and picture.
QList<ControlDef> frameControls(const FrameSizes& sizes, const QList<GroupingDef>& groupings, const QString& titleTip);

// The grouping button of the tree.
inline GroupingDef grouping(const QString& button, const QString& caption, const QString& toolTip, int number,
                            const QString& field)
{
    return {button, caption, toolTip, number, field};
}

// The review block of every record page.
QList<PageBlock> pageReview();

} // namespace books::parts
