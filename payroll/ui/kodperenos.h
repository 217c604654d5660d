#pragma once
// "Коды начислений в программе ORVEK Заработная плата и Кадры": the payroll
// program's codes of the six accrual kinds and of four payments and
// deductions (kod1 … kod6, vkod1 … vkod4 of config). "Ok !" stores and commits.

#include "core/common/unitdialog.h"

#include <QList>

class QPushButton;
namespace common { class NumberEdit; }

class kodperenos : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit kodperenos(db::Session& s, QWidget* parent = nullptr);
    common::NumberEdit* code(int i) const { return codes_.value(i); }
    void ok();
    void setLevel(int level);

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    QList<common::NumberEdit*> codes_;
    QPushButton* ok_;
    int level_ = 1;
};
