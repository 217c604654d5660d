/*
 * Reports on medical documents in two forms, books or policies, switched by policies_. build()
 * stores the filter values in built_, adapts the title and the end-date button to them, and fills
 * the work table. columns() takes the document choice from built_ and excel() gets all of it, so
 * both go by the filter of the last build and not by fields changed since. The sort buttons are
 * the exception among the inputs: they have no value of their own, but change sort_ and build at
 * once.
 */
#include "medkn_Rep.h"

#include "core/common/dates.h"
#include "core/common/money.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace personnel::reports;

medkn_Rep::medkn_Rep(db::Session& s, QWidget* parent)
    : WorkTableReportWindow(s, QStringLiteral("medkn_Rep"), QStringLiteral("Медицинские книжки"), QStringLiteral("tmpmed"), parent)
{
    date_ = addDate(QStringLiteral("onDate"), QStringLiteral("на дату"));
    // The index of the chosen item becomes the filter's document value, which is compared with
    // NoDocumentAtAll, so reordering these items would change what they select.
    document_ = addList(QStringLiteral("document"), QStringLiteral("Документ"),
                        {QStringLiteral("Документ есть, на дату отсутствует "), QStringLiteral("Все документы"),
                         QStringLiteral("Документ отсутствует вообще")});
    archive_ = addList(QStringLiteral("archive"), QStringLiteral("Статус"), ArchiveItems(QStringLiteral("Статус не важен")));
    state_ = addList(QStringLiteral("state"), QStringLiteral("Сотрудник"), EmployeeStateItems());
    ig_ = addList(QStringLiteral("ig"), QStringLiteral("ИГ"), {QStringLiteral("Все"), QStringLiteral("ИГ да"), QStringLiteral("ИГ нет")});
    search_ = addSearch();
    const QString nameHint = QStringLiteral("Сортировка по ФИО");
    const QString endHint = QStringLiteral("Сортировка по  дате окончания\nПо возрастанию\nПо убыванию (нажать дважды)");
    sortName_ = new QPushButton(QStringLiteral("↓А"), this);
    sortName_->setObjectName(QStringLiteral("sortName"));
    sortName_->setToolTip(nameHint);
    sortName_->setAccessibleName(nameHint);
    sortEnd_ = new QPushButton(QStringLiteral("⇅"), this);
    sortEnd_->setObjectName(QStringLiteral("sortEnd"));
    sortEnd_->setToolTip(endHint);
    sortEnd_->setAccessibleName(endHint);
    // The width follows the text as measured in the button's own font: a caption 14 pixels wide
    // gives a button of 34.
    for (QPushButton* b : {sortName_, sortEnd_}) b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 20);
    addFilter(sortName_);
    addFilter(sortEnd_);
    connect(sortName_, &QPushButton::clicked, this, [this] {
        sort_ = MedicalFilter::ByName;
        Primenit();
    });
    connect(sortEnd_, &QPushButton::clicked, this, [this] {
        // The new order is worked out from the present one, which lets a second click turn the
        // direction round.
        sort_ = NextEndDateSort(sort_);
        Primenit();
    });
}

MedicalFilter medkn_Rep::filter() const
{
    MedicalFilter f;
    f.policies = policies_;
    f.onDate = date_->date();
    f.document = document_->currentIndex();
    f.archive = archive_->currentIndex();
    f.state = state_->currentIndex();
    f.ig = ig_->currentIndex();
    f.search = search_->text();
    f.sort = sort_;
    f.today = QDate::currentDate();
    return f;
}

void medkn_Rep::reset()
{
    // The order is kept in a member and would otherwise carry over from the last showing. The
    // date, the lists and the search are left as they are here.
    sort_ = MedicalFilter::ByName;
}

reporting::Result medkn_Rep::build()
{
    // Taken before anything else, since the button below and later columns() depend on it.
    built_ = filter();
    // The constructor has set the title for books, and setPolicies() can be called only after it,
    // so the title is settled at build time.
    setWindowTitle(policies_ ? QStringLiteral("Медицинские полисы") : QStringLiteral("Медицинские книжки"));
    view()->setAccessibleName(windowTitle());
    const bool none = built_.document == MedicalFilter::NoDocumentAtAll;
    // Without documents there is no end date to sort by; for policies the button is hidden as
    // well.
    sortEnd_->setVisible(!none && !policies_);
    return BuildMedical(session(), built_, table());
}

reporting::Result medkn_Rep::excel(QString* workFile)
{
    return ExcelMedical(table(), built_, workFile);
}

QList<GridColumn> medkn_Rep::columns()
{
    ReportGridModel* m = model();
    // The callback keeps the bare pointer f, which stays valid because each call here passes a
    // string literal.
    auto text = [m](const char* f) { return [m, f](int r) { return QStringList{m->text(r, QString::fromLatin1(f))}; }; };
    const GridColumn name{QStringLiteral("ФИО Сотрудника"), 240, text("FIO")};
    const GridColumn service{QStringLiteral("Стаж в организации"), 110, text("STAJ")};
    // Employees with no document at all have only a name and a length of service to show.
    if (built_.document == MedicalFilter::NoDocumentAtAll) return {name, service};
    QList<GridColumn> cols{
        name,
        {QStringLiteral("Документ серия, номер"), 150, text("SERNUM")},
        {QStringLiteral("Дата выдачи"), 80, [m](int r) { return QStringList{common::DateText(m->date(r, QStringLiteral("DAT")))}; }},
        {QStringLiteral("Действует          по дату"), 80,
         [m](int r) { return QStringList{ListDate(m->date(r, QStringLiteral("DATEND")))}; }},
        {QStringLiteral("Статус"), 50, text("STATUS")}};
    // Policies stop after these five columns; the service, act and commission columns are added
    // for books only.
    if (policies_) return cols;
    cols << service
         << GridColumn{QStringLiteral("Сумма по Акту"), 90,
                       [m](int r) { return QStringList{common::FormatMoney(m->num(r, QStringLiteral("SUMMA")))}; }, true}
         << GridColumn{QStringLiteral("Возм., %"), 60,
                       [m](int r) { return QStringList{common::FormatEdit(m->num(r, QStringLiteral("PROC"))) + QLatin1Char('%')}; }, true}
         << GridColumn{QStringLiteral("Сумма возм."), 90,
                       [m](int r) { return QStringList{common::FormatMoney(m->num(r, QStringLiteral("SUMVOZM")))}; }, true}
         << GridColumn{QStringLiteral("Месяц акта"), 60, text("MES")}
         << GridColumn{QStringLiteral("Комиссия дата"), 80, [m](int r) {
                           // A missing date, or one before MinEntryDate(), leaves the cell empty;
                           // that day itself is still shown.
                           const QDate d = m->date(r, QStringLiteral("DKOMIS"));
                           return QStringList{d.isValid() && d >= common::MinEntryDate() ? common::DateText(d) : QString()};
                       }};
    return cols;
}
