#pragma once

#include <QClipboard>
#include <QObject>

class QMimeData;

namespace platform {

// Keeps a paste into a multi-line or rich-text box from reaching Qt when the clipboard holds data of no format
// (what the desktop gives once the program that copied has quit, or when nothing was copied since log-in): the
// Qt of Debian 12 reads past the end of the empty format list there and the program dies with the user's typing.
// Such a paste does nothing. One lives in each program's main(), for the whole run.
class PasteGuard final : public QObject
{
public:
    // Watches every window of the application while it lives.
    PasteGuard();
    ~PasteGuard() override;
    PasteGuard(const PasteGuard&) = delete;
    PasteGuard& operator=(const PasteGuard&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Whether a paste from this clipboard mode has anything to insert; false for no data or data of no format.
[[nodiscard]] bool clipboardHasData(QClipboard::Mode mode);

} // namespace platform
