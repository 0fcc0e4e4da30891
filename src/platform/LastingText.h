#pragma once

#include <QString>
#include <QStringView>
#include <deque>
#include <mutex>
#include <string>

namespace platform {

// A text held for the whole run whose copies share it without counting: a key of a list made once and copied into
// the maps of thousands of records planned on several threads at once, where each copy and each release of a
// counted text would write the same shared count from every core.
inline QString lastingText(QStringView text)
{
    static std::mutex mutex;
    static std::deque<std::u16string> held; // never freed: the texts' copies may outlive any owner
    const std::lock_guard lock(mutex);
    const std::u16string& kept = held.emplace_back(text.utf16(), static_cast<std::size_t>(text.size()));
    return QString::fromRawData(reinterpret_cast<const QChar*>(kept.data()), text.size());
}

} // namespace platform
