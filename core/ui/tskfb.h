#pragma once
// The main window: the status label, the thirteen pages with their tabs drawn
// as buttons, the main menu and the pop-up menus, the reporting period lists.
// It owns the login window and the life of a login.

#include "../login/login.h"
#include "../mainwin/shared.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class passw;
namespace db { class Session; }

class tskfb : public QMainWindow {
    Q_OBJECT
public:
    explicit tskfb(db::Session& session, QWidget* parent = nullptr);

    passw* loginWindow() const { return passw_; }
    QLabel* statusLabel() const { return status_; }
    const login::OrgDefaults& orgDefaults() const { return defaults_; }

    // Shows the login window modally; false when nobody logged in (the program ends).
    bool runLogin();
    // What follows a successful login.
    void afterLogin();
    // Takes away what the level does not allow (only for a user row).
    void applyLevel(int level);

    // Puts a subsystem's widget on a page, under the page's header row.
    void setPageContent(int n, QWidget* content);
    // Subsystems that take the level into account when a user logs in.
    QList<std::function<void(int level)>> onLevel;
    // Subsystems whose pages this edition shows after all: run at the end of
    // afterLogin(), once the edition's pages are hidden.
    QList<std::function<void()>> onLoggedIn;

    // Pages by their number (1..13); a page whose tab is hidden can still be shown.
    QWidget* page(int n) const;
    void showPage(int n);
    int currentPage() const;
    void setTabVisible(int n, bool visible);
    bool isTabVisible(int n) const;

    // The reporting period lists of the timesheet page.
    QComboBox* monthList() const { return month_; }
    QComboBox* yearList() const { return year_; }
    mainwin::Period period() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    void buildPages();
    QPushButton* addExit(QWidget* page);
    QPushButton* popupButton(QWidget* parent, const QString& name, const QString& caption, QMenu* menu);
    void loadPeriod();
    void periodChanged();
    void attachPeriodHandlers();
    void reloadOrgDefaults();

    db::Session& session_;
    passw* passw_;
    QLabel* status_;
    QStackedWidget* pages_;
    QList<QToolButton*> tabs_;
    QButtonGroup* tabGroup_;
    QComboBox* month_ = nullptr;
    QComboBox* year_ = nullptr;
    QComboBox* accrualsMonth_ = nullptr;
    QComboBox* accrualsYear_ = nullptr;
    login::OrgDefaults defaults_;
    bool loginShown_ = false;
    bool ended_ = false;
    bool periodHandlers_ = false;
    bool loadingPeriod_ = false;
};
