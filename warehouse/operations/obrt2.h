#pragma once
// "Карточка операции": one movement line of a batch. The batch card opens it
// for receipt lines; the write-off and transfer window for its lines.

#include "batch.h"
#include "pickers.h"

#include "core/common/unitdialog.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
namespace common { class NumberEdit; }
namespace db { class Session; }

class obrt2 : public ui::UnitDialog {
    Q_OBJECT
public:
    obrt2(db::Session& s, const operations::Pickers& pickers, QWidget* parent = nullptr);

    // Input: the line. Outputs: saved by "Ok !", and the line as saved.
    void setLine(double id) { id_ = id; }
    double line() const { return id_; }
    bool saved() const { return saved_; }
    double plusSklad() const { return line_.idsklad; }

    void load();
    void choosePlusSklad();
    void choosePlusMol();
    void ok();

    common::NumberEdit* quantity() const { return kolvo_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    const operations::Pickers& pickers_;
    double id_ = 0;
    bool saved_ = false;
    operations::LineCard line_;

    QLineEdit* type_;
    QDateEdit* dat_;
    QLineEdit* dokum_;
    QLabel* noteLabel_;
    QLineEdit* note_;
    common::NumberEdit* kolvo_;
    QLineEdit* plusSklad_;
    QPushButton* plusSkladBtn_;
    QLineEdit* plusMol_;
    QPushButton* plusMolBtn_;
    QLineEdit* minusSklad_;
    QLineEdit* minusMol_;
    QList<QWidget*> plusSide_, minusSide_;
    QPushButton* ok_;
};
