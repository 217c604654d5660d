#pragma once
// "Настройки организации": the organisation's requisites, document counters,
// the catalogue's opening and the default payment kinds (config, config2).
// "Ok !" saves and commits; closing by the frame (or Escape) discards.

#include "partners.h"

#include "core/common/unitdialog.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QLineEdit;
class QPushButton;
namespace common { class NumberEdit; }

namespace partners {

class org_edit : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit org_edit(db::Session& s, QWidget* parent = nullptr);

    bool saved() const { return saved_; }
    void ok();
    // The payment-kind choosers (1 receipts, 2 sales).
    void choosePayKind(int which);

    QLineEdit* field(const QString& column) const { return fields_.value(column); }
    common::NumberEdit* counter(const QString& column) const { return counters_.value(column); }
    QCheckBox* openAll() const { return openAll_; }
    QLineEdit* payKindField(int which) const { return which == 1 ? pay1_ : pay2_; }
    QPushButton* payKindButton(int which) const { return which == 1 ? pay1Btn_ : pay2Btn_; }
    double payKind(int which) const { return which == 1 ? oplata1_ : oplata2_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    bool saved_ = false;
    double oplata1_ = 0, oplata2_ = 0;
    QMap<QString, QLineEdit*> fields_;
    QMap<QString, common::NumberEdit*> counters_;
    QCheckBox* openAll_;
    QLineEdit* pay1_;
    QLineEdit* pay2_;
    QPushButton* pay1Btn_;
    QPushButton* pay2Btn_;
};

} // namespace partners
