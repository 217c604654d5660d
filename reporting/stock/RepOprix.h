#pragma once
// "Отчет по неоприходованному товару": receipts whose goods are not all in warehouses yet.

#include "report_window.h"
#include "stock.h"

namespace db { class Session; }

class RepOprix : public reporting::stock::ReportWindow {
    Q_OBJECT
public:
    explicit RepOprix(db::Session& s, QWidget* parent = nullptr);

protected:
    bool build() override;
    reporting::Result excel(QString* workFile) override;
    reporting::WorkTable& table() override { return table_; }
    void prepare() override;

private:
    db::Session& s_;
    reporting::WorkTable table_{QStringLiteral("tmpr857")};
};
