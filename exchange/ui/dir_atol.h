#pragma once
// "Параметры обмена данными с кассами АТОЛ": the exchange folder and the file
// name, read from the organisation settings on every showing and written
// back by "Ok !" (inside the unit of the window that opened it).

#include "core/common/unitdialog.h"
#include "exchange/atol/atol.h"

class QLineEdit;
class QPushButton;

class dir_atol : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit dir_atol(db::Session& s, QWidget* parent = nullptr);
    bool confirmed() const { return confirmed_; }
    exchange::atol::Settings settings() const;
    QLineEdit* folderEdit() const { return dir_; }
    QLineEdit* fileNameEdit() const { return name_; }

    void browse();
    void ok();

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    QLineEdit* dir_;
    QLineEdit* name_;
    bool confirmed_ = false;
};
