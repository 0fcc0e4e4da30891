#pragma once

class QComboBox;

namespace common {

// Makes `box` editable as QComboBox::setEditable(true) does, but leaves its drop-down list to be built when it is
// first opened and its completer when the box first takes the focus (no key reaches a box before): a window of
// many such boxes opens without building a list and a completer for each. What is typed, and what it completes
// to from the list, is what setEditable's box gives.
void makeEditableOnDemand(QComboBox& box);

} // namespace common
