#pragma once
// The login window: connects to the main database, upgrades its schema when
// the versions differ, checks the user and records the login.

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QLabel;
namespace db { class Session; }

class passw : public QDialog {
    Q_OBJECT
public:
    explicit passw(db::Session& session, QWidget* parent = nullptr);

    // Called by the main window before each showing.
    void prepare();
    // S1..S12: what "СТАРТ" does.
    void start();
    void cancel();

    int attempts() const { return attempts_; }
    QString addressDatabaseName() const { return addressDb_; }

    // The main window's status label and caption, written by the login.
    std::function<void(const QString&)> setStatus;
    std::function<void(const QString&)> setMainCaption;
    // Applies an access level's restrictions once a user row logged in.
    std::function<void(int level)> applyLevel;

    QLineEdit* loginEdit() const { return login_; }
    QLineEdit* passwordEdit() const { return password_; }
    QLineEdit* serverEdit() const { return server_; }
    QLineEdit* databaseEdit() const { return database_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void chooseDatabaseFile();
    void startFirebirdControl();
    void openManual();

    db::Session& session_;
    QLineEdit* login_;
    QLineEdit* password_;
    QLineEdit* server_;
    QLineEdit* database_;
    QPushButton* startBtn_;
    int attempts_ = 0;
    QString addressDb_;
    bool finished_ = false;
};
