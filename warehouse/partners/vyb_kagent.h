#pragma once
// The counterparty directory "Контрагенты" (selection or browse mode) and the
// counterparty card "Контрагенты".

#include "core/db/paged_model.h"
#include "partners.h"

#include "core/common/unitdialog.h"
#include "core/ui/listwindow.h"

#include <QDialog>
#include <QMap>

class QLineEdit;
class QPushButton;
namespace grid { class GridView; }

namespace partners {

class KagentModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColName, ColInn, ColAdres, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
};

// The card of one counterparty: writes the row on "Ok !" without committing.
class kagent : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit kagent(db::Session& s, QWidget* parent = nullptr);
    void setId(double id) { id_ = id; }
    double id() const { return id_; }
    bool saved() const { return saved_; }
    QLineEdit* field(const QString& column) const { return fields_.value(column); }

    void ok();
    // "Отмена", Escape and the window's frame: "Выйти без сохранения ?"
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    double id_ = 0;
    bool saved_ = false;
    QMap<QString, QLineEdit*> fields_;
};

class vyb_kagent : public ui::UnitDialog {
    Q_OBJECT
public:
    enum Mode { Selection = 1, Browse = 2 };
    explicit vyb_kagent(db::Session& s, QWidget* parent = nullptr);

    // inputs
    void setMode(int mode) { mode_ = mode; }
    int mode() const { return mode_; }
    void setId(double id) { inputId_ = id; }
    // outputs (selection mode)
    bool selected() const { return selected_; }
    double id() const { return id_; }
    QString name() const { return name_; }

    // Loads the list positioned on `id` (0: the first row).
    void Zapros(double id = 0);
    void add();
    void edit();
    void remove();
    void ok();
    void reject() override;

    KagentModel* model() const { return model_; }
    grid::GridView* view() const { return list_.view; }
    QLineEdit* filterField() const { return list_.filter; }
    kagent* card() const { return card_; }
    double currentId() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    int mode_ = Selection;
    double inputId_ = 0;
    bool selected_ = false;
    double id_ = 0;
    QString name_;
    KagentModel* model_;
    ui::ListControls list_;
    kagent* card_;
};

// The program's one counterparty directory (created on first use): the
// counterparty picker of the operation windows, the goods filter dialog and
// the reports.
vyb_kagent& counterpartyDirectory(db::Session& s);
// The counterparty picker in selection mode, positioned on `currentId`.
// True when the user chose one: then `id` and `name` hold it.
bool PickCounterparty(db::Session& s, double currentId, double* id, QString* name);
// The counterparty card on an existing row, as the small-directory window on
// post opens it. Writes without committing; the caller commits. True when
// the card was saved.
bool EditCounterparty(db::Session& s, double id);

} // namespace partners
