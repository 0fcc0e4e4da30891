#pragma once

#include "common/BookDef.h"

// The health book ("O", HOWTO.MDB, frmHealth) and the golf book ("Q", SPORTS.MDB, frmSport).
namespace books {

[[nodiscard]] const BookDef& healthBook();
[[nodiscard]] const BookDef& sportBook();

// The picture slots' controls of a ten-picture page: imgOther(n), lblOtherPicture(n), txtCaption(n), txtPicNum(n).
void addTenPictureSlots(QList<ControlDef>& controls, const QString& panel);

} // namespace books
