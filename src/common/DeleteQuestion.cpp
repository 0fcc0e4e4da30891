#include "common/DeleteQuestion.h"

namespace common {

QString deleteQuestion(const QString& recordName, const QString& goesWith)
{
    return deleteQuestion(QStringLiteral("Do you want to Delete this Record ?"), recordName, goesWith);
}

QString deleteQuestion(const QString& question, const QString& recordName, const QString& goesWith)
{
    // One line of the name is enough to tell it: a note's later lines stay out of the box.
    QString name = recordName.section(u'\n', 0, 0).trimmed();
    name.remove(u'\r');
    QString text = question + QStringLiteral("\n\n");
    text += name.isEmpty() ? QStringLiteral("(a record without a name)") : u'"' + name + u'"';
    if (!goesWith.isEmpty())
        text += QStringLiteral("\n\n") + goesWith;
    return text;
}

} // namespace common
