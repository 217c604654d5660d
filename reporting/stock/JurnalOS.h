#pragma once
// "Остатки на дату ": the balances of the goods on a date, a column per warehouse.

#include "report_window.h"
#include "stock.h"

class QDateEdit;
namespace db { class Session; }

class JurnalOS : public reporting::stock::ReportWindow {
    Q_OBJECT
public:
    explicit JurnalOS(db::Session& s, QWidget* parent = nullptr);
    QDateEdit* dateEdit() const { return date_; }
    const QList<reporting::stock::Warehouse>& warehouses() const { return warehouses_; }

protected:
    bool build() override;
    reporting::Result excel(QString* workFile) override;
    reporting::WorkTable& table() override { return table_; }
    void prepare() override;

private:
    db::Session& s_;
    reporting::WorkTable table_{QStringLiteral("tmpr71")};
    QList<reporting::stock::Warehouse> warehouses_;
    QDateEdit* date_;
};
