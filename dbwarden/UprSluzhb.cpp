#include "UprSluzhb.h"

#include "core/platform/platform.h"
#include "core/ui/controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace dbwarden {

namespace {
const QColor kGood = Qt::blue;
const QColor kBad = Qt::red;
} // namespace

UprSluzhb::UprSluzhb(System& system, const Names& names, QWidget* parent)
    : QDialog(parent), sys_(system), names_(names)
{
    setObjectName(QStringLiteral("UprSluzhb"));
    setWindowTitle(QStringLiteral("Управление службами Firebird Сервера"));

    auto* grid = new QGridLayout;
    auto* form = new QWidget(this);
    form->setLayout(grid);
    auto row = [&](QWidget* label, QWidget* field) {
        const int r = grid->rowCount();
        if (label) grid->addWidget(label, r, 0);
        grid->addWidget(field, r, label ? 1 : 0, 1, label ? 1 : 2);
    };
    auto field = [&](const QString& objectName, const QString& caption) {
        auto* f = new QLineEdit(form);
        f->setObjectName(objectName);
        f->setReadOnly(true);
        f->setMinimumWidth(360);
        row(ui::BuddyLabel(form, caption, f), f);
        return f;
    };
    overall_ = field(QStringLiteral("overall"), QStringLiteral("СТАТУС СЕРВЕРА"));
    // the services are the units of the service manager, named as it names them
    serverService_ = field(QStringLiteral("serverService"),
                           QStringLiteral("Служба Firebird Server (%1)").arg(names_.serverUnit));
    guardianService_ = field(QStringLiteral("guardianService"),
                             QStringLiteral("Служба FireBird Guardian (%1)").arg(names_.guardianUnit));
    boot_ = new QCheckBox(QStringLiteral("Запускать службу при загрузке системы"), form);
    boot_->setObjectName(QStringLiteral("bootStart"));
    boot_->setEnabled(false);
    row(nullptr, boot_);
    serverProcess_ = field(QStringLiteral("serverProcess"),
                           QStringLiteral("Процесс Firebird Server (%1)").arg(names_.serverProcesses.value(0)));
    guardProcess_ = field(QStringLiteral("guardProcess"),
                          QStringLiteral("Процесс Firebird Guard (%1)").arg(names_.guardProcesses.value(0)));
    guardFile_ = field(QStringLiteral("guardFile"), QStringLiteral("Файл запуска Firebird Guard"));
    // the server is removed and installed as the package it came in
    package_ = field(QStringLiteral("package"), QStringLiteral("Пакет сервера Firebird (%1)").arg(names_.package));
    installer_ = field(QStringLiteral("installer"),
                       QStringLiteral("Пакет установки Firebird %1").arg(names_.packageVersion));

    auto* ok = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    auto* refresh = ui::MakeButton(this, QStringLiteral("refresh"), QStringLiteral("Обновить"),
                                   QStringLiteral("Обновить информацию о запуске служб сервера Firebird"));
    auto* start = ui::MakeButton(this, QStringLiteral("startService"), QStringLiteral("Пуск службы"),
                                 QStringLiteral("Запустить службы сервера Firebird"));
    auto* stop = ui::MakeButton(this, QStringLiteral("stopService"), QStringLiteral("Стоп службы"),
                                QStringLiteral("Остановить службы сервера Firebird"));
    auto* processes = ui::MakeButton(this, QStringLiteral("startProcesses"), QStringLiteral("Пуск процессы"),
                                     QStringLiteral("Запустить процессы Сервера Firebird\r(файл %1)").arg(names_.guardFile));
    remove_ = ui::MakeButton(this, QStringLiteral("remove"), QStringLiteral("Удалить Firebird"),
                             QStringLiteral("Удалить текущую версию сервера Firebird (необходимо наличие прав Администратора)"));
    install_ = ui::MakeButton(this, QStringLiteral("install"), QStringLiteral("Установить Firebird %1").arg(names_.packageVersion),
                              QStringLiteral("Установить версию %1 сервера Firebird (необходимо наличие прав Администратора)")
                                  .arg(names_.packageVersion));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(refresh, &QPushButton::clicked, this, [this] { act([this] { statusCheck(true); }); });
    connect(start, &QPushButton::clicked, this, &UprSluzhb::startService);
    connect(stop, &QPushButton::clicked, this, &UprSluzhb::stopService);
    connect(processes, &QPushButton::clicked, this, &UprSluzhb::startProcesses);
    connect(remove_, &QPushButton::clicked, this, &UprSluzhb::removeFirebird);
    connect(install_, &QPushButton::clicked, this, &UprSluzhb::installFirebird);
    connect(boot_, &QCheckBox::clicked, this, &UprSluzhb::setBootStart);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {ok, refresh, start, stop, processes, remove_, install_}) buttons->addWidget(b);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addWidget(form, 1);
    top->addLayout(buttons);
    ok->setDefault(true);

    timer_ = new QTimer(this);
    timer_->setInterval(10000);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (!busy_) act([this] { statusCheck(); });
    });
}

void UprSluzhb::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!busy_) act([this] { statusCheck(); });
}

void UprSluzhb::done(int result)
{
    // the package manager goes on without us, and nobody would hear how it ended
    if (packageRunning_) {
        platform::current().information(QStringLiteral("Дождитесь окончания установки или удаления Firebird."));
        return;
    }
    timer_->stop();
    QDialog::done(result);
}

void UprSluzhb::showField(QLineEdit* field, const QString& text, bool good)
{
    field->setText(text);
    field->setCursorPosition(0);
    QPalette p = field->palette();
    p.setColor(QPalette::Text, good ? kGood : kBad);
    field->setPalette(p);
}

void UprSluzhb::statusCheck(bool lists)
{
    const bool read = lists || !listsRead_;
    status_ = FStatus(sys_, names_, read ? std::nullopt : std::optional<QString>(status_.package.candidate));
    listsRead_ = true;
    auto service = [&](QLineEdit* f, const Service& s) {
        if (const auto text = FServiceText(s.state)) showField(f, *text, s.state == Running);
        // why the state could not be read, for whoever asks
        f->setToolTip(platform::displayText(s.reason));
        f->setAccessibleDescription(platform::displayText(s.reason));
    };
    service(serverService_, status_.server);
    service(guardianService_, status_.guardian);
    boot_->setChecked(status_.server.boot == Boot::Enabled);
    boot_->setEnabled(status_.server.boot == Boot::Enabled || status_.server.boot == Boot::Disabled);
    showField(serverProcess_, FProcessText(status_.serverProcess), status_.serverProcess);
    showField(guardProcess_, FProcessText(status_.guardProcess), status_.guardProcess);
    showField(guardFile_, FGuardText(status_), status_.guardFound());
    showField(overall_, FOverallText(status_), status_.serverRunning());
    showField(package_, FPackageText(status_), status_.uninstallerFound());
    showField(installer_, FInstallerText(status_, names_), status_.installerFound());
}

void UprSluzhb::act(const std::function<void()>& work)
{
    if (busy_) return;
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(busy_);
    work();
}

void UprSluzhb::followUp()
{
    for (int i = 0; i < 3; ++i) {
        sys_.pause(2000);
        statusCheck();
    }
}

void UprSluzhb::startService()
{
    act([this] {
        if (status_.server.state == NotInstalled && status_.guardian.state == NotInstalled
            && !platform::current().question(QStringLiteral("Службы не установлены. Все равно выполнить ?")))
            return;
        // the guardian's unit starts the server
        const Outcome o = StartService(sys_, names_.guardianUnit);
        if (o.cancelled) return;
        if (!o.ok) {
            platform::current().error(o.message);
            return;
        }
        followUp();
    });
}

void UprSluzhb::stopService()
{
    act([this] {
        if (!platform::current().question(QStringLiteral("Остановить службы сервера Firebird ?\r"
                                                         "Все подключения к базам данных будут закрыты.")))
            return;
        const Outcome o = StopService(sys_, names_.guardianUnit);
        if (o.cancelled) return;
        if (!o.ok) {
            platform::current().error(o.message);
            return;
        }
        followUp();
    });
}

void UprSluzhb::startProcesses()
{
    act([this] {
        if (!status_.guardFound()) {
            platform::current().information(QStringLiteral("Файл запуска сервера %1 не найден.").arg(names_.guardFile));
            return;
        }
        const Outcome o = StartProcesses(sys_, names_, status_.guardPath);
        if (o.cancelled) return;
        if (!o.ok) {
            platform::current().error(o.message);
            return;
        }
        followUp();
    });
}

void UprSluzhb::setBootStart(bool on)
{
    act([this, on] {
        const Outcome o = SetBootStart(sys_, names_.serverUnit, on);
        if (!o.ok && !o.cancelled) platform::current().error(o.message);
        // the mark shows what the service manager holds, whatever the click asked
        statusCheck();
    });
}

void UprSluzhb::removeFirebird()
{
    act([this] {
        if (!status_.uninstallerFound()) {
            platform::current().information(QStringLiteral("Пакет %1 не установлен.").arg(names_.package));
            return;
        }
        if (!platform::current().question(QStringLiteral("Запустить процесс удаления Firebird"))) return;
        runPackageManager(false);
    });
}

void UprSluzhb::installFirebird()
{
    act([this] {
        if (!status_.installerFound()) {
            platform::current().information(
                QStringLiteral("Пакет установки %1 не найден.\rУстановите вручную").arg(names_.package));
            return;
        }
        if (!platform::current().question(QStringLiteral("Запустить процесс установки Firebird %1").arg(names_.packageVersion)))
            return;
        runPackageManager(true);
    });
}

void UprSluzhb::runPackageManager(bool install)
{
    const Command c = PackageCommand(sys_, names_, install);
    if (!c.error.isEmpty()) {
        platform::current().error(c.error);
        return;
    }
    packageRunning_ = true;
    enableButtons();
    // the package manager takes its time; the window goes on showing the state
    timer_->start();
    sys_.start(c.program, c.args, [this, install](const Run& r) {
        packageRunning_ = false;
        enableButtons();
        const Outcome o = PackageOutcome(r, install);
        if (!o.ok && !o.cancelled) platform::current().error(o.message);
        // what can be installed has changed with what is installed
        listsRead_ = false;
        if (!busy_) act([this] { statusCheck(); });
    });
}

void UprSluzhb::enableButtons()
{
    remove_->setEnabled(!packageRunning_);
    install_->setEnabled(!packageRunning_);
}

} // namespace dbwarden
