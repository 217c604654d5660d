#pragma once
// The accruals grid: one tabel row per line, two text lines per cell, amounts
// with thousands separators and empty when 0.

#include "payroll/accruals/accruals.h"
#include "core/db/paged_model.h"

#include <QDate>

namespace payroll {

class NachModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColFio, ColPod, ColStaj, ColTarif, ColDays, ColHours, ColSumma, ColSumma2, ColSdeln, ColProcee, ColBoln,
                  ColOtpusk, ColPlus, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    // The date of reckoning of the seniority column; a change redraws the
    // column at once, without asking the database again.
    void setStajOn(const QDate& d);
    QDate stajOn() const { return stajOn_; }
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;

private:
    QDate stajOn_ = QDate::currentDate();
};

// An amount cell: "1 234,56", empty when it rounds to 0.
QString AmountText(common::Kopecks k);

} // namespace payroll
