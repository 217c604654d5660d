#pragma once
// "Кандидат": one candidate's record. It owns the unit of work of its
// showing: "Ok !" commits what it and the directory window opened from it
// wrote; "Отмена" rolls all of it back (a candidate just added goes with it).

#include "personnel/candidates/candidates.h"

#include "core/common/unitdialog.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class spr_edit2;
namespace common { class NumberEdit; }

namespace personnel {
// The attachments window for a candidate ("Файлы"), registered by that
// window; unset, the button stays disabled.
std::function<void(double idkand)>& openCandidateFiles();
} // namespace personnel

class kandidat : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit kandidat(db::Session& s, QWidget* parent = nullptr);

    void setId(double id) { id_ = id; }
    double id() const { return id_; }
    bool saved() const { return saved_; }

    void ok();
    void cancel();
    void chooseVacancy();
    void chooseSource();
    void files();
    // Fills the fields from the database.
    void load();
    // The record as the fields show it.
    personnel::candidates::Candidate fields() const;

    QLineEdit* fam() const { return fam_; }
    QLineEdit* im() const { return im_; }
    QLineEdit* ot() const { return ot_; }
    QDateEdit* birthday() const { return birthday_; }
    QDateEdit* dat() const { return dat_; }
    QDateEdit* datstaj() const { return datstaj_; }
    QDateEdit* datstaj2() const { return datstaj2_; }
    QComboBox* statusList() const { return status_; }
    QComboBox* resultList() const { return result_; }
    QLineEdit* vacancy() const { return doljn_; }
    QLineEdit* source() const { return istok_; }
    common::NumberEdit* stavka() const { return stavka_; }
    QPushButton* filesButton() const { return files_; }
    spr_edit2* directory() const { return dir_; }
    double vacancyId() const { return iddoljn_; }
    double sourceId() const { return idistok_; }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void recountFiles();
    void pick(int kind, double& id, QString& name, QLineEdit* field);
    db::Session& s_;
    double id_ = 0;
    bool saved_ = false;
    double iddoljn_ = 0, idistok_ = 0;
    QString doljnName_, istokName_;
    QLineEdit* fam_;
    QLineEdit* im_;
    QLineEdit* ot_;
    QDateEdit* birthday_;
    QLineEdit* phone_;
    QDateEdit* dat_;
    QPlainTextEdit* resume1_;
    QPlainTextEdit* resume2_;
    QDateEdit* datstaj_;
    QDateEdit* datstaj2_;
    QComboBox* status_;
    QLineEdit* pricina_;
    QComboBox* result_;
    QLineEdit* doljn_;
    QLineEdit* istok_;
    QPushButton* pickD_;
    QPushButton* pickI_;
    QLineEdit* rpo_;
    common::NumberEdit* stavka_;
    QLineEdit* note_;
    QPushButton* files_;
    QPushButton* cancel_;
    spr_edit2* dir_;
    QList<QWidget*> inputs_;
};
