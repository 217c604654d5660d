/*
 * Shows an employee export in a grid whose columns come from a separate choice dialog. Parametry()
 * runs that dialog and then Zapros(), which builds the rows and hands them to the model. Excel()
 * works from the grid rather than the choice, so it follows columns hidden or moved on screen. The
 * windows are made once and shown again by the registered callbacks, so they keep their state
 * between showings.
 */
#include "kadr.h"

#include "report_window.h"
#include "vvodperiod.h"
#include "vyborka.h"

#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "personnel/ui/reports_menu.h"
#include "reporting/worktable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

using namespace personnel::reports;

namespace personnel {

QList<int> ShownGridColumns(const QTableView* view)
{
    QList<int> out;
    const QHeaderView* h = view->horizontalHeader();
    // Goes by position on screen: if columns 0, 1, 2 are shown as 2, 0, 1 and column 0 is hidden,
    // the result is 2, 1.
    for (int visual = 0; visual < h->count(); ++visual) {
        const int c = h->logicalIndex(visual);
        if (!view->isColumnHidden(c)) out << c;
    }
    return out;
}

void ExportShownGrid(const QTableView* view, QString* workFile)
{
    const reporting::Result r = ExportGrid(*view->model(), ShownGridColumns(view), workFile);
    if (!r.ok) platform::current().error(r.message);
}

} // namespace personnel

kadr::kadr(db::Session& s, vyborka& choice, QWidget* parent) : QDialog(parent), s_(s), choice_(choice)
{
    setObjectName(QStringLiteral("kadr"));
    setWindowTitle(QStringLiteral("Кадровые отчеты"));
    resize(1000, 600);
    QPushButton* params = ui::MakeButton(this, QStringLiteral("params"), QStringLiteral("Параметры"),
                                         QStringLiteral("Параметры выводимых данных"));
    QPushButton* excel = ExcelButton(this);
    QPushButton* ok = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    connect(params, &QPushButton::clicked, this, [this] { ui::Guarded([&] { Parametry(); }); });
    connect(excel, &QPushButton::clicked, this, [this] { ui::Guarded([&] { Excel(); }); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    model_ = new EmployeeExportModel(this);
    view_ = ReportGrid(this, windowTitle());
    view_->setModel(model_);
    auto* top = new QHBoxLayout;
    top->addWidget(params);
    top->addWidget(excel);
    top->addStretch(1);
    top->addWidget(ok);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(view_, 1);
}

void kadr::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous()) return; // coming back from a minimised state asks nothing again
    // the column choice comes up over the window once it is on screen
    QTimer::singleShot(0, this, [this] {
        // The window may have been closed before the timer fired; the choice must not come up
        // then.
        if (isVisible()) ui::Guarded([&] { Parametry(); });
    });
}

void kadr::Parametry()
{
    // The result of exec() is not used: the query runs however the dialog was closed.
    choice_.exec();
    Zapros();
}

void kadr::Zapros()
{
    EmployeeExport rows;
    {
        // Lives only for this block, so it is gone before the model and the grid are updated.
        reporting::FillProgress wait(0);
        rows = BuildEmployeeExport(s_, choice_.choice());
    }
    model_->setExport(std::move(rows));
    // Widths are measured from the contents, so this must come after the model has its new rows.
    view_->resizeColumnsToContents();
}

void kadr::Excel()
{
    personnel::ExportShownGrid(view_, &workFile_);
}

namespace personnel {

void InstallKadrReports(QWidget& main, db::Session& s)
{
    // Made first because kadr keeps a reference to it. All three windows are children of main, so
    // the pointers captured below hold only as long as main does.
    auto* choice = new vyborka(&main);
    auto* exportWindow = new kadr(s, *choice, &main);
    auto* birthdays = new vvodperiod(s, &main);
    personnelReport(PersonnelReport::EmployeeExport) = [exportWindow](QWidget*) { exportWindow->exec(); };
    personnelReport(PersonnelReport::Birthdays) = [birthdays](QWidget*) { birthdays->exec(); };
}

} // namespace personnel
