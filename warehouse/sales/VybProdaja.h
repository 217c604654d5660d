#pragma once
// "Продажи товара": the sold goods lines a return is made from.

#include "sale.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
namespace db { class Session; }
namespace grid { class GridView; }

namespace sales {

class SoldLinesModel;

class VybProdaja : public QDialog {
    Q_OBJECT
public:
    explicit VybProdaja(db::Session& s, QWidget* parent = nullptr);

    // Input: the sale a return with lines keeps to (0: any).
    void setSale(double idoper) { idsale_ = idoper; }
    // Output: the chosen sale line, set by "Ok !".
    std::optional<double> chosen() const { return chosen_; }

    // Set by the program: the goods filter dialog, the employee picker and
    // the barcode search (which gives an item's code).
    std::function<bool()> openGoodsFilter;
    std::function<std::optional<std::pair<double, QString>>(double current)> chooseSeller;
    std::function<std::optional<QString>()> findCode;

    SoldFilter filter() const;
    void Zapros(double idline = 0);
    void ok();

    SoldLinesModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }
    QCheckBox* period() const { return periodOn_; }
    QLineEdit* idFilter() const { return idEdit_; }
    QLineEdit* codeFilter() const { return code_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    double idsale_ = 0;
    double prodavec_ = 0;
    std::optional<double> chosen_;
    QCheckBox* periodOn_;
    QDateEdit* from_;
    QDateEdit* to_;
    QLineEdit* seller_;
    QLineEdit* idEdit_;
    QLineEdit* code_;
    SoldLinesModel* model_;
    grid::GridView* view_;
};

} // namespace sales
