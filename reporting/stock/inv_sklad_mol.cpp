/*
 * Shows stock balances on a date by batch, warehouse and responsible person. The date, item texts
 * and warehouse go into the database query when build() runs, while the person text and the sort
 * order also act on the finished work table. That is why a change of order goes through reshow(),
 * which sets the view and total again without querying the database. Both paths end in
 * ShowSkladMol, so the total belongs to the rows in the grid.
 */
#include "inv_sklad_mol.h"

#include "core/common/dates.h"
#include "core/ui/controls.h"
#include "warehouse/pickers/directory.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace reporting::stock;

inv_sklad_mol::inv_sklad_mol(db::Session& s, QWidget* parent)
    : ReportWindow(QStringLiteral("inv_sklad_mol"), QStringLiteral("Отчет по остаткам в разрезе Склад/МОЛ"), parent), s_(s)
{
    // its own text boxes instead of the goods filter dialog
    filterButton()->hide();
    filterLabel()->hide();
    date_ = new QDateEdit(this);
    date_->setObjectName(QStringLiteral("date"));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Makes a text box in which the Return key starts a build, the same as the build button. The
    // four boxes differ just in their object name.
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        connect(e, &QLineEdit::returnPressed, this, [this] { Sformirovat(); });
        return e;
    };
    name_ = edit("name");
    code_ = edit("code");
    producer_ = edit("producer");
    mol_ = edit("mol");
    sklad_ = new QLineEdit(this);
    sklad_->setObjectName(QStringLiteral("sklad"));
    sklad_->setReadOnly(true);
    QPushButton* pick = ui::MakeButton(this, QStringLiteral("pickSklad"), QStringLiteral("..."), QStringLiteral("Выбрать склад"));
    pick->setAccessibleName(QStringLiteral("Выбрать склад"));
    QPushButton* clear = ui::MakeButton(this, QStringLiteral("resetSklad"), QStringLiteral("X"), QStringLiteral("Сбросить склад"));
    clear->setAccessibleName(QStringLiteral("Сбросить склад"));
    connect(pick, &QPushButton::clicked, this, [this] { chooseSklad(); });
    // Id 0 lifts the warehouse restriction, so the next build covers all warehouses.
    connect(clear, &QPushButton::clicked, this, [this] { setSklad(0, {}); });
    order_ = new QComboBox(this);
    order_->setObjectName(QStringLiteral("order"));
    order_->addItems({QStringLiteral("Склад/МОЛ"), QStringLiteral("МОЛ/Склад")});
    // Connected after the items are added: the first item put into an empty combo box changes its
    // current index and would otherwise call reshow() during construction.
    connect(order_, &QComboBox::currentIndexChanged, this, [this] { reshow(); });

    auto* g = new QGridLayout;
    int col = 0;
    // Puts a caption in row 0 and its field below it in row 1, then moves one column on. The two
    // warehouse buttons take columns of their own in row 1 without a caption, so they stand right
    // beside the warehouse field.
    auto put = [&](const QString& caption, QWidget* w) {
        g->addWidget(ui::BuddyLabel(this, caption, w), 0, col);
        g->addWidget(w, 1, col++);
    };
    put(QStringLiteral("Дата"), date_);
    put(QStringLiteral("Наименование"), name_);
    put(QStringLiteral("Код"), code_);
    put(QStringLiteral("Произв."), producer_);
    put(QStringLiteral("МОЛ"), mol_);
    put(QStringLiteral("Склад"), sklad_);
    g->addWidget(pick, 1, col++);
    g->addWidget(clear, 1, col++);
    put(QStringLiteral("Порядок"), order_);
    inputs()->addLayout(g);
    inputs()->addStretch(1);
    bottom()->addStretch(1);
    total_ = addTotal(QStringLiteral("total"), QStringLiteral("Итого сумма:"));

    ReportModel* m = model();
    auto text = [m](const char* f) { return [m, f](int r) { return m->text(r, QString::fromLatin1(f)); }; };
    const QList<ReportColumn> columns{
        {QStringLiteral("Код товара"), 110, text("KODT"), text("KODT5")},
        {QStringLiteral("Наименование"), 260, text("NAMET"), text("NAMEG")},
        {QStringLiteral("Склад"), 130, text("NAMES"), {}},
        {QStringLiteral("МОЛ"), 180, text("NAMEM"), {}},
        {QStringLiteral("Остаток"), 80, [m](int r) { return Qty(m->num(r, QStringLiteral("KOLVO"))); }, text("EDIZM"), true},
        {QStringLiteral("Цена оприх."), 90, [m](int r) { return Money(m->num(r, QStringLiteral("CENA"))); }, {}, true},
        {QStringLiteral("Сумма"), 100, [m](int r) { return Money(m->num(r, QStringLiteral("SUMMA"))); }, {}, true},
        {QStringLiteral("Дата поступл."), 80, [m](int r) { return common::DateText(m->field(r, QStringLiteral("DAT")).toDate()); }, {}},
    };
    showColumns(columns);
}

void inv_sklad_mol::prepare()
{
    // Just the date is reset on showing; the typed texts, the warehouse and the order stay from
    // the last use.
    date_->setDate(QDate::currentDate());
}

QString inv_sklad_mol::totalText() const
{
    return total_->text();
}

void inv_sklad_mol::setSklad(double id, const QString& name)
{
    idsklad_ = id;
    // Unlike a chosen warehouse, id 0 leaves the field empty whatever name is passed.
    sklad_->setText(id != 0 ? name : QString());
}

void inv_sklad_mol::chooseSklad()
{
    // The directory callable may be unset, and then nothing happens; an empty answer keeps the
    // current warehouse.
    if (!pickers::smallDirectory()) return;
    if (const auto c = pickers::smallDirectory()(QStringLiteral("sklad"), idsklad_)) setSklad(c->id, c->name);
}

SkladMolInput inv_sklad_mol::input() const
{
    SkladMolInput in;
    in.date = date_->date();
    in.name = name_->text();
    in.code = code_->text();
    in.producer = producer_->text();
    in.mol = mol_->text();
    in.idsklad = idsklad_;
    // Index 1 is the person-first entry, so the order of the items added in the constructor
    // matters here.
    in.molFirst = order_->currentIndex() == 1;
    return in;
}

bool inv_sklad_mol::build()
{
    reporting::FillProgress wait(0);
    // BuildSkladMol returns the total of the rows left by the person filter, not of the whole
    // table it filled.
    total_->setText(Money(BuildSkladMol(s_, input(), table_).amount()));
    return true;
}

void inv_sklad_mol::reshow()
{
    // The order can be changed before the first build, when there is no table to set a view on.
    if (!table_.isCreated()) return;
    ui::Guarded([&] {
        // Sorts and filters the rows already in the work table. A changed date, item text or
        // warehouse has no effect on them until the next build.
        total_->setText(Money(ShowSkladMol(input(), table_).amount()));
        model()->refresh();
    });
}

reporting::Result inv_sklad_mol::excel(QString* workFile)
{
    // the shown rows as the person filter and the order stand now
    total_->setText(Money(ShowSkladMol(input(), table_).amount()));
    // The grid reads the same view that was just changed, so it is refreshed to agree with the new
    // total and the workbook.
    model()->refresh();
    return ExcelSkladMol(table_, input(), workFile);
}
