#pragma once
// "Страна": the country picker of the card's citizenship. Reads only.

#include <QDialog>

class QLineEdit;
namespace db { class Session; class PagedQueryModel; }
namespace grid { class GridView; }

namespace personnel {

class strana : public QDialog {
    Q_OBJECT
public:
    explicit strana(db::Session& s, QWidget* parent = nullptr);
    // input: the code to position on
    void setKod(int kod) { inputKod_ = kod; }
    // outputs
    bool confirmed() const { return confirmed_; }
    int kod() const { return kod_; }

    void Zapros(int kod = 0);
    void ok();
    void reject() override;
    QLineEdit* search() const { return search_; }
    grid::GridView* view() const { return view_; }
    db::PagedQueryModel* model() const { return model_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    int inputKod_ = 0;
    bool confirmed_ = false;
    int kod_ = 0;
    QLineEdit* search_;
    grid::GridView* view_;
    db::PagedQueryModel* model_;
};

} // namespace personnel
