#include "tskfb.h"

#include "../db/session.h"
#include "../platform/platform.h"
#include "passw.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

tskfb::tskfb(db::Session& session, QWidget* parent) : QMainWindow(parent), session_(session)
{
    setObjectName(QStringLiteral("tskfb"));
    setWindowTitle(QStringLiteral("ORVEK Склад"));

    // Creation: the working folder and an emptied TMP_XLS before anything is shown.
    if (login::workDir().isEmpty()) login::workDir() = QDir::currentPath();
    login::PrepareTmpXls(login::workDir());

    auto* central = new QWidget(this);
    status_ = new QLabel(central);
    status_->setObjectName(QStringLiteral("status"));
    status_->setAccessibleName(QStringLiteral("Состояние"));
    auto* exitBtn = new QPushButton(QStringLiteral("Выход"), central);
    exitBtn->setObjectName(QStringLiteral("exit"));
    exitBtn->setAccessibleName(QStringLiteral("Выход"));
    auto* top = new QHBoxLayout;
    top->addWidget(status_, 1);
    top->addWidget(exitBtn);
    auto* lay = new QVBoxLayout(central);
    lay->addLayout(top);
    lay->addStretch(1);
    setCentralWidget(central);
    resize(1000, 640);
    connect(exitBtn, &QPushButton::clicked, this, &QWidget::close);

    passw_ = new passw(session_, this);
    passw_->setStatus = [this](const QString& t) { status_->setText(t); };
    passw_->setMainCaption = [this](const QString& t) { setWindowTitle(t); };
}

void tskfb::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (loginShown_) return;
    loginShown_ = true;
    QTimer::singleShot(0, this, [this] {
        if (!runLogin()) close();
    });
}

bool tskfb::runLogin()
{
    // prepared once it is on screen, so that its first-run message stands over it
    QTimer::singleShot(0, passw_, &passw::prepare);
    passw_->exec();
    if (login::state().level == -1) return false;
    afterLogin();
    return true;
}

void tskfb::afterLogin()
{
    try {
        defaults_ = login::ReadOrgDefaults(session_);
        session_.PCommit();
    } catch (const db::Error& e) {
        platform::current().error(e.text);
    }
}

void tskfb::closeEvent(QCloseEvent* e)
{
    if (!ended_ && login::state().level != -1 && session_.isOpen()) {
        ended_ = true;
        login::RecordLoginEnd(session_, login::state().loginId);
    }
    QMainWindow::closeEvent(e);
}
