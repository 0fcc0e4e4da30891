#pragma once

#include <QString>

// How a long run over many rows shows that it is working. The run calls begin() once, percent() after each row
// and end() when it stops, for whatever reason (BusyProgressScope guarantees the end). The main window's
// implementation drives the flood bar of its status panel and lets pending window messages through.
namespace common {

class BusyProgress
{
public:
    virtual ~BusyProgress() = default;
    virtual void begin() = 0;
    // 0 to 100: the whole percentage of rows done.
    virtual void percent(int done) = 0;
    virtual void end() = 0;
    // What the run does now, in words ("Changing the contacts' names"), for a progress that shows it.
    virtual void stage(const QString& what) { (void)what; }
    // True once the user asked the run to end (a Cancel button): a run that can, ends with nothing changed.
    [[nodiscard]] virtual bool cancelled() const { return false; }
    // Whether the run can still be cancelled (not once its change is made).
    virtual void cancellable(bool can) { (void)can; }
};

// The error number of a run the user cancelled, which changed nothing.
inline constexpr int kRunCancelled = 18;

// begin() now, end() when the scope is left; a null progress does nothing.
class BusyProgressScope
{
public:
    explicit BusyProgressScope(BusyProgress* progress) : m_progress(progress)
    {
        if (m_progress)
            m_progress->begin();
    }
    ~BusyProgressScope()
    {
        if (m_progress)
            m_progress->end();
    }
    BusyProgressScope(const BusyProgressScope&) = delete;
    BusyProgressScope& operator=(const BusyProgressScope&) = delete;

    void percent(int done) const
    {
        if (m_progress)
            m_progress->percent(done);
    }
    void stage(const QString& what) const
    {
        if (m_progress)
            m_progress->stage(what);
    }
    [[nodiscard]] bool cancelled() const { return m_progress && m_progress->cancelled(); }
    void cancellable(bool can) const
    {
        if (m_progress)
            m_progress->cancellable(can);
    }

private:
    BusyProgress* m_progress;
};

// The whole percentage of `done` rows out of `total`; 0 when there are none.
[[nodiscard]] constexpr int wholePercent(long long done, long long total)
{
    return total > 0 ? static_cast<int>(done * 100 / total) : 0;
}

} // namespace common
