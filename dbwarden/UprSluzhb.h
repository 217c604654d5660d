#pragma once
// The one window of dbwarden, "Управление службами Firebird Сервера": what
// the Firebird server of this computer is doing, and the buttons that start
// and stop its service, start its processes, and install or remove it.

#include "warden.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace dbwarden {

class UprSluzhb : public QDialog {
    Q_OBJECT
public:
    explicit UprSluzhb(System& system, const Names& names = {}, QWidget* parent = nullptr);

    // Reads the state of the server and writes it into the fields; the
    // package manager's lists are read again only when `lists` is set (the
    // first check, "Обновить", and after the package manager ran).
    void statusCheck(bool lists = false);
    const Status& status() const { return status_; }
    QTimer* refreshTimer() const { return timer_; }

    // The button handlers.
    void startService();
    void stopService();
    void startProcesses();
    void removeFirebird();
    void installFirebird();
    void setBootStart(bool on);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showField(QLineEdit* field, const QString& text, bool good);
    // Runs a handler unless another one is running: the waits of a handler
    // let timers through, and a refresh must not start inside it.
    void act(const std::function<void()>& work);
    // Three times: wait two seconds, then the status check.
    void followUp();
    void runPackageManager(bool install);
    void enableButtons();

    System& sys_;
    Names names_;
    Status status_;
    bool listsRead_ = false;
    bool busy_ = false;
    bool packageRunning_ = false;
    QTimer* timer_;
    QLineEdit* overall_;
    QLineEdit* serverService_;
    QLineEdit* guardianService_;
    QCheckBox* boot_;
    QLineEdit* serverProcess_;
    QLineEdit* guardProcess_;
    QLineEdit* guardFile_;
    QLineEdit* package_;
    QLineEdit* installer_;
    QPushButton* remove_;
    QPushButton* install_;
};

} // namespace dbwarden
