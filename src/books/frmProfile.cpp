#include "books/frmProfile.h"

namespace books {

frmProfile::frmProfile(QWidget* parent) : RecordBookForm(profileBook(), parent) {}

} // namespace books
