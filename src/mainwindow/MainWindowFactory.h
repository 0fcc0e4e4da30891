#pragma once

class QWidget;

namespace mainwindow {

// The main window's default instance (frmQuillo through the form registry), loaded hidden on first use: its
// start-up steps run inside this call. The start-up form shows it after the splash and closes itself on the
// window's first activated() signal. Closing the window ends the program.
QWidget& LoadMainWindow();

} // namespace mainwindow
