#pragma once
// The main window. For now: the status label, the caption and "Выход";
// it owns the login window and the life of a login.

#include "../login/login.h"

#include <QMainWindow>

class QLabel;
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

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    db::Session& session_;
    passw* passw_;
    QLabel* status_;
    login::OrgDefaults defaults_;
    bool loginShown_ = false;
    bool ended_ = false;
};
