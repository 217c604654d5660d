#pragma once
// "Поиск товара по штрих-коду": the code typed or scanned (a scanner types the
// code and Enter). Choose mode finds the item; read mode only takes the code.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
namespace db { class Session; }

namespace barcode {

class Findtovar_Barcode : public QDialog {
    Q_OBJECT
public:
    enum Mode { Choose, Read };
    explicit Findtovar_Barcode(db::Session& s, QWidget* parent = nullptr);

    // inputs
    void setMode(Mode m) { mode_ = m; }
    Mode mode() const { return mode_; }
    // outputs
    bool confirmed() const { return confirmed_; }
    double id() const { return id_; } // -1: no item
    double stnds() const { return stnds_; }
    double cenar() const { return cenar_; }
    QString edizm() const { return edizm_; }
    QString name() const { return name_; }
    QString code() const { return code_; }

    QLineEdit* codeField() const { return code_field_; }
    QLabel* info() const { return info_; }
    void ok();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void search(const QString& text);

    db::Session& s_;
    Mode mode_ = Choose;
    bool confirmed_ = false;
    double id_ = -1, stnds_ = 0, cenar_ = 0;
    QString edizm_, name_, code_;
    QLineEdit* code_field_;
    QLabel* info_;
};

// The one search window of the program, created on first use.
Findtovar_Barcode& barcodeSearch(db::Session& s);

} // namespace barcode
