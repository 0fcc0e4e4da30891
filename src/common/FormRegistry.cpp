#include "common/FormRegistry.h"

#include <QtGlobal>

namespace common {

namespace {

FormRegistry* g_current = nullptr;

} // namespace

FormRegistry::FormRegistry() : m_previous(g_current)
{
    g_current = this;
}

FormRegistry::~FormRegistry()
{
    unloadAll();
    if (g_current == this)
        g_current = m_previous;
}

FormRegistry& FormRegistry::current()
{
    if (!g_current)
        qFatal("No FormRegistry: main() or the test must hold one");
    return *g_current;
}

void FormRegistry::unload(std::type_index type)
{
    const auto it = m_forms.find(type);
    if (it == m_forms.end())
        return;
    // Taken out first, so a form that refers to itself while it is destroyed loads no new instance here.
    QPointer<QWidget> form = it->second;
    m_forms.erase(it);
    delete form.data();
}

void FormRegistry::unloadAll()
{
    while (!m_forms.empty())
        unload(m_forms.begin()->first);
}

} // namespace common
