/*
 * Lists candidates by interview date and opens the card on one of them. The controls above the
 * grid and the extra filter window are gathered by filter(), and the list, the filter's
 * description and the Excel export all draw on its result. Adding, editing and deleting end by
 * running the list again. The session is shared with the card and the filter window, so work
 * written from here is either settled by the card or committed at once.
 */
#include "kandidat_tab.h"

#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "core/ui/listwindow.h"
#include "filter_kandid.h"
#include "kandidat.h"
#include "personnel/employees/employees.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace cand = personnel::candidates;

namespace personnel {

KandidatTab::KandidatTab(db::Session& s, QWidget* parent) : QWidget(parent), s_(s)
{
    setObjectName(QStringLiteral("kandidatTab"));
    model_ = new cand::KandidatModel(s_, this);
    extra_ = new filter_kandid(s_, this);
    card_ = new kandidat(s_, this);
    auto date = [this](const char* name) {
        auto* d = new QDateEdit(QDate::currentDate(), this);
        d->setObjectName(QString::fromLatin1(name));
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    // Changing a date, the search text or the sort does not run the list by itself. The new values
    // count from the next run, such as the one "Применить" starts.
    from_ = date("dateFrom");
    to_ = date("dateTo");
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    search_->setToolTip(QStringLiteral("Фильтр по ФИО"));
    sort_ = new QComboBox(this);
    sort_->setObjectName(QStringLiteral("sort"));
    sort_->addItems(cand::SortNames());
    filterLabel_ = new QLabel(this);
    filterLabel_->setObjectName(QStringLiteral("filterLabel"));
    filterLabel_->setAccessibleName(QStringLiteral("Фильтр"));

    add_ = ui::MakeButton(this, QStringLiteral("add"), QStringLiteral("Добавить запись"), QStringLiteral("Добавить запись"));
    edit_ = ui::MakeButton(this, QStringLiteral("edit"), QStringLiteral("Редактировать запись"),
                           QStringLiteral("Редактировать запись"));
    delete_ = ui::MakeButton(this, QStringLiteral("delete"), QStringLiteral("Удалить запись"), QStringLiteral("Удалить запись"));
    QPushButton* apply = ui::MakeButton(this, QStringLiteral("apply"), QStringLiteral("Применить"), QStringLiteral("Обновить"));
    QPushButton* excel = ui::MakeButton(this, QStringLiteral("excel"), QStringLiteral("Excel"),
                                        QStringLiteral("Экспорт отчета в Excel"));
    QPushButton* extra = ui::MakeButton(this, QStringLiteral("extraFilter"), QStringLiteral("Фильтр"),
                                        QStringLiteral("Дополнительный  фильтр "));
    connect(add_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { add(); }); });
    connect(edit_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { edit(); }); });
    connect(delete_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { remove(); }); });
    // The current id is passed along so that a refresh looks for the same candidate instead of
    // going to the first row.
    connect(apply, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ZaprosKandidat(currentId()); }); });
    connect(excel, &QPushButton::clicked, this, [this] { ui::Guarded([&] { exportExcel(); }); });
    connect(extra, &QPushButton::clicked, this, [this] { ui::Guarded([&] { extraFilter(); }); });

    auto* filters = new QHBoxLayout;
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Дата собеседования с"), from_));
    filters->addWidget(from_);
    filters->addWidget(new QLabel(QStringLiteral("по"), this));
    filters->addWidget(to_);
    to_->setAccessibleName(QStringLiteral("Дата собеседования по"));
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Фильтр по ФИО"), search_));
    filters->addWidget(search_, 1);
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Сортировка"), sort_));
    filters->addWidget(sort_);
    filters->addWidget(filterLabel_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit_, delete_, apply, excel, extra}) buttons->addWidget(b);
    buttons->addStretch(1);

    view_ = new grid::GridView(grid::Look{}, this);
    view_->setObjectName(QStringLiteral("grid"));
    view_->setAccessibleName(QStringLiteral("Собеседование"));
    view_->setModel(model_);
    // One width per column, in the model's order. The loop reads up to ColumnCount, so a column
    // added to the model needs its width here as well.
    const int widths[] = {220, 55, 110, 85, 140, 110, 70, 180, 180, 105, 105, 75, 150, 80, 120, 150};
    for (int c = 0; c < cand::KandidatModel::ColumnCount; ++c) view_->setColumnWidth(c, widths[c]);
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { ui::Guarded([&] { edit(); }); });
    // the titles are written to break over two lines ("Дата собесе- дования")
    view_->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    // Leaves room for three lines of title text; the wrapped titles need the height.
    view_->horizontalHeader()->setMinimumHeight(3 * view_->fontMetrics().height());

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addLayout(filters);
    lay->addLayout(buttons);
    lay->addWidget(view_, 1);
}

void KandidatTab::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Restoring the main window sends a spontaneous show, which must not wipe the filters. Coming
    // back to the page from another one is an ordinary show and does reset them.
    if (e->spontaneous() || !s_.isOpen()) return;
    ui::Guarded([&] { resetOnShow(); });
}

// The query runs last, so it sees every control already reset. Both ends of the range become
// today, which means older interviews appear only after the user widens the dates.
void KandidatTab::resetOnShow()
{
    filterLabel_->clear();
    description_.clear();
    from_->setDate(QDate::currentDate());
    to_->setDate(QDate::currentDate());
    extra_->reset();
    sort_->setCurrentIndex(0);
    search_->clear();
    ZaprosKandidat();
}

cand::Filter KandidatTab::filter() const
{
    cand::Filter f;
    f.from = from_->date();
    f.to = to_->date();
    f.search = search_->text();
    f.sort = sort_->currentIndex();
    // Applied last, so the extra window's conditions are laid over those set above.
    extra_->apply(f);
    return f;
}

double KandidatTab::currentId() const
{
    return ui::CurrentId(view_, model_);
}

void KandidatTab::ZaprosKandidat(double id)
{
    const cand::Query q = cand::ZaprosKandidat(filter());
    model_->run(q.sql, q.params);
    // Id 0 means no particular candidate and goes to row 0; another id is looked up in the rows
    // just loaded, so the search must follow run().
    ui::PositionOn(view_, id != 0 ? model_->findRow(QStringLiteral("id"), id) : 0);
}

void KandidatTab::add()
{
    if (ReadOnlyLevel()) return;
    // Asked before the insert, so a refusal leaves nothing to roll back.
    if (!platform::current().question(QStringLiteral("Добавить нового Кандидата"))) return;
    // The new row is not committed here. The card's "Ok !" commits it together with the fields,
    // and its "Отмена" rolls it back; the list is run again in both cases.
    const double id = cand::AddCandidate(s_);
    card_->setId(id);
    card_->exec();
    ZaprosKandidat(id);
}

// There is no level check, because the card itself disables its inputs for a read-only level and
// can still be used for viewing.
void KandidatTab::edit()
{
    if (model_->rowCount() == 0) return;
    const double id = currentId();
    card_->setId(id);
    card_->exec();
    ZaprosKandidat(id);
}

void KandidatTab::remove()
{
    if (ReadOnlyLevel() || model_->rowCount() == 0) return;
    const double id = currentId();
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    cand::DeleteCandidate(s_, id);
    // No card window follows a deletion, so it has to be committed here.
    s_.PCommit();
    ZaprosKandidat();
}

void KandidatTab::extraFilter()
{
    extra_->exec();
    // values added or renamed in the directory from the filter are kept now,
    // not left open in the shared transaction
    if (!ReadOnlyLevel() && s_.inTransaction()) s_.PCommit();
    // The label only says that a filter is set; the wording stays in description_ for callers of
    // description().
    description_ = cand::FilterDescription(filter());
    filterLabel_->setText(description_.isEmpty() ? QString() : QStringLiteral("Установлен фильтр"));
    ZaprosKandidat();
}

void KandidatTab::exportExcel()
{
    // The export takes the controls as they stand now, not the rows on screen: a search typed but
    // not yet applied already counts.
    const cand::ExportResult r = cand::ExportCandidates(s_, filter());
    if (!r.ok) platform::current().error(r.message);
}

void KandidatTab::setReadOnly(bool readOnly)
{
    // Editing stays available, since it also serves for viewing; add() and remove() test the level
    // themselves too.
    for (QPushButton* b : {add_, delete_}) b->setVisible(!readOnly);
}

} // namespace personnel
