#include "common/EditableOnDemand.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace common {

namespace {

// Stands in the line edit until the box first takes the focus, so that the box makes no completer of its own.
// One for every box: it completes nothing, having no list.
QCompleter& standIn()
{
    static QPointer<QCompleter> completer;
    if (!completer)
        completer = new QCompleter(qApp);
    return *completer;
}

// Gives the box the completer setEditable would have given it, before the focus (which the box hands to its line
// edit without the edit's filters) lets the first key through.
class CompleterOnFocus : public QObject
{
public:
    explicit CompleterOnFocus(QComboBox& box) : QObject(&box), m_box(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::KeyPress) {
            giveCompleter();
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void giveCompleter()
    {
        QLineEdit* edit = m_box.lineEdit();
        if (!edit || edit->completer() != &standIn())
            return;
        m_box.removeEventFilter(this);
        edit->removeEventFilter(this);
        auto* completer = new QCompleter(m_box.model(), edit);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::InlineCompletion);
        completer->setCompletionColumn(m_box.modelColumn());
        m_box.setCompleter(completer);
    }

    QComboBox& m_box;
};

} // namespace

void makeEditableOnDemand(QComboBox& box)
{
    if (box.isEditable())
        return;
    // setLineEdit rather than setEditable: the latter builds the drop-down list at once, which the box otherwise
    // builds when it is first opened.
    auto* edit = new QLineEdit(&box);
    edit->setPalette(box.palette());
    edit->setCompleter(&standIn());
    box.setLineEdit(edit);
    auto* filter = new CompleterOnFocus(box);
    box.installEventFilter(filter);
    edit->installEventFilter(filter);
}

} // namespace common
