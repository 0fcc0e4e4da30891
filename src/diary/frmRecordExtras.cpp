#include "data/Globals.h"
#include "diary/frmRecord.h"
#include "platform/VbRuntime.h"
#include "platform/dao/Dao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace diary {

void frmRecord::connectEventExtras()
{
    connect(chkCard, &QCheckBox::clicked, this, &frmRecord::ShowCardOptions);
    connect(chkEmail, &QCheckBox::clicked, this, &frmRecord::ShowEmailOptions);
    connect(cboSubject, qOverload<int>(&QComboBox::activated), this, &frmRecord::cboSubject_Click);
    txtEmail->installEventFilter(this);
}

void frmRecord::ShowCardOptions()
{
    const bool card = chkCard->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblCardBuy, chkCardBuy, lblCardSent, chkCardSent})
        w->setVisible(card);
}

void frmRecord::ShowEmailOptions()
{
    const bool email = chkEmail->isChecked();
    lblEmail2->setVisible(email);
    txtEmail->setVisible(email);
    if (!email)
        lblEmail1->show();
}

void frmRecord::cboSubject_Click()
{
    if (cboSubject->currentText().toUpper() == u"BIRTHDAY") {
        txtDateTo->clear();
        txtDateTo->setEnabled(false);
    } else {
        txtDateTo->setEnabled(true);
    }
}

void frmRecord::GetContactEmail()
{
    QString address;
    auto db = dao::Engine::instance().openDatabase(data::appGlobals().ContactsDBPath);
    if (db) {
        auto rs = db->openRecordset(QStringLiteral("SELECT [EMAIL1ADDRESS] FROM [CONTACTS] WHERE [ID] = ?"),
                                    dao::RecordsetType::Snapshot, {static_cast<qint64>(vb::Val(lblEmailID->text()))});
        if (rs && !rs->eof())
            address = rs->value(0).valueOr(QVariant()).toString();
    }
    txtEmail->setText(address);
}

} // namespace diary
