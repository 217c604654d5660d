#pragma once
// "Параметры импорта товаров из файла Excel": the sheet, the first row and
// the six columns of an import. The fields keep what was typed while the
// program runs; "Ok !" confirms only eight whole numbers within their ranges.

#include "core/common/entrydialog.h"
#include "exchange/import/goods_import.h"

class QLineEdit;

class import_xls_conf : public common::EntryDialog {
    Q_OBJECT
public:
    explicit import_xls_conf(QWidget* parent = nullptr);
    // The confirmed numbers (valid after "Ok !").
    exchange::ImportParams params() const { return params_; }
    QLineEdit* field(int i) const { return fields_[i]; }
    static constexpr int FieldCount = 8;

protected:
    QWidget* firstField() const override;
    bool commit() override;

private:
    QLineEdit* fields_[FieldCount];
    exchange::ImportParams params_;
};
