/*
 * Reports on patent payments at a chosen date. The fields are read into a PatentControlFilter,
 * build() fills the work table by it, and the Excel export reads that same table instead of
 * querying again.
 */
#include "PatentRep.h"

#include "core/common/dates.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>

using namespace personnel::reports;

PatentRep::PatentRep(db::Session& s, QWidget* parent)
    : WorkTableReportWindow(s, QStringLiteral("PatentRep"), QStringLiteral("Патент контроль оплаты"), QStringLiteral("tmppat"), parent)
{
    date_ = addDate(QStringLiteral("onDate"), QStringLiteral("на дату"));
    // The order of the items is significant: filter() takes index 0 as "unpaid only". The index of
    // the archive list is likewise passed on unchanged.
    document_ = addList(QStringLiteral("document"), QStringLiteral("Патент"),
                        {QStringLiteral("Патент есть, на дату отсутствует оплата"), QStringLiteral("Все патенты")});
    archive_ = addList(QStringLiteral("archive"), QStringLiteral("Статус"), ArchiveItems(QStringLiteral("Все патенты")));
    search_ = addSearch();
    connect(date_, &QDateEdit::dateChanged, this, [this] { Primenit(); });
}

PatentControlFilter PatentRep::filter() const
{
    PatentControlFilter f;
    f.onDate = date_->date();
    f.unpaidOnly = document_->currentIndex() == 0;
    f.archive = archive_->currentIndex();
    f.search = search_->text();
    return f;
}

reporting::Result PatentRep::build()
{
    return BuildPatentControl(session(), filter(), table());
}

reporting::Result PatentRep::excel(QString* workFile)
{
    return ExcelPatentControl(table(), workFile);
}

QList<GridColumn> PatentRep::columns()
{
    ReportGridModel* m = model();
    // Makes a cell getter for one text field. It keeps the bare pointer to the field name and runs
    // later, when cells are drawn, so the name must be a string literal or live as long.
    auto text = [m](const char* f) { return [m, f](int r) { return QStringList{m->text(r, QString::fromLatin1(f))}; }; };
    return {{QStringLiteral("ФИО Сотрудника"), 260, text("FIO")},
            {QStringLiteral("Патент"), 180, text("SERNUM")},
            {QStringLiteral("Выдан"), 90, [m](int r) { return QStringList{common::DateText(m->date(r, QStringLiteral("DAT")))}; }},
            {QStringLiteral("Оплачено по дату"), 90, [m](int r) { return QStringList{ListDate(m->date(r, QStringLiteral("DATEND")))}; }},
            {QStringLiteral("Статус"), 60, text("STATUS")}};
}
