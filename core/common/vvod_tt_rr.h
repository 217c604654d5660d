#pragma once
// The name of one row of a small table: a trade point (tt), a division (pod),
// a goods group (gruppat, with its section), a section (razdel) or a row of a
// small directory (warehouse, counterparty, payment kind, ownership kind,
// position). The row must exist; "Ok !" writes its name into the shared
// transaction, the caller commits.

#include "entrydialog.h"
#include "nametable.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
namespace db { class Session; }

class vvod_tt_rr : public common::EntryDialog {
    Q_OBJECT
public:
    explicit vvod_tt_rr(db::Session& session, QWidget* parent = nullptr);

    // The table (see common::NameTable) and the row's id. Any other table name
    // is refused: returns false, and the dialog will not show.
    bool setInput(const QString& table, double id);
    std::optional<common::NameTable> table() const { return table_; }
    double id() const { return id_; }

    int exec() override;

    QLineEdit* field() const { return edit_; }
    QComboBox* sectionList() const { return sections_; }
    QLabel* caption() const { return label_; }

protected:
    void prepare() override;
    QWidget* firstField() const override;
    bool commit() override;

private:
    db::Session& session_;
    std::optional<common::NameTable> table_;
    double id_ = 0;
    QLabel* label_;
    QLineEdit* edit_;
    QLabel* sectionLabel_;
    QComboBox* sections_;
};
