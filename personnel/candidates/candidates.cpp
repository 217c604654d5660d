/*
 * Keeps candidates and their lookup lists of positions and sources in the database and exports
 * them to a workbook. ZaprosKandidat() turns a Filter into the query that ExportCandidates() runs.
 * Result and status codes are indexes into ResultTexts() and StatusTexts(); a filter holds them
 * raised by one, so that 0 can mean no filter. Missing dates are stored as EmptyDate() and told
 * apart by IsSet(). LinkToEmployee() and MakeEmployee() tie a candidate to a kart row through
 * idkart. Functions that change these tables leave the commit to the caller.
 */
#include "candidates.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/session.h"
#include "personnel/employees/employees.h"
#include "reporting/report.h"
#include "reporting/worktable.h"

#include <QColor>
#include <QSqlQuery>

namespace personnel::candidates {

namespace {

// The names' column width: a longer text would be cut by the engine with a
// bare truncation error, so it is refused with its caption first.
void CheckText(const QString& caption, const QString& text, int width)
{
    db::CheckStorable(caption, text);
    if (text.size() > width)
        throw db::Error(QStringLiteral("%1: не более %2 символов").arg(caption).arg(width));
}

// Writes use this in place of an invalid date, so the columns hold the marker day that IsSet()
// treats as no date.
QDate Stored(const QDate& d)
{
    return d.isValid() ? d : EmptyDate();
}

QString Fio(const QString& fam, const QString& im, const QString& ot)
{
    return FullName(fam, im, ot);
}

} // namespace

// The position in the list is the code stored in kandidat.resultat, so 1 reads as Годен.
// Reordering the entries would change the meaning of stored rows.
const QStringList& ResultTexts()
{
    static const QStringList t{QStringLiteral("<..>"), QStringLiteral("Годен"), QStringLiteral("Не годен")};
    return t;
}

const QStringList& StatusTexts()
{
    static const QStringList t{QStringLiteral("<..>"), QStringLiteral("Да"), QStringLiteral("Нет")};
    return t;
}

// QList::value() returns an empty string for an index outside the list, so an unknown code shows
// as blank instead of failing.
QString CodeText(const QStringList& texts, int code)
{
    return texts.value(code);
}

// The order must match the orders array in ZaprosKandidat(), which is indexed by the same sort
// number: 1 is Вакансия here and d.name2 there.
const QStringList& SortNames()
{
    static const QStringList t{QStringLiteral("Дата собеседования"), QStringLiteral("Вакансия"),
                               QStringLiteral("Источник"),           QStringLiteral("Результат"),
                               QStringLiteral("Дата стажировки ПЛАН"), QStringLiteral("Дата стажтровки ФАКТ"),
                               QStringLiteral("Стал сотрудником")};
    return t;
}

QDate EmptyDate()
{
    return QDate(1899, 12, 30);
}

// Only days after 1 January 2000 count, so an invalid date and the stored 30.12.1899 both read as
// not set; 1 January 2000 itself does too.
bool IsSet(const QDate& d)
{
    return d.isValid() && d > QDate(2000, 1, 1);
}

QString ShownDate(const QDate& d)
{
    return IsSet(d) ? common::DateText(d) : QString();
}

QString InUseText()
{
    return QStringLiteral("Удаление невозможно, имеются ссылки на данную запись");
}

QString FilterDescription(const Filter& f)
{
    QString d;
    if (f.iddoljn != 0) d += QStringLiteral("Должность=") + f.doljnName.trimmed();
    if (f.idistok != 0) d += QStringLiteral(" Источник=") + f.istokName;
    // The filter value is the code plus one: 2 gives code 1, Годен, and 1 asks for rows still at
    // <..>.
    if (f.result != 0) d += QStringLiteral(" Результат=") + CodeText(ResultTexts(), f.result - 1);
    if (f.status != 0) d += QStringLiteral(" Стал сотрудником=") + CodeText(StatusTexts(), f.status - 1);
    auto date = [&](const QDate& v, const char* text) {
        if (IsSet(v)) d += QString::fromUtf8(text) + common::DateText(v);
    };
    date(f.stajFrom, " Стажировка ПЛАН>=");
    date(f.stajTo, " Стажировка ПЛАН<=");
    date(f.staj2From, " Стажировка ФАКТ>=");
    date(f.staj2To, " Стажировка ФАКТ<=");
    return d.trimmed();
}

// Builds the SQL text and its parameters side by side. The placeholders are positional, so every
// condition has to append its values in the order of its question marks. Both joins are inner: a
// candidate whose iddoljn or idistok has no row in sprkand would vanish from the list.
Query ZaprosKandidat(const Filter& f)
{
    Query q;
    q.sql = QStringLiteral(
        "select k.id, k.fam, k.im, k.ot, k.birthday, k.phone, k.dat, k.resume1, k.resume2, k.datstaj, k.datstaj2, "
        "k.status, k.pricina, k.resultat, k.iddoljn, k.idistok, k.rpo, k.stavka0, k.note, "
        "d.name as doljnname, i.name as istokname "
        "from kandidat k join sprkand d on d.id = k.iddoljn join sprkand i on i.id = k.idistok "
        "where k.dat >= ? and k.dat <= ?");
    q.params << f.from << f.to;
    if (!f.search.trimmed().isEmpty()) {
        // The search uses fio2, the joined name that WriteCandidate() builds with db::UpperTwin(),
        // instead of the three name columns.
        q.sql += QStringLiteral(" and k.fio2 like ?");
        q.params << db::LikeAnywhere(f.search);
    }
    if (f.iddoljn != 0) {
        q.sql += QStringLiteral(" and k.iddoljn = ?");
        q.params << f.iddoljn;
    }
    if (f.idistok != 0) {
        q.sql += QStringLiteral(" and k.idistok = ?");
        q.params << f.idistok;
    }
    if (f.status != 0) {
        q.sql += QStringLiteral(" and k.status = ?");
        q.params << f.status - 1;
    }
    if (f.result != 0) {
        q.sql += QStringLiteral(" and k.resultat = ?");
        q.params << f.result - 1;
    }
    auto bound = [&](const QDate& d, const char* cond) {
        if (!IsSet(d)) return;
        q.sql += QString::fromLatin1(cond);
        q.params << d;
    };
    // an upper bound alone would also let through every candidate without
    // the date (stored as 30.12.1899): the date must be set as well
    const QDate unset(2000, 1, 1);
    bound(f.stajFrom, " and k.datstaj >= ?");
    if (IsSet(f.stajTo)) {
        q.sql += QStringLiteral(" and k.datstaj <= ? and k.datstaj > ?");
        q.params << f.stajTo << unset;
    }
    bound(f.staj2From, " and k.datstaj2 >= ?");
    if (IsSet(f.staj2To)) {
        q.sql += QStringLiteral(" and k.datstaj2 <= ? and k.datstaj2 > ?");
        q.params << f.staj2To << unset;
    }
    static const char* const orders[] = {"k.dat", "d.name2, k.dat", "i.name2, k.dat", "k.resultat, k.dat",
                                         "k.datstaj, k.dat", "k.datstaj2, k.dat", "k.status, k.dat"};
    // A sort number outside 0 to 6 falls back to the interview date, which keeps the array index
    // in range.
    const int sort = f.sort >= 0 && f.sort < 7 ? f.sort : 0;
    // the id last, so that rows of equal keys keep one order between runs
    q.sql += QStringLiteral(" order by ") + QString::fromLatin1(orders[sort]) + QStringLiteral(", k.id");
    return q;
}

// Puts the first letter in upper case and up to 40 more in lower case, so иВАНОВ becomes Иванов
// and text past the 41st character is dropped. Blank input comes back empty.
QString NameCase(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return t;
    return t.left(1).toUpper() + t.mid(1, 40).toLower();
}

// Inserts a row with nothing but its id, leaving the other columns to the table's defaults. The
// number comes from the kart generator, which MakeEmployee() also uses for employee cards.
double AddCandidate(db::Session& s)
{
    const double id = s.GenId(QStringLiteral("kart"));
    s.exec(QStringLiteral("insert into kandidat (id) values (?)"), {id});
    return id;
}

Candidate ReadCandidate(db::Session& s, double id)
{
    Candidate c;
    db::Query q = s.exec(QStringLiteral(
                             "select k.*, d.name as doljnname, i.name as istokname from kandidat k "
                             "join sprkand d on d.id = k.iddoljn join sprkand i on i.id = k.idistok where k.id = ?"),
                         {id});
    // An unknown id, or one whose position or source row is gone, gives a default Candidate with
    // no error, so the caller cannot tell it from an empty record.
    if (!q.next()) return c;
    auto t = [&](const char* n) { return db::Text(q.value(QString::fromLatin1(n))); };
    auto d = [&](const char* n) { return q.value(QString::fromLatin1(n)).toDate(); };
    c.fam = t("fam");
    c.im = t("im");
    c.ot = t("ot");
    c.birthday = d("birthday");
    c.phone = t("phone");
    c.dat = d("dat");
    c.resume1 = t("resume1");
    c.resume2 = t("resume2");
    c.datstaj = d("datstaj");
    c.datstaj2 = d("datstaj2");
    c.status = int(db::Num(q.value(QStringLiteral("status"))));
    c.pricina = t("pricina");
    c.resultat = int(db::Num(q.value(QStringLiteral("resultat"))));
    c.iddoljn = db::Num(q.value(QStringLiteral("iddoljn")));
    c.idistok = db::Num(q.value(QStringLiteral("idistok")));
    c.doljnName = t("doljnname");
    c.istokName = t("istokname");
    c.rpo = t("rpo");
    c.stavka0 = db::Num(q.value(QStringLiteral("stavka0")));
    c.note = t("note");
    return c;
}

// Every text is checked before the update runs, so one that is too long throws and leaves the row
// unchanged. fio2 is rebuilt on each save to keep searches in step with the name. The link idkart
// is not among the columns written; it belongs to LinkToEmployee() and Unlink().
void WriteCandidate(db::Session& s, double id, const Candidate& c)
{
    const QString fam = c.fam.trimmed(), im = c.im.trimmed(), ot = c.ot.trimmed();
    CheckText(QStringLiteral("Фамилия"), fam, 50);
    CheckText(QStringLiteral("Имя"), im, 50);
    CheckText(QStringLiteral("Отчество"), ot, 50);
    CheckText(QStringLiteral("Телефон"), c.phone.trimmed(), 100);
    CheckText(QStringLiteral("Резюме кандидата"), c.resume1.trimmed(), 500);
    CheckText(QStringLiteral("Резюме ОК"), c.resume2.trimmed(), 500);
    CheckText(QStringLiteral("Причина ухода / не выхода"), c.pricina.trimmed(), 250);
    CheckText(QStringLiteral("Заключение РПО"), c.rpo.trimmed(), 250);
    CheckText(QStringLiteral("Примечание"), c.note.trimmed(), 250);
    const QString fio2 = db::UpperTwin(fam) + u' ' + db::UpperTwin(im) + u' ' + db::UpperTwin(ot);
    s.exec(QStringLiteral("update kandidat set fam = ?, im = ?, ot = ?, fio2 = ?, birthday = ?, dat = ?, datstaj = ?, "
                          "datstaj2 = ?, resume1 = ?, resume2 = ?, pricina = ?, phone = ?, rpo = ?, note = ?, "
                          "stavka0 = ?, resultat = ?, status = ?, iddoljn = ?, idistok = ? where id = ?"),
           {fam, im, ot, fio2, Stored(c.birthday), Stored(c.dat), Stored(c.datstaj), Stored(c.datstaj2),
            c.resume1.trimmed(), c.resume2.trimmed(), c.pricina.trimmed(), c.phone.trimmed(), c.rpo.trimmed(),
            c.note.trimmed(), common::DRound(common::Decimals(2), c.stavka0), c.resultat, c.status, c.iddoljn,
            c.idistok, id});
}

// Does not look at filearchiv; a caller that must keep candidates with files has FileCount() to
// ask first.
void DeleteCandidate(db::Session& s, double id)
{
    s.exec(QStringLiteral("delete from kandidat where id = ?"), {id});
}

int FileCount(db::Session& s, double id)
{
    return int(db::Num(s.scalar(QStringLiteral("select count(*) from filearchiv where idkand = ?"), {id})));
}

// sprkand holds more than one list, told apart by ttype. The id after name2 keeps entries of the
// same name in a fixed order.
Query ZaprosSprKand(int kind, const QString& filter)
{
    Query q;
    q.sql = QStringLiteral("select id, name from sprkand where ttype = ?");
    q.params << kind;
    if (!filter.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and name2 like ?");
        q.params << db::LikeAnywhere(filter);
    }
    q.sql += QStringLiteral(" order by name2, id");
    return q;
}

double AddSprKand(db::Session& s, int kind)
{
    const double id = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into sprkand (id, ttype) values (?, ?)"), {id, kind});
    return id;
}

QString ReadSprKandName(db::Session& s, double id)
{
    return db::Text(s.scalar(QStringLiteral("select name from sprkand where id = ?"), {id}));
}

void WriteSprKandName(db::Session& s, double id, const QString& name)
{
    const QString n = name.trimmed();
    CheckText(QStringLiteral("Значение"), n, 100);
    s.exec(QStringLiteral("update sprkand set name = ?, name2 = ? where id = ?"), {n, db::UpperTwin(n), id});
}

// Both columns are tested because the id alone does not say which list the entry belongs to. One
// hit is enough, hence first 1; with none the scalar is invalid.
bool SprKandInUse(db::Session& s, double id)
{
    return s.scalar(QStringLiteral("select first 1 id from kandidat where iddoljn = ? or idistok = ?"), {id, id})
        .isValid();
}

// Use is not checked here, so ask SprKandInUse() first: the inner joins would drop candidates that
// still point to a deleted entry.
void DeleteSprKand(db::Session& s, double id)
{
    if (id == 0) return; // the row that stands for no choice stays
    s.exec(QStringLiteral("delete from sprkand where id = ?"), {id});
}

// --- the link to an employee card -------------------------------------------------

double EmployeeOf(db::Session& s, double idkand)
{
    return db::Num(s.scalar(QStringLiteral("select idkart from kandidat where id = ?"), {idkand}));
}

double CandidateOf(db::Session& s, double idkart)
{
    return db::Num(s.scalar(QStringLiteral("select id from kandidat where idkart = ?"), {idkart}));
}

// Ties an existing candidate to an existing card, one to one. Refusals come back as a result with
// a message, not as an exception. Repeating a link that is already there succeeds without a write,
// and when the candidate has another card, its id is returned in the last field.
LinkResult LinkToEmployee(db::Session& s, double idkand, double idkart)
{
    if (idkart <= 0 || !s.scalar(QStringLiteral("select id from kart where id = ?"), {idkart}).isValid())
        return {false, QStringLiteral("Нет такого сотрудника"), 0};
    if (!s.scalar(QStringLiteral("select id from kandidat where id = ?"), {idkand}).isValid())
        return {false, QStringLiteral("Нет такого кандидата"), 0};
    const double had = EmployeeOf(s, idkand);
    if (had == idkart) return {true, {}, idkart};
    if (had != 0) return {false, QStringLiteral("Кандидат уже связан с карточкой сотрудника"), had};
    if (CandidateOf(s, idkart) != 0)
        return {false, QStringLiteral("Карточка сотрудника уже связана с другим кандидатом"), 0};
    // the unique index on idkart stands behind these checks for two workstations at once
    db::Query u = s.exec(QStringLiteral("update kandidat set idkart = ?, status = 1 where id = ? and idkart is null"),
                         {idkart, idkand});
    // The condition that idkart is null makes the update itself the last test: if another
    // workstation linked the candidate after the checks above, no row changes and the link is
    // refused.
    if (u.numRowsAffected() != 1) return {false, QStringLiteral("Кандидат уже связан с карточкой сотрудника"), 0};
    return {true, {}, idkart};
}

// Creates an employee card from the candidate's own data and links the two. A candidate who
// already has a card gets that card's id back as success, so a second call makes no duplicate. A
// surname is required.
LinkResult MakeEmployee(db::Session& s, double idkand)
{
    db::Query q = s.exec(QStringLiteral("select fam, im, ot, fio2, birthday, phone, idkart from kandidat where id = ?"),
                         {idkand});
    if (!q.next()) return {false, QStringLiteral("Нет такого кандидата"), 0};
    const double had = db::Num(q.value(6));
    if (had != 0) return {true, {}, had};
    const QString fam = db::Text(q.value(0)), im = db::Text(q.value(1)), ot = db::Text(q.value(2));
    if (fam.isEmpty()) return {false, QStringLiteral("У кандидата не указана фамилия"), 0};
    const QVariant birthday = q.value(4);
    const QString phone = db::Text(q.value(5)).left(50);
    // The values are copied out by now, so the query is finished before the insert and the link
    // run on the same session.
    q.finish();
    const double id = s.GenId(QStringLiteral("kart"));
    s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2, birthday, phone, nday) values (?, ?, ?, ?, ?, ?, ?, 28)"),
           {id, fam, im, ot, db::UpperTwin(fam + u' ' + im + u' ' + ot), birthday, phone});
    // The card is already inserted when the link is tried. A refusal therefore has to become an
    // exception, so that the caller's rollback takes the card away too.
    const LinkResult r = LinkToEmployee(s, idkand, id);
    if (!r.ok) throw db::Error(r.message); // undo the card made for nobody
    return r;
}

// Only the link goes: the employee card stays, and so does the status that linking set to 1.
void Unlink(db::Session& s, double idkand)
{
    s.exec(QStringLiteral("update kandidat set idkart = null where id = ?"), {idkand});
}

// --- export ----------------------------------------------------------------------------

ExportResult ExportCandidates(db::Session& s, const Filter& f, const QDate& today)
{
    // Writes the candidates to the first sheet and, in the same pass, counts them by position and
    // result in a work table that fills the second. A report step that fails returns at once with
    // its message and the counts reached so far.
    ExportResult r;
    reporting::ExcelReport rep(QStringLiteral("собеседование.xls"), QStringLiteral("J"));
    const reporting::Result started = rep.start();
    if (!started.ok) return {false, started.message, {}, 0, 0};
    r.workFile = rep.workFile();

    reporting::WorkTable t(QStringLiteral("tmpr55"));
    const reporting::Result made =
        t.create({reporting::WorkField::num(QStringLiteral("ID")), reporting::WorkField::text(QStringLiteral("NAME"), 75),
                  reporting::WorkField::text(QStringLiteral("RESULTAT"), 20), reporting::WorkField::num(QStringLiteral("KOLVO")),
                  reporting::WorkField::num(QStringLiteral("KOLVO2"))},
                 {QStringLiteral("ID"), QStringLiteral("RESULTAT")});
    if (!made.ok) return {false, made.message, r.workFile, 0, 0};

    rep.cell(QStringLiteral("A2"), QStringLiteral("за период ") + common::DateText(f.from) + QStringLiteral(" - ") +
                                       common::DateText(f.to));
    rep.cell(QStringLiteral("M4"), QStringLiteral("Причина ухода / не выхода"));
    rep.cell(QStringLiteral("A3"), FilterDescription(f));
    rep.beginRows(4, 5, 16);
    const Query q = ZaprosKandidat(f);
    db::Query rows = s.exec(q.sql, q.params);
    t.begin();
    while (rows.next()) {
        auto v = [&](const char* n) { return rows.value(QString::fromLatin1(n)); };
        auto txt = [&](const char* n) { return db::Text(v(n)); };
        // Some cells are set only when there is a value, so without clearing, a row lacking an age
        // or a trial date would show the one from the row before.
        rep.clearBuffer();
        rep.set(1, Fio(txt("fam"), txt("im"), txt("ot")));
        const QDate birthday = v("birthday").toDate();
        if (birthday.isValid() && birthday >= common::MinEntryDate())
            rep.set(2, QString::number(common::CalculateAge(birthday, today)));
        rep.set(3, txt("phone"));
        const QDate dat = v("dat").toDate();
        if (dat.isValid()) rep.set(4, dat);
        rep.set(5, txt("doljnname"));
        rep.set(6, txt("istokname"));
        const int resultat = int(db::Num(v("resultat")));
        rep.set(7, CodeText(ResultTexts(), resultat));
        rep.set(8, txt("resume1"));
        rep.set(9, txt("resume2"));
        const QDate staj = v("datstaj").toDate(), staj2 = v("datstaj2").toDate();
        if (IsSet(staj)) rep.set(10, staj);
        if (IsSet(staj2)) rep.set(11, staj2);
        rep.set(12, CodeText(StatusTexts(), int(db::Num(v("status")))));
        rep.set(13, txt("pricina"));
        rep.set(14, db::Num(v("stavka0")));
        rep.set(15, txt("rpo"));
        rep.set(16, txt("note"));
        rep.writeRow();
        ++r.rows;

        const double iddoljn = db::Num(v("iddoljn"));
        const QString code = QString::number(resultat);
        // The values follow the key order ID, RESULTAT given to create(). The first candidate of a
        // pair adds its row without counts, and add() then raises them for new and known pairs
        // alike.
        qint64 row = t.find({iddoljn, code});
        if (row < 0)
            row = t.append({{QStringLiteral("ID"), iddoljn}, {QStringLiteral("NAME"), txt("doljnname")},
                            {QStringLiteral("RESULTAT"), code}});
        // KOLVO counts candidates and KOLVO2 those with an actual trial date: three for one
        // position and result, one of them with datstaj2 set, give 3 and 1.
        t.add(row, {{QStringLiteral("KOLVO"), 1}, {QStringLiteral("KOLVO2"), IsSet(staj2) ? 1 : 0}});
    }
    t.commit();
    rep.drawBorders();

    if (!rep.useSheet(2)) return {false, QStringLiteral("В шаблоне нет второго листа"), r.workFile, r.rows, 0};
    rep.beginRows(4, 5, 4);
    // Sorting by NAME brings the results of one position together, and rowid keeps them in the
    // order they were first met.
    t.setView({}, {}, QStringLiteral("NAME, rowid"));
    QSqlQuery shown = t.shown();
    const int nameAt = t.fieldIndex(QStringLiteral("NAME")) + 1, resAt = t.fieldIndex(QStringLiteral("RESULTAT")) + 1,
              kAt = t.fieldIndex(QStringLiteral("KOLVO")) + 1, k2At = t.fieldIndex(QStringLiteral("KOLVO2")) + 1;
    while (shown.next()) {
        rep.clearBuffer();
        rep.set(1, shown.value(nameAt).toString());
        rep.set(2, CodeText(ResultTexts(), shown.value(resAt).toString().toInt()));
        rep.set(3, shown.value(kAt).toDouble());
        rep.set(4, shown.value(k2At).toDouble());
        rep.writeRow();
        ++r.groups;
    }
    rep.drawBorders();
    rep.useSheet(1);
    const reporting::Result done = rep.finish();
    if (!done.ok) return {false, done.message, r.workFile, r.rows, r.groups};
    return r;
}

// --- models ----------------------------------------------------------------------------

int KandidatModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

double KandidatModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

// titles is indexed by column, so its order has to follow the Col constants used in text().
QVariant KandidatModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {
        "ФИО", "Воз- раст, лет", "Контакт", "Дата собесе- дования", "Вакансия", "Источник", "Результат",
        "Резюме кандидата", "Резюме ОК", "Дата ста- жировки (план)", "Дата стажи- ровки (факт)",
        "Стал сотруд- ником", "Причина ухода /    не выхода", "Нач. ставка", "Закл. РПО", "Примечание"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

QString KandidatModel::text(int row, int column) const
{
    auto t = [&](const char* n) { return db::Text(field(row, QString::fromLatin1(n))); };
    auto d = [&](const char* n) { return field(row, QString::fromLatin1(n)).toDate(); };
    switch (column) {
    case ColFio: return Fio(t("fam"), t("im"), t("ot"));
    // Age is worked out against the current day at each call, and a birthday that is missing or
    // earlier than MinEntryDate() leaves the cell blank. The export counts to the day passed in as
    // today instead.
    case ColAge: {
        const QDate b = d("birthday");
        return b.isValid() && b >= common::MinEntryDate()
                   ? QString::number(common::CalculateAge(b, QDate::currentDate())) : QString();
    }
    case ColPhone: return t("phone");
    case ColDat: return d("dat").isValid() ? common::DateText(d("dat")) : QString();
    case ColDoljn: return t("doljnname");
    case ColIstok: return t("istokname");
    case ColResult: return CodeText(ResultTexts(), int(db::Num(field(row, QStringLiteral("resultat")))));
    case ColResume1: return t("resume1");
    case ColResume2: return t("resume2");
    case ColStaj: return ShownDate(d("datstaj"));
    case ColStaj2: return ShownDate(d("datstaj2"));
    case ColStatus: return CodeText(StatusTexts(), int(db::Num(field(row, QStringLiteral("status")))));
    case ColPricina: return t("pricina");
    case ColStavka: return common::FormatMoney(db::Num(field(row, QStringLiteral("stavka0"))));
    case ColRpo: return t("rpo");
    case ColNote: return t("note");
    }
    return {};
}

QVariant KandidatModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && index.column() == ColStavka) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

int SprKandModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant SprKandModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    // The model has a single column, so the row alone decides the text.
    return nameAt(index.row());
}

QVariant SprKandModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section != 0) return {};
    return QStringLiteral("Наименование");
}

double SprKandModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

QString SprKandModel::nameAt(int row) const
{
    return db::Text(field(row, QStringLiteral("name")));
}

} // namespace personnel::candidates
