#pragma once
// "Карточка Сотрудника": one employee with the six lists of his records. The
// card is one unit of work: whatever its lists, inner windows and pickers
// write stays inside it until "Ok !" commits it all, and "Отмена" (or closing
// the window any other way) rolls all of it back.

#include "personnel/card/card.h"
#include "personnel/card/payroll_link.h"

#include "core/common/unitdialog.h"

#include <QAbstractTableModel>
#include <QDate>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
namespace grid { class GridView; }

namespace personnel {

class pasport;
class strana;
class deti;
class medkn;
}
class kladr_vvod;
class patent;
class vybcen;
class cenob;
namespace personnel {

// A card list as its grid shows it.
class CardListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    CardListModel(card::List list, QObject* parent = nullptr);
    void setRows(QList<card::ListRow> rows);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
    int rowOf(double id) const;
    card::List list() const { return list_; }

private:
    card::List list_;
    QStringList titles_;
    QList<card::ListRow> rows_;
};

// The windows of other parts of the personnel module that the card opens.
// The division picker vyborPod, the address entry kladr_vvod, the patent
// window and the material value picker and issue window are the card's own;
// a hook set here takes the place of the address, patent and value windows
// (a test's, or another window's). The contract, vacation and attachment
// windows are put in place by their parts; a button whose window is not
// there stays disabled.
struct CardWindows {
    // the address entry: the text edited, or nullopt when cancelled
    std::function<std::optional<QString>(const QString& current)> address;
    // the contract window on a dog row; true when it was saved
    std::function<bool(double iddog)> contract;
    // the patent window on a patent row; true when saved
    std::function<bool(double idpatent)> patent;
    // the material value picker: the chosen cen id
    std::function<std::optional<double>()> pickValue;
    // the issue window of a cenob row, titled with the value's name; true when saved
    std::function<bool(double idcenob, const QString& name)> issue;
    // the vacations of the employee, with the card's service start
    std::function<void(double idkart, const QDate& datstaj)> vacations;
    // the attachments window in employee mode
    std::function<void(double idkart)> files;
};
CardWindows& cardWindows();

// The address entry set in place of the card's own (nullopt when none is set).
std::optional<QString> ChooseAddress(const QString& current);

class kart : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit kart(db::Session& s, QWidget* parent = nullptr);

    // inputs: the employee; or a new one, whose row the card makes when it opens
    void setId(double id)
    {
        id_ = id;
        new_ = false;
    }
    void setNew() { new_ = true; id_ = 0; }
    // the reference date of the service figures (the employees page's "Стаж на")
    void setStajOn(const QDate& d) { stajOn_ = d; }
    // outputs
    double id() const { return id_; }
    bool saved() const { return saved_; }

    void ok();
    void cancel();
    void reject() override;

    // field behaviour
    void leaveName(QLineEdit* e);
    void leavePatronymic();
    void leaveInn();
    void leaveSnils();
    void chooseAddress(bool actual);
    void chooseCountry();
    void editPassport();
    void openFiles();
    void openVacations();
    void printSheet();
    void checkPayrollLink();
    void resetPayrollLink();

    // lists
    void reloadList(card::List l, double positionOn = 0);
    void addRecord(card::List l);
    void editRecord(card::List l);
    void deleteRecord(card::List l);
    void addTariffChange();

    QLineEdit* field(const char* objectName) const;
    QComboBox* pol() const { return pol_; }
    QComboBox* status() const { return status_; }
    QDateEdit* birthday() const { return birthday_; }
    QDateEdit* datuvoln() const { return datuvoln_; }
    QDateEdit* datstaj() const { return datstaj_; }
    QDateEdit* dprikaz() const { return dprikaz_; }
    QCheckBox* vysluga() const { return vysluga_; }
    QLabel* stajLabel() const { return stajText_; }
    QLineEdit* passportSummary() const { return passport_; }
    CardListModel* listModel(card::List l) const;
    grid::GridView* listView(card::List l) const;
    QPushButton* filesButton() const { return files_; }
    pasport* passportWindow() const { return pasport_; }
    strana* countryWindow() const { return strana_; }
    deti* childWindow() const { return deti_; }
    medkn* medWindow() const { return medkn_; }
    kladr_vvod* addressWindow() const { return address_; }
    ::patent* patentWindow() const { return patent_; }
    vybcen* valuePicker() const { return values_; }
    ::cenob* issueWindow() const { return issue_; }
    QTabWidget* lists() const { return tabs_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void load();
    card::KartData gather() const;
    void completeCountry();
    void showPassport();
    void showNls();
    void applyLevel();
    void focusField(card::Field f);
    std::optional<QString> enterAddress(const QString& current);
    bool openPatent(double id);
    std::optional<double> pickValue();
    bool openIssue(double id, const QString& name);
    QWidget* makeList(card::List l, const QString& key, const QString& addCaption);

    db::Session& s_;
    double id_ = 0;
    bool new_ = false;
    bool saved_ = false;
    QDate stajOn_ = QDate::currentDate();
    double nls_ = 0;
    // the payroll card made for a new employee, taken back by "Отмена"
    double newNls_ = 0;
    card::PayrollCard loaded_;
    card::KartData shown_;

    QComboBox* pol_;
    QComboBox* status_;
    QDateEdit* birthday_;
    QDateEdit* datreg_;
    QDateEdit* datuvoln_;
    QDateEdit* dprikaz2_;
    QDateEdit* dprikaz_;
    QDateEdit* datstaj_;
    QLabel* stajText_;
    QPlainTextEdit* note_;
    QCheckBox* kontur_;
    QCheckBox* vysluga_;
    QCheckBox* ig_;
    QLineEdit* passport_;
    QLineEdit* nlsField_;
    QPushButton* passportBtn_;
    QPushButton* countryBtn_;
    QPushButton* adresBtn_;
    QPushButton* adres2Btn_;
    QPushButton* checkNls_;
    QPushButton* resetNls_;
    QPushButton* files_;
    QPushButton* vacations_;
    QPushButton* ok_;
    QTabWidget* tabs_;
    QList<CardListModel*> models_;
    QList<grid::GridView*> views_;
    QList<QPushButton*> writeButtons_;
    QList<QPushButton*> contractButtons_;
    QList<QWidget*> editFields_;

    pasport* pasport_;
    strana* strana_;
    deti* deti_;
    medkn* medkn_;
    kladr_vvod* address_;
    ::patent* patent_;
    vybcen* values_;
    ::cenob* issue_;
};

// The program's one employee card, created on first use.
kart& employeeCard(db::Session& s);

} // namespace personnel
