#pragma once

class QLabel;
class QWidget;

namespace stickynote {

// The product's web page link that the calendar, print and setup windows carry; it opens in the browser.
QLabel* webLogo(QWidget* parent);

} // namespace stickynote
