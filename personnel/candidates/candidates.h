#pragma once
// Job candidates and their interviews: the list of the interviews page with
// its filters, one candidate's record, the two small directories (vacancies
// and sources), the list's export, and the link of a candidate who became an
// employee to that employee's card.

#include "core/db/paged_model.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db { class Session; }

namespace personnel::candidates {

struct Query {
    QString sql;
    QVariantList params;
};

// Texts of the stored codes; the code is the index.
const QStringList& ResultTexts(); // "<..>", "Годен", "Не годен"
const QStringList& StatusTexts(); // "<..>", "Да", "Нет"
QString CodeText(const QStringList& texts, int code);
// The sort list of the page, index = sort choice.
const QStringList& SortNames();

// What an empty date field is written as.
QDate EmptyDate();
// Internship dates and filter bounds count only when later than 01.01.2000.
bool IsSet(const QDate& d);
// dd.mm.yyyy, or "" for a date that does not count.
QString ShownDate(const QDate& d);

// The page's state and the extra filter's.
struct Filter {
    QDate from = QDate::currentDate(), to = QDate::currentDate();
    QString search;
    int sort = 0;
    double iddoljn = 0, idistok = 0;
    QString doljnName, istokName;
    int result = 0; // 0 "Не важно", else code + 1
    int status = 0; // the same for "Стал сотрудником"
    QDate stajFrom, stajTo, staj2From, staj2To;
};
// The extra filter's description ("" when none is in force).
QString FilterDescription(const Filter& f);
// The list: candidates whose vacancy and source name directory rows, with
// doljnname and istokname, filtered and ordered as the page asks.
Query ZaprosKandidat(const Filter& f);

// "Фамилия" etc. when the field is left: first character upper, then at
// most 40 characters lower.
QString NameCase(const QString& text);

struct Candidate {
    QString fam, im, ot;
    QDate birthday;
    QString phone;
    QDate dat;
    QString resume1, resume2;
    QDate datstaj, datstaj2;
    int status = 0;
    QString pricina;
    int resultat = 0;
    double iddoljn = 0, idistok = 0;
    QString doljnName, istokName;
    QString rpo;
    double stavka0 = 0;
    QString note;
};
// A new candidate holding only its id (generator kart). Not committed.
double AddCandidate(db::Session& s);
// The record with its vacancy and source names; a candidate whose
// references name no directory row reads as empty.
Candidate ReadCandidate(db::Session& s, double id);
// Writes every field, trimmed, with fio2. Invalid dates are written as the
// empty date. Not committed.
void WriteCandidate(db::Session& s, double id, const Candidate& c);
// Deletes the candidate; attached files stay. Not committed.
void DeleteCandidate(db::Session& s, double id);
// Files attached to the candidate.
int FileCount(db::Session& s, double id);

// The directories: kind 1 vacancies, 2 sources.
Query ZaprosSprKand(int kind, const QString& filter);
double AddSprKand(db::Session& s, int kind);
QString ReadSprKandName(db::Session& s, double id);
// name trimmed and name2. Not committed.
void WriteSprKandName(db::Session& s, double id, const QString& name);
// Does a candidate name the value as vacancy or as source?
bool SprKandInUse(db::Session& s, double id);
void DeleteSprKand(db::Session& s, double id);
// "Удаление невозможно, имеются ссылки на данную запись"
QString InUseText();

// A candidate who became an employee. A candidate is linked to at most one
// card and a card to at most one candidate; deleting the card leaves the
// candidate unlinked (the database clears the link), deleting the candidate
// leaves the card as it is.
struct LinkResult {
    bool ok = true;
    QString message;
    double idkart = 0;
};
// The card the candidate is linked to (0: none).
double EmployeeOf(db::Session& s, double idkand);
// The candidate linked to the card (0: none).
double CandidateOf(db::Session& s, double idkart);
// Links the candidate to an existing card and marks him "Да"; refused when
// either side is already linked elsewhere. Not committed.
LinkResult LinkToEmployee(db::Session& s, double idkand, double idkart);
// Makes an employee card from the candidate (names, birth date, phone) and
// links it; a candidate already linked gets his card back, no second one.
// Not committed.
LinkResult MakeEmployee(db::Session& s, double idkand);
void Unlink(db::Session& s, double idkand);

// The list's export ("собеседование", rows from 5 on both sheets). Opens it.
struct ExportResult {
    bool ok = true;
    QString message;
    QString workFile;
    int rows = 0;   // candidates on the first sheet
    int groups = 0; // (vacancy, result) rows on the second
};
ExportResult ExportCandidates(db::Session& s, const Filter& f, const QDate& today = QDate::currentDate());

// The page's grid.
class KandidatModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColFio, ColAge, ColPhone, ColDat, ColDoljn, ColIstok, ColResult, ColResume1, ColResume2,
                  ColStaj, ColStaj2, ColStatus, ColPricina, ColStavka, ColRpo, ColNote, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
    QString text(int row, int column) const;
};

// The directory's grid: "Наименование".
class SprKandModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
    QString nameAt(int row) const;
};

} // namespace personnel::candidates
