#pragma once
// "Отчет по Продажам": sales (or returns) by group and item, grouped or with
// a row per sale line, and its three exports.

#include "reporting/stock/report_window.h"
#include "sales.h"
#include "warehouse/pickers/directory.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace db { class Session; }

class RepProdaj : public reporting::stock::ReportWindow {
    Q_OBJECT
public:
    enum Export { Grouped = 0, FlatList = 1, FlatListWithWording = 2 };

    explicit RepProdaj(db::Session& s, QWidget* parent = nullptr);
    // Sales (false) or returns (true); set before showing.
    void setReturns(bool returns);
    reporting::sales::ProdajInput input() const;
    QString description() const; // the workbook's A2

    // The pickers and dialogs the program lends the window.
    std::function<std::optional<pickers::Choice>(double current)> chooseSeller; // VybKart
    std::function<std::optional<QString>()> askWording;                          // the wording dialog; nullopt: cancelled
    // The export menu under "Excel": the chosen entry, nullopt when dismissed.
    std::function<std::optional<Export>()> chooseExport;

    void setOplata(double id, const QString& name);
    void setSeller(double id, const QString& name);
    void setSklad(double id, const QString& name);
    void ExcelMenu();

protected:
    bool build() override;
    reporting::Result excel(QString* workFile) override;
    reporting::WorkTable& table() override { return table_; }
    int filterKind() const override { return returns_ ? 0 : 9; }
    warehouse::GoodsFilter::Visible filterShows() const override;
    void prepare() override;

private:
    void columns();

    db::Session& s_;
    reporting::WorkTable table_{QStringLiteral("tmpr326")};
    bool returns_ = false;
    QDateEdit* from_;
    QDateEdit* to_;
    QCheckBox* detailed_;
    QLineEdit* oplata_;
    QLineEdit* seller_;
    QLineEdit* sklad_;
    QComboBox* status_;
    QComboBox* order_;
    QComboBox* purchase_;
    double idoplata_ = 0, idseller_ = 0, idsklad_ = -1;
    QString oplataName_, sellerName_, skladName_;
    Export export_ = Grouped;
    QString wording_;
    reporting::sales::ProdajInput built_; // the inputs of the table last built
};
