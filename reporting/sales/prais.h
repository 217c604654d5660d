#pragma once
// "Прайс-лист товаров": the catalogue's sale prices by group.

#include "reporting/stock/report_window.h"
#include "sales.h"

class QComboBox;
class QPushButton;

namespace db { class Session; }

class prais : public reporting::stock::ReportWindow {
    Q_OBJECT
public:
    explicit prais(db::Session& s, QWidget* parent = nullptr);
    reporting::sales::PraisInput input() const;
    // "Редактировать запись" and a double click on an item row; nothing at a
    // read-only level or on a group row.
    void Edit();

    // The item editor (tt_pod) on an item of a kind; true when it saved.
    std::function<bool(double id, int kind)> editItem;

protected:
    bool build() override;
    reporting::Result excel(QString* workFile) override;
    reporting::WorkTable& table() override { return table_; }
    int filterKind() const override { return 9; }
    warehouse::GoodsFilter::Visible filterShows() const override;
    void prepare() override;

private:
    db::Session& s_;
    reporting::WorkTable table_{QStringLiteral("tmpr856")};
    QComboBox* price_;
    QComboBox* listed_;
    QComboBox* kind_;
    QPushButton* edit_;
};
