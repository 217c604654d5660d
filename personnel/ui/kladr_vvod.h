#pragma once
// The address window "Ввод адреса КЛАДР": the nine parts of an address, the
// place names chosen from the address classifier in "Выбор значения из
// КЛАДР" or typed. Without a classifier every part is typed and the window
// says why the lists are empty. Nothing here writes to the main database:
// the caller stores the text it returns.

#include "personnel/kladr/kladr.h"

#include <QDialog>
#include <QList>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
namespace grid { class GridView; }

class Kladr222 : public QDialog {
    Q_OBJECT
public:
    explicit Kladr222(QWidget* parent = nullptr);

    // Inputs: the classifier (null or closed: an empty list and the reason),
    // the level 1..5, the codes of the levels above and the field's name.
    void setInput(personnel::kladr::Classifier* k, int level, const personnel::kladr::Codes& codes,
                  const QString& current);
    // Outputs.
    bool chosen() const { return accepted_; }
    QString name() const { return name_; }
    QString index() const { return index_; }

    void Zapros();
    void ok();
    void reject() override;

    QLineEdit* searchField() const { return search_; }
    grid::GridView* view() const { return view_; }
    QStandardItemModel* model() const { return model_; }
    QLabel* reason() const { return reason_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    personnel::kladr::Classifier* k_ = nullptr;
    int level_ = 1;
    personnel::kladr::Codes codes_;
    QString current_;
    bool accepted_ = false;
    QString name_, index_;
    QLineEdit* search_;
    grid::GridView* view_;
    QStandardItemModel* model_;
    QLabel* reason_;
};

class kladr_vvod : public QDialog {
    Q_OBJECT
public:
    explicit kladr_vvod(db::Session& s, QWidget* parent = nullptr);

    // The classifier to read (the program's by default).
    void setClassifier(personnel::kladr::Classifier* k) { k_ = k; }
    // Input: the address text; read on each showing.
    void setText(const QString& text) { text_ = text; }
    // Outputs: accepted by "Ok !", and the text built from the fields.
    bool chosen() const { return accepted_; }
    QString text() const { return text_; }

    // The pick of a level (1 region .. 5 street).
    void pick(int level);
    void ok();
    void reject() override;

    QLineEdit* field(personnel::kladr::Part p) const { return fields_.value(p); }
    QPushButton* pickButton(int level) const { return picks_.value(level - 1); }
    Kladr222* picker() const { return picker_; }
    QLabel* classifierState() const { return state_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    personnel::kladr::Classifier* classifier() const;
    QStringList parts() const;
    personnel::kladr::Classifier* k_ = nullptr;
    QString text_;
    bool accepted_ = false;
    QList<QLineEdit*> fields_;
    QList<QPushButton*> picks_;
    QLabel* state_;
    Kladr222* picker_;
};

namespace personnel {

// The program's one address window, made on first use.
kladr_vvod& addressWindow(db::Session& s);
// Shows the address window on `text`; the new text when "Ok !" accepted it,
// nothing when it was cancelled.
std::optional<QString> EnterAddress(db::Session& s, const QString& text);

} // namespace personnel
