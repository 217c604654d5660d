// The printed acts of write-offs and transfers.

#include "documents.h"
#include "moves.h"
#include "document_parts.h"

#include "core/common/dates.h"
#include "core/db/session.h"

namespace operations {

using common::Decimals;
using common::DRound;
using common::Kopecks;
using reporting::ExcelReport;
using reporting::Result;

namespace {

// One printed row with its texts already joined from the directories. The idmol here is the person
// on the receiving side of the line, which is what the transfer note selects by.
struct MoveLine {
    double kolvo = 0, cena = 0, idmol = 0;
    QString name, group, section, kod, kod5, edizm, note, sklad, kac;
    // name, group, then the section with the codes, each on its own line
    QString description() const
    {
        // An item without a group keeps an empty second line, so the codes stay on the third line
        // in every row.
        return name + QLatin1Char('\n') + group + QLatin1Char('\n') + section + QLatin1Char(' ') + kod
            + QLatin1Char(' ') + kod5;
    }
};

// Feeds both printed forms. A line whose batch or item is gone drops out through the inner joins,
// while a missing group, section or warehouse only leaves its text empty. The warehouse name is
// joined on idsklad, the receiving side. Ordering by id within a date keeps the rows in the same
// order on each printing.
QList<MoveLine> moveLines(db::Session& s, double idoper)
{
    QList<MoveLine> out;
    db::Query q = s.exec(QStringLiteral("select l.kolvo, b.cena, l.idmol, t.name, g.name, r.name, t.kod, t.kod5, t.edizm, "
                                        "l.note, k.name, b.kac from obrt2 l join obrt b on b.id = l.idobrt "
                                        "join tovar t on t.id = b.idtovar left join gruppat g on g.id = t.idgruppa "
                                        "left join razdel r on r.id = g.idrazdel left join sklad k on k.id = l.idsklad "
                                        "where l.idoper = ? order by l.dat, l.id"),
                         {idoper});
    while (q.next()) {
        // Values are read by position, so a column added to the select has to be matched by the
        // indexes here.
        MoveLine l;
        l.kolvo = db::Num(q.value(0));
        l.cena = db::Num(q.value(1));
        l.idmol = db::Num(q.value(2));
        l.name = db::Text(q.value(3));
        l.group = db::Text(q.value(4));
        l.section = db::Text(q.value(5));
        l.kod = db::Text(q.value(6));
        l.kod5 = db::Text(q.value(7));
        l.edizm = db::Text(q.value(8));
        l.note = db::Text(q.value(9));
        l.sklad = db::Text(q.value(10));
        l.kac = db::Text(q.value(11));
        out << l;
    }
    return out;
}

} // namespace

Result PrintWriteOffAct(db::Session& s, const MoveHeader& h, QString* workFile)
{
    const OrgInfo org = ReadOrg(s);
    const QList<MoveLine> lines = moveLines(s, h.id);
    ExcelReport rep(QStringLiteral("списание_ос"));
    const Result st = rep.start();
    // A report that did not start is returned before any cell is written to it.
    if (!st.ok) return st;
    rep.cell(QStringLiteral("A1"), QStringLiteral("Организация: ") + org.org);
    rep.cell(QStringLiteral("A5"), QStringLiteral("Дата: ") + DocDateText(h.dat));
    rep.cell(QStringLiteral("A7"), QStringLiteral("Документ: ") + h.numdok);
    rep.beginRows(9, 10, 4);
    SpareRows spare(rep.sheet(), 10, 30, int(lines.size()));
    int n = 0;
    for (const MoveLine& l : lines) {
        rep.clearBuffer();
        rep.set(1, double(++n));
        rep.set(2, l.description());
        // Quantity and unit share one text cell, so this column holds no numbers that could be
        // summed in the sheet.
        rep.set(3, common::FormatEdit(l.kolvo) + QLatin1Char(' ') + l.edizm);
        rep.set(4, l.note);
        rep.writeRow();
    }
    rep.drawBorders();
    spare.finish();
    return FinishReport(rep, workFile);
}

Result PrintTransferNote(db::Session& s, const MoveHeader& h, double idmol, const QString& person, QString* workFile)
{
    const OrgInfo org = ReadOrg(s);
    QList<NoteLine> lines;
    // The amount is rounded per line before it becomes kopecks: 3 at 1.114 gives 3.342, printed as
    // 3.34. When no line has this person, the note is still printed from an empty list.
    for (const MoveLine& l : moveLines(s, h.id))
        if (l.idmol == idmol)
            lines << NoteLine{l.description(), l.sklad, l.edizm, l.kac, l.kolvo, l.cena,
                              Kopecks::of(DRound(Decimals(2), l.kolvo * l.cena))};
    return PrintMolNote(org.org, h.dat, person, lines, workFile);
}

} // namespace operations
