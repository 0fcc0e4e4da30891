/*
 * Hands out the registry's frmQuillo as a plain QWidget, hiding its type.
 */
#include "mainwindow/MainWindowFactory.h"

#include "common/FormRegistry.h"
#include "mainwindow/frmQuillo.h"

namespace mainwindow {

QWidget& LoadMainWindow()
{
    return common::defaultInstance<frmQuillo>();
}

} // namespace mainwindow
