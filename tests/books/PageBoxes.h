#pragma once

#include "common/RecordPage.h"

#include <QHash>
#include <QString>

namespace booktest {

// A record page's inputs whose boxes hold the given texts (every other box empty).
inline books::PageInputs boxes(QHash<QString, QString> texts)
{
    books::PageInputs in;
    in.text = [texts = std::move(texts)](const QString& control) { return texts.value(control); };
    return in;
}

} // namespace booktest
