#include "vyb_kagent.h"

#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace partners {

// --- list model ------------------------------------------------------------------

int KagentModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

double KagentModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

QVariant KagentModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    static const char* const cols[] = {"name", "inn", "adres"};
    return db::Text(field(index.row(), QString::fromLatin1(cols[index.column()])));
}

QVariant KagentModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case ColName: return QStringLiteral("Наименование");
    case ColInn: return QStringLiteral("ИНН");
    case ColAdres: return QStringLiteral("Адрес");
    }
    return {};
}

// --- card ----------------------------------------------------------------------------

kagent::kagent(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("kagent"));
    setWindowTitle(QStringLiteral("Контрагенты"));
    setModal(true);
    auto* grid = new QGridLayout;
    const QList<TextField>& fields = CounterpartyFields();
    // two columns: the requisites on the left, the bank and the signatories on the right
    const int half = 10;
    for (int i = 0; i < fields.size(); ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(fields[i].column);
        e->setMaxLength(fields[i].length);
        e->setMinimumWidth(fields[i].length > 50 ? 300 : 180);
        QLabel* l = ui::BuddyLabel(this, fields[i].caption, e);
        // long captions wrap within their column and keep the height they need
        l->setWordWrap(true);
        l->setFixedWidth(260);
        l->setMinimumHeight(l->heightForWidth(260));
        const int col = i < half ? 0 : 2;
        const int row = i < half ? i : i - half;
        grid->addWidget(l, row, col);
        grid->addWidget(e, row, col + 1);
        fields_.insert(fields[i].column, e);
    }
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    okB->setDefault(true);
    connect(okB, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ok(); }); });
    connect(cancel, &QPushButton::clicked, this, &kagent::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okB);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(buttons);
}

void kagent::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        saved_ = false;
        ui::Guarded([&] {
            const Texts t = ReadCounterparty(s_, id_);
            for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) it.value()->setText(t.value(it.key()));
        });
        fields_.value(QStringLiteral("name"))->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void kagent::ok()
{
    // read-only levels look at the card but change nothing
    if (!ReadOnlyLevel()) {
        Texts t;
        for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) t.insert(it.key(), it.value()->text());
        WriteCounterparty(s_, id_, t);
        saved_ = true;
    }
    QDialog::accept();
}

void kagent::reject()
{
    if (!platform::current().question(QStringLiteral("Выйти без сохранения ?"))) return;
    QDialog::reject();
}

// --- directory -----------------------------------------------------------------------

vyb_kagent::vyb_kagent(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("vyb_kagent"));
    setWindowTitle(QStringLiteral("Контрагенты"));
    setModal(true);
    resize(900, 560);
    model_ = new KagentModel(s_, this);
    card_ = new kagent(s_, this);

    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("filter"));
    filter_->setToolTip(QStringLiteral("Фильтр по Наименованию Контрагента"));
    QPushButton* apply = ui::MakeButton(this, QStringLiteral("apply"), QStringLiteral("Применить"),
                                        QStringLiteral("Применить фильтр по полям"));
    add_ = ui::MakeButton(this, QStringLiteral("add"), QStringLiteral("Добавить запись"));
    edit_ = ui::MakeButton(this, QStringLiteral("edit"), QStringLiteral("Редактировать запись"));
    delete_ = ui::MakeButton(this, QStringLiteral("delete"), QStringLiteral("Удалить запись"));
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));

    view_ = new grid::GridView(grid::Look{mainwin::colors::gridBackground(), false, true}, this);
    view_->setObjectName(QStringLiteral("grid"));
    view_->setAccessibleName(QStringLiteral("Контрагенты"));
    view_->setModel(model_);
    view_->setColumnWidth(KagentModel::ColName, 360);
    view_->setColumnWidth(KagentModel::ColInn, 130);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->installEventFilter(this);

    connect(filter_, &QLineEdit::textChanged, this, [this] { ui::Guarded([&] { Zapros(); }); });
    connect(apply, &QPushButton::clicked, this, [this] { ui::Guarded([&] { Zapros(); }); });
    connect(add_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { add(); }); });
    connect(edit_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { edit(); }); });
    connect(delete_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { remove(); }); });
    connect(okB, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancel, &QPushButton::clicked, this, &vyb_kagent::reject);
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] {
        if (mode_ == Selection) ok();
        else ui::Guarded([&] { edit(); });
    });

    auto* top = new QHBoxLayout;
    top->addWidget(ui::BuddyLabel(this, QStringLiteral("Наименование"), filter_));
    top->addWidget(filter_, 1);
    top->addWidget(apply);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit_, delete_}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(okB);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(view_, 1);
    lay->addLayout(buttons);
}

void vyb_kagent::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        selected_ = false;
        name_.clear();
        const bool ro = ReadOnlyLevel();
        for (QPushButton* b : {add_, edit_, delete_}) b->setVisible(!ro);
        {
            const QSignalBlocker b(filter_);
            filter_->clear();
        }
        ui::Guarded([&] { Zapros(inputId_); });
    }
    QDialog::showEvent(e);
    filter_->setFocus(Qt::OtherFocusReason);
}

bool vyb_kagent::eventFilter(QObject* o, QEvent* e)
{
    // Enter in the grid acts as "Ok !"
    if (o == view_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ok();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

double vyb_kagent::currentId() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() && i.row() < model_->rowCount() ? model_->idAt(i.row()) : 0;
}

void vyb_kagent::Zapros(double id)
{
    const Query q = ZaprosKagent(filter_->text());
    model_->run(q.sql, q.params);
    int row = id != 0 ? model_->findRow(QStringLiteral("id"), id) : 0;
    if (row < 0) row = 0;
    if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(row, 0));
}

void vyb_kagent::add()
{
    if (ReadOnlyLevel()) return;
    // a new row whose card is cancelled leaves nothing behind, as in the other directories
    db::Action made(s_);
    const double id = AddCounterparty(s_);
    card_->setId(id);
    card_->exec();
    if (!card_->saved()) {
        made.undo();
        Zapros(currentId());
        return;
    }
    made.done();
    s_.PCommit();
    Zapros(id);
}

void vyb_kagent::edit()
{
    if (ReadOnlyLevel() || model_->rowCount() == 0) return;
    const double id = currentId();
    if (id == 0) return;
    card_->setId(id);
    card_->exec();
    s_.PCommit();
    Zapros(id);
}

void vyb_kagent::remove()
{
    if (ReadOnlyLevel() || model_->rowCount() == 0) return;
    const double id = currentId();
    if (id == 0) return;
    const QString refusal = CheckDeleteCounterparty(s_, id);
    if (!refusal.isEmpty()) {
        platform::current().warning(refusal);
        return;
    }
    if (!platform::current().question(QStringLiteral("Удалить запись"))) return;
    DeleteCounterparty(s_, id);
    s_.PCommit();
    Zapros();
}

void vyb_kagent::ok()
{
    if (mode_ != Selection) {
        accept();
        return;
    }
    if (model_->rowCount() == 0 || !view_->currentIndex().isValid()) return;
    const int row = view_->currentIndex().row();
    selected_ = true;
    id_ = model_->idAt(row);
    name_ = db::Text(model_->field(row, QStringLiteral("name")));
    accept();
}

void vyb_kagent::reject()
{
    selected_ = false;
    QDialog::reject();
}

// --- one directory for the program ---------------------------------------------------

vyb_kagent& counterpartyDirectory(db::Session& s)
{
    static QPointer<vyb_kagent> w;
    static db::Session* owner = nullptr;
    if (!w || owner != &s) {
        delete w;
        w = new vyb_kagent(s, QApplication::activeWindow());
        owner = &s;
    }
    return *w;
}

bool PickCounterparty(db::Session& s, double currentId, double* id, QString* name)
{
    vyb_kagent& w = counterpartyDirectory(s);
    w.setMode(vyb_kagent::Selection);
    w.setId(currentId);
    w.exec();
    if (!w.selected()) return false;
    if (id) *id = w.id();
    if (name) *name = w.name();
    return true;
}

bool EditCounterparty(db::Session& s, double id)
{
    kagent* card = counterpartyDirectory(s).card();
    card->setId(id);
    card->exec();
    return card->saved();
}

} // namespace partners
