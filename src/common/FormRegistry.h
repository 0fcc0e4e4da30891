#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <typeindex>

// Forms have default instances: referring to a form loads it (its constructor is its load handler; it is not
// shown), unloading deletes it, and the next reference loads it anew. A form that deletes itself (closed with
// Qt::WA_DeleteOnClose) counts as unloaded.
namespace common {

class FormRegistry
{
public:
    // Becomes the registry that defaultInstance() and friends use, until it is destroyed. A program's main()
    // holds one after creating the application object; a test holds its own.
    FormRegistry();
    // Unloads every form still loaded, then stops being the current registry.
    ~FormRegistry();
    FormRegistry(const FormRegistry&) = delete;
    FormRegistry& operator=(const FormRegistry&) = delete;

    // The registry in use; there must be one.
    [[nodiscard]] static FormRegistry& current();

    // The form's default instance, loaded now when it is not loaded.
    template <typename Form> Form& form()
    {
        QPointer<QWidget>& slot = m_forms[std::type_index(typeid(Form))];
        if (!slot)
            slot = std::make_unique<Form>().release(); // owned by this registry until unloaded
        return static_cast<Form&>(*slot);
    }

    template <typename Form> [[nodiscard]] bool isLoaded() const
    {
        const auto it = m_forms.find(std::type_index(typeid(Form)));
        return it != m_forms.end() && !it->second.isNull();
    }

    // Deletes the form's default instance; nothing when it is not loaded.
    template <typename Form> void unload() { unload(std::type_index(typeid(Form))); }

    void unloadAll();

private:
    void unload(std::type_index type);

    std::map<std::type_index, QPointer<QWidget>> m_forms;
    FormRegistry* m_previous = nullptr;
};

template <typename Form> Form& defaultInstance()
{
    return FormRegistry::current().form<Form>();
}

template <typename Form> [[nodiscard]] bool isFormLoaded()
{
    return FormRegistry::current().isLoaded<Form>();
}

template <typename Form> void unloadForm()
{
    FormRegistry::current().unload<Form>();
}

} // namespace common
