/*
 * Looks for rows that point at an employee, division, trade point or employer, driven by tables of
 * probes. Each probe becomes one small query, and the order of the probes in its table decides
 * which reference is reported first. FindReference stops at the first hit, AllReferences goes on
 * and keeps one hit per kind, and DeleteRefusal turns the first hit into a message. The answer
 * holds only for the moment of asking unless the caller has locked the row beforehand.
 */
#include "references.h"

#include "core/db/session.h"

namespace personnel {

namespace {

// One probe: the first row of `table` whose `column` is the id. `kart` names
// the employee column of that table ("" when it has none); the probe reads
// it so that the message can name the person.
struct Probe {
    RefKind kind;
    const char* table;
    // The column compared with the id. A table that can name the row in two columns needs a probe
    // for each, as obrt2 does with idmol and idmol2.
    const char* column;
    const char* kart;
    // Kept as UTF-8 and decoded so in run, while the table and column names are read as Latin-1
    // and must stay plain ASCII.
    const char* message;
};

// An employee's own records and everything that names the person.
const Probe kEmployee[] = {
    {RefKind::StockPerson, "obrt2", "idmol", "", "У данного сотрудника имеются ссылки на МОЛ ОС"},
    {RefKind::StockPerson, "obrt2", "idmol2", "", "У данного сотрудника имеются ссылки на МОЛ ОС"},
    {RefKind::StockPerson, "obrt", "idmol", "", "У данного сотрудника имеются ссылки на МОЛ ОС"},
    {RefKind::StockPerson, "obrt", "idmol2", "", "У данного сотрудника имеются ссылки на МОЛ ОС"},
    {RefKind::StockPerson, "invent", "idmol", "", "У данного сотрудника имеются ссылки на МОЛ ОС"},
    {RefKind::Timesheet, "tabel", "idkart", "idkart", "У данного сотрудника имеются ссылки в Табеле/Начислениях"},
    {RefKind::Contract, "dog", "idkart", "idkart", "У данного сотрудника имеются ссылки на договоры"},
    {RefKind::Seller, "oper", "prodavec", "", "У данного сотрудника имеются ссылки продажу товара (Продавец)"},
    {RefKind::DailyOrder, "daysdeln", "idkart", "idkart", "У данного сотрудника имеются ссылки в ежедневных нарядах"},
    {RefKind::Patent, "patent", "idkart", "idkart", "У данного сотрудника имеются ссылки на патенты"},
    {RefKind::MaterialValue, "cenob", "idkart", "idkart",
     "У данного сотрудника имеются ссылки на выданные материальные ценности"},
    {RefKind::Child, "deti", "idkart", "idkart", "У данного сотрудника имеются записи о детях"},
    {RefKind::Medical, "med", "idkart", "idkart", "У данного сотрудника имеются медицинские книжки/полисы"},
    {RefKind::Vacation, "otpusk", "idkart", "idkart", "У данного сотрудника имеются записи об отпусках"},
    {RefKind::File, "filearchiv", "idkart", "idkart", "У данного сотрудника имеются прикрепленные файлы"},
};

// In kart the row is the employee's own, so its employee column is id and not idkart. Each probe
// here needs an employee column, because the message for a division names the person.
const Probe kDivision[] = {
    {RefKind::Contract, "dog", "idpod", "idkart", "Имеются ссылки на данное подразделение в договорах"},
    {RefKind::EmployeeCard, "kart", "idpod", "id", "Имеются ссылки на данное подразделение в карточках сотрудников"},
    {RefKind::Timesheet, "tabel", "idpod", "idkart", "Имеются ссылки на данное подразделение в Табеле/Начислениях"},
    {RefKind::DailyOrder, "daysdeln", "idpod", "idkart",
     "Имеются ссылки на данное подразделение в ежедневных нарядах"},
};

const Probe kTradePoint[] = {
    {RefKind::Division, "pod", "idtt", "", "В данной Торговой точке имеются Подразделения"},
};

// Only the direct children are probed: divisions hang on trade points, so an employer with any
// division is already stopped by the trade point above it.
const Probe kEmployer[] = {
    {RefKind::TradePoint, "tt", "idorg", "", "В данной организации имеются Торговые точки (филиалы)"},
};

// N is deduced from the array, so a probe added to a table is picked up without a count to
// maintain.
template <size_t N>
QList<Probe> list(const Probe (&p)[N])
{
    return QList<Probe>(std::begin(p), std::end(p));
}

QList<Probe> probes(Referenced what)
{
    switch (what) {
    case Referenced::Employee: return list(kEmployee);
    case Referenced::Division: return list(kDivision);
    case Referenced::TradePoint: return list(kTradePoint);
    case Referenced::Employer: return list(kEmployer);
    }
    // Reached only by a value outside the enum; the empty list then means that nothing is probed.
    return {};
}

QString employeeName(db::Session& s, double idkart)
{
    db::Query q = s.exec(QStringLiteral("select fam, im, ot from kart where id = ?"), {idkart});
    if (!q.next()) return {};
    QStringList parts;
    for (int i = 0; i < 3; ++i) parts << db::Text(q.value(i));
    // Trimming after the join removes the blanks left by missing last parts: a surname alone gives
    // "surname" without trailing spaces.
    return parts.join(QLatin1Char(' ')).trimmed();
}

// Runs one probe; the statement text comes from the tables above only.
bool run(db::Session& s, const Probe& p, double id, Reference* out)
{
    const QString kart = QString::fromLatin1(p.kart);
    // Names of tables and columns cannot be bound as parameters, so they are put into the text;
    // the id is bound. Without an employee column the probe selects the constant 0. For dog and
    // idpod the text is "select first 1 idkart from dog where idpod = ?".
    const QString sql = QStringLiteral("select first 1 %1 from %2 where %3 = ?")
                            .arg(kart.isEmpty() ? QStringLiteral("0") : kart, QString::fromLatin1(p.table),
                                 QString::fromLatin1(p.column));
    db::Query q = s.exec(sql, {id});
    // A miss leaves *out untouched, so the caller can pass the same Reference to the next probe.
    if (!q.next()) return false;
    out->kind = p.kind;
    out->table = QString::fromLatin1(p.table);
    out->idkart = kart.isEmpty() ? 0 : db::Num(q.value(0));
    out->message = QString::fromUtf8(p.message);
    return true;
}

// A division's message names the person of the referring row.
void namePerson(db::Session& s, Referenced what, Reference* r)
{
    if (what != Referenced::Division) return;
    r->message += QStringLiteral("\rСотрудник: ") + employeeName(s, r->idkart);
}

} // namespace

ReferenceCheck FindReference(db::Session& s, Referenced what, double id)
{
    // first is meaningful only when found is true, since its kind has no default value.
    ReferenceCheck c;
    for (const Probe& p : probes(what)) {
        if (run(s, p, id, &c.first)) {
            c.found = true;
            namePerson(s, what, &c.first);
            return c;
        }
    }
    return c;
}

QList<Reference> AllReferences(db::Session& s, Referenced what, double id)
{
    QList<Reference> all;
    for (const Probe& p : probes(what)) {
        bool seen = false;
        // Probes that miss do not count as seen. If obrt2 has no hit in either column but
        // obrt.idmol has one, the remaining stock probes, obrt.idmol2 and invent, are skipped.
        for (const Reference& r : all) seen = seen || r.kind == p.kind;
        if (seen) continue; // one entry per kind: the first table of the kind that points at the row
        Reference r{};
        if (run(s, p, id, &r)) {
            namePerson(s, what, &r);
            all << r;
        }
    }
    return all;
}

QString DeleteRefusal(db::Session& s, Referenced what, double id)
{
    // Answered before any query, since row 0 must stay even when nothing refers to it. For the
    // other kinds 0 is looked up like any id.
    if (what == Referenced::Employee && id == 0) return QStringLiteral("Запись 0 (нет сотрудника) не удаляется");
    const ReferenceCheck c = FindReference(s, what, id);
    return c.found ? c.first.message : QString();
}

} // namespace personnel
