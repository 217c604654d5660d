#pragma once
// What the main window shares with every other window: the operation names,
// the grid colours and the reporting period (the shared goods filter lives
// with the stock ledger).

#include <QColor>
#include <QString>
#include <Qt>

namespace db { class Session; }

namespace mainwin {

// Operation names by type: 1 receipt, 2 write-off, 3 transfer, 4 sale.
QString OperationName(int type);

// Colours the program gives as Windows colour numbers are blue-green-red;
// this is the one place that turns them into colours.
QColor FromWinColor(quint32 bgr);
quint32 ToWinColor(const QColor& c);

// The model role of a grid cell's second text line (drawn from half the row height).
inline constexpr int SecondLineRole = Qt::UserRole + 100;

// Row and background colours of the grids.
namespace colors {
inline QColor lavender() { return QColor(240, 236, 255); }
inline QColor green() { return QColor(235, 255, 234); }
inline QColor yellow() { return QColor(255, 255, 234); }
inline QColor pink() { return QColor(255, 237, 234); }
inline QColor cyan() { return QColor(234, 254, 255); }
inline QColor focus() { return QColor(160, 234, 250); }
inline QColor gridBackground() { return QColor(227, 242, 242); }
} // namespace colors

// The reporting period in config (mes, god), shared by all users of the database.
struct Period {
    int month = 1; // 1..12
    int year = 2019;
};
// Reads the period; an empty config gets the row (1, 2019), stored and committed.
Period LoadPeriod(db::Session& s);
// Stores the period and commits. Returns false when the server refused it
// (the caller shows "Ошибка сервера").
bool SavePeriod(db::Session& s, const Period& p);

} // namespace mainwin

namespace mainwin {

// Pages of the main window, in their order.
enum Page {
    PageOrg = 1,
    PageEmployees,
    PageTimesheet,
    PageAccrualsEmpty,
    PageServiceEmpty,
    PageAccruals,
    PageInterviews,
    PageGoodsCards,
    PageJournal,
    PageInventory,
    PageSettings,
    PageReports,
    PageExchange,
    PageCount = PageExchange
};
QString PageCaption(int page);

// What an access level takes away from the main window.
struct LevelRules {
    bool settingsMenu = true;   // "Настройки"
    bool serviceMenu = true;    // "Сервис"
    bool serviceWindow = true;  // "Сервис" -> "Сервис"
    bool periodClosing = true;  // closing a timesheet period
    bool readOnly = false;      // nothing can be added, changed or deleted
    QList<int> hiddenPages;     // pages whose tabs are hidden and disabled
};
LevelRules RulesForLevel(int level);

} // namespace mainwin
