#pragma once
// What keeps a row of the organisation tree or an employee from being deleted:
// every table that points at it. One routine serves every window that deletes
// an employee, a division, a trade point or an employer, so that a reference
// added to the schema is checked everywhere at once.

#include <QList>
#include <QString>

namespace db { class Session; }

namespace personnel {

enum class Referenced { Employee, Division, TradePoint, Employer };

enum class RefKind {
    StockPerson,   // materially responsible person of stock cards, movement lines, inventories
    Seller,        // seller of a sale
    Timesheet,     // timesheet and accrual rows
    Contract,      // employment contracts
    DailyOrder,    // daily orders
    Patent,        // work patents
    MaterialValue, // material values issued
    Child,         // children
    Medical,       // medical books and policies
    Vacation,      // vacations and excluded periods
    File,          // attached files
    EmployeeCard,  // employee cards naming the division as their current one
    Division,      // divisions of a trade point
    TradePoint,    // trade points of an employer
};

struct Reference {
    RefKind kind;
    QString table;   // the table that points at the row
    QString message; // what the user is told, line breaks as "\r"
    double idkart = 0; // the employee of the referring row, where it has one
};

// The first reference found, in the order the checks run: for an employee
// stock persons, timesheet, contracts, seller, daily orders, patents,
// material values, children, medical records, vacations, files; for a
// division contracts, employee cards, timesheet, daily orders; for a trade
// point its divisions; for an employer its trade points. `found` false when
// nothing points at the row. A division's messages name the employee of the
// referring row ("Сотрудник: " surname, first name, patronymic).
struct ReferenceCheck {
    bool found = false;
    Reference first;
};
ReferenceCheck FindReference(db::Session& s, Referenced what, double id);

// Every kind of reference there is to the row, one entry per kind, in the
// same order.
QList<Reference> AllReferences(db::Session& s, Referenced what, double id);

// The message of the first reference, "" when the row may be deleted. Row 0
// of the employees (nobody) is never deletable.
QString DeleteRefusal(db::Session& s, Referenced what, double id);

} // namespace personnel
