/*
 * Declares a window that gathers a period and a payment status, builds the seller totals into its
 * own work table and exports from there.
 */
#pragma once
// "Ответ по Продавцам (продажи)": the sales of a period per seller.

#include "reporting/stock/report_window.h"
#include "sales.h"

class QComboBox;
class QDateEdit;

namespace db { class Session; }

class RepProdavec : public reporting::stock::ReportWindow {
    Q_OBJECT
public:
    explicit RepProdavec(db::Session& s, QWidget* parent = nullptr);
    reporting::sales::ProdavecInput input() const;

protected:
    bool build() override;
    reporting::Result excel(QString* workFile) override;
    reporting::WorkTable& table() override { return table_; }
    void prepare() override;

private:
    db::Session& s_;
    reporting::WorkTable table_{QStringLiteral("tmpr836")};
    QDateEdit* from_;
    QDateEdit* to_;
    QComboBox* status_;
    // Inputs of the last build, handed to the export in place of the live controls.
    reporting::sales::ProdavecInput built_;
};
