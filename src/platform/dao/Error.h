#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <variant>

namespace dao {

// One failure as the database layer reports it: a number of the engine's numbering (see DaoTypes.h Err),
// where it came from ("DAO.Database", "DAO.Recordset", ...) and a description for the user.
// A description never holds a connect text or a password.
struct Error
{
    int number = 0;
    QString source;
    QString description;
    // The full path of the database file the error came from, when the engine tells (a file found damaged).
    QString file{};

    bool operator==(const Error&) const = default;
};

// Success, or one Error.
class [[nodiscard]] Status
{
public:
    Status() = default;
    Status(Error error) : m_error(std::move(error)) {}
    static Status success() { return {}; }

    [[nodiscard]] bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only when !ok().
    [[nodiscard]] const Error& error() const
    {
        if (!m_error)
            qFatal("dao::Status::error() on success");
        return *m_error;
    }
    // 0 on success.
    [[nodiscard]] int number() const { return m_error ? m_error->number : 0; }

private:
    std::optional<Error> m_error;
};

// A value, or one Error. T may be move-only (Database, Recordset).
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_value(std::in_place_index<1>, std::move(error)) {}

    [[nodiscard]] bool ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    [[nodiscard]] T& value() & { return *checked(); }
    [[nodiscard]] const T& value() const& { return *checked(); }
    [[nodiscard]] T&& value() && { return std::move(*checked()); }
    T* operator->() { return checked(); }
    const T* operator->() const { return checked(); }
    T& operator*() & { return *checked(); }
    const T& operator*() const& { return *checked(); }

    [[nodiscard]] T valueOr(T fallback) const& { return ok() ? *std::get_if<0>(&m_value) : std::move(fallback); }
    [[nodiscard]] T valueOr(T fallback) && { return ok() ? std::move(*std::get_if<0>(&m_value)) : std::move(fallback); }

    // Only when !ok().
    [[nodiscard]] const Error& error() const
    {
        const Error* e = std::get_if<1>(&m_value);
        if (!e)
            qFatal("dao::Result::error() on a value");
        return *e;
    }
    [[nodiscard]] int number() const { return ok() ? 0 : error().number; }
    [[nodiscard]] Status status() const { return ok() ? Status() : Status(error()); }

private:
    T* checked()
    {
        T* v = std::get_if<0>(&m_value);
        if (!v)
            qFatal("dao::Result::value() on an error");
        return v;
    }
    const T* checked() const
    {
        const T* v = std::get_if<0>(&m_value);
        if (!v)
            qFatal("dao::Result::value() on an error");
        return v;
    }

    std::variant<T, Error> m_value;
};

} // namespace dao
