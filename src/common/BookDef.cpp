/*
 * Answers questions about a book's definition and builds the markup blocks its record page shares
 * with other books. Limits of input boxes are worked out in steps: maxLengthOf() asks fieldSize(),
 * which finds the field through tableSpec() in the schema of the book's file. The page functions
 * hold no state; they return blocks with the given texts filled in.
 */
#include "common/BookDef.h"

namespace books {

const ControlDef* BookDef::control(const QString& name) const
{
    // The name must match in case too. The pointer leads into `controls` and holds only while that
    // list is not changed.
    for (const ControlDef& c : controls) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

const ControlDef* BookDef::controlOfField(const QString& field) const
{
    for (const ControlDef& c : controls) {
        // Unbound controls are skipped, so an empty `field` finds nothing. If several controls
        // show the same field, the first in the list is returned.
        if (!c.field.isEmpty() && c.field.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

const data::TableSpec* BookDef::tableSpec() const
{
    // The view passed on points into this array, so it must live through the lookup.
    const QByteArray name = table.toLatin1();
    return data::findTable(data::fileSchema(file), std::string_view(name.constData(), std::size_t(name.size())));
}

int BookDef::fieldSize(const QString& field) const
{
    const data::TableSpec* spec = tableSpec();
    if (!spec)
        return 0;
    const QByteArray name = field.toLatin1();
    const data::FieldSpec* f = data::findField(*spec, std::string_view(name.constData(), std::size_t(name.size())));
    return f && f->adder == data::FieldAdder::AddTextField ? f->size : 0;
}

int BookDef::maxLengthOf(const ControlDef& c) const
{
    // The box's own limit wins: with 20 here and a field of 50 the result is 20; with 0 it is 50.
    if (c.maxLength > 0)
        return c.maxLength;
    return c.field.isEmpty() ? 0 : fieldSize(c.field);
}

PageBlock pageHeading(const QString& word)
{
    return {PageBlockKind::Lines,
            {QStringLiteral("<address>"), QStringLiteral("<font face=Arial size='6' >"),
             QStringLiteral("<b></address>"),
             QStringLiteral("<span style='font-style: Normal'>") + word + QStringLiteral("</span></address>"),
             QStringLiteral("</b>"), QStringLiteral("<address>"), QStringLiteral("<p>")}};
}

QList<PageBlock> pageTitle(const QString& titleControl)
{
    return {
        {PageBlockKind::Lines,
         {QStringLiteral("<address><b>"), QStringLiteral("<address><span style= 'font-style: normal'>"),
          QStringLiteral("<font face='Arial' size='2'>"), QStringLiteral("<b>"),
          QStringLiteral("TITLE</b></font></span></address>"),
          QStringLiteral(
              "<address><span style='font-style: normal'><font face='Arial' size='2>TITLE</font></b></address>"),
          QStringLiteral("<address>"), QStringLiteral("<font face='Arial' size='2' /b>"), QStringLiteral("</b>")}},
        {PageBlockKind::Value, {}, titleControl},
        {PageBlockKind::Lines,
         {QStringLiteral("</font></span></address>"), QStringLiteral("</b>"), QStringLiteral("<address>"),
          QStringLiteral("<font face=Arial size='2' >"), QStringLiteral("<b></address>"),
          QStringLiteral("&nbsp;</address>")}},
    };
}

// The label stands in the lines before the value. As a Field block, it is left out together with
// its label when the trimmed value is empty.
PageBlock pageField(const QString& label, const QString& control)
{
    return {PageBlockKind::Field,
            {QStringLiteral("<span style='font-style: normal'>") + label + QStringLiteral("</span></address>"),
             QStringLiteral("</font>"), QStringLiteral("</b>"), QStringLiteral("<font face=Arial size='2' >"),
             QStringLiteral("<address>")},
            control,
            {QStringLiteral("<b>"), QStringLiteral("<address>")}};
}

} // namespace books
