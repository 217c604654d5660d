/*
 * Lets the user pick a country from a searchable list and hands back its code. The caller sets the
 * code to stand on before exec(); each showing then clears the search, runs the query and
 * positions the grid. Afterwards kod() counts only if confirmed() is true, because a cancelled
 * showing leaves the code of an earlier pick in kod_.
 */
#include "strana.h"

#include "core/db/paged_model.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "core/ui/listwindow.h"
#include "personnel/card/documents.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace personnel {

namespace {
// "Код", "Наименование страны" over the statement's kod and name.
class CountryModel : public db::PagedQueryModel {
public:
    using PagedQueryModel::PagedQueryModel;
    // The rows form a flat table, so a valid parent has no columns under it.
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid() || role != Qt::DisplayRole) return {};
        // Made a whole number first: QString::number on a double keeps six significant digits, so
        // 1234567 would show as 1.23457e+06.
        if (i.column() == 0) return QString::number(qint64(db::Num(field(i.row(), QStringLiteral("kod")))));
        return db::Text(field(i.row(), QStringLiteral("name")));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return section == 0 ? QStringLiteral("Код") : QStringLiteral("Наименование страны");
    }
};
} // namespace

strana::strana(db::Session& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("strana"));
    setWindowTitle(QStringLiteral("Страна"));
    setModal(true);
    resize(480, 520);
    model_ = new CountryModel(s_, this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    QPushButton* filter = ui::MakeButton(this, QStringLiteral("filter"), QStringLiteral("Фильтр"),
                                         QStringLiteral("Фильтр по наименованию\r(в строке набрать символы и нажать Enter)"));
    view_ = ui::MakeListGrid(this, grid::Look{}, QStringLiteral("grid"), QStringLiteral("Страны"), model_);
    view_->setColumnWidth(0, 60);
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    // Keeps Enter in the search field from pressing "Ok !" and taking the current row.
    okB->setAutoDefault(false);
    // The query runs on each change of the text; Enter and the button run it again for the text as
    // it stands.
    connect(search_, &QLineEdit::textChanged, this, [this] { ui::Guarded([&] { Zapros(); }); });
    connect(search_, &QLineEdit::returnPressed, this, [this] { ui::Guarded([&] { Zapros(); }); });
    connect(filter, &QPushButton::clicked, this, [this] { ui::Guarded([&] { Zapros(); }); });
    connect(okB, &QPushButton::clicked, this, &strana::ok);
    connect(view_, &QAbstractItemView::doubleClicked, this, &strana::ok);
    connect(cancel, &QPushButton::clicked, this, &strana::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(ui::BuddyLabel(this, QStringLiteral("Наименование"), search_));
    top->addWidget(search_, 1);
    top->addWidget(filter);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(okB);
    b->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(view_, 1);
    lay->addLayout(b);
}

void strana::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        ui::ClearFilter(search_);
        confirmed_ = false;
        // The search has to be empty by now, since Zapros() reads it and a leftover text could
        // leave out the country to stand on.
        ui::Guarded([&] { Zapros(inputKod_); });
        search_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

// A kod of 0 means no country to look for. The searches use that default, so they go to row 0 and
// not back to inputKod_.
void strana::Zapros(int kod)
{
    const card::CountryQuery q = card::ZaprosStrana(search_->text());
    model_->run(q.sql, q.params);
    ui::PositionOn(view_, kod != 0 ? model_->findRow(QStringLiteral("kod"), kod) : 0);
}

void strana::ok()
{
    const int row = ui::CurrentRow(view_);
    // Without a row to take, the window stays open and the outputs keep their values.
    if (model_->rowCount() == 0 || row < 0) return;
    confirmed_ = true;
    kod_ = int(db::Num(model_->field(row, QStringLiteral("kod"))));
    QDialog::accept();
}

// Escape and the title bar's close button reach this override too, so they clear confirmed_ just
// as "Отмена" does.
void strana::reject()
{
    confirmed_ = false;
    QDialog::reject();
}

} // namespace personnel
