// The whole program run as a user runs it, driven from inside: the login
// window gets a database and "СТАРТ", then the journal page's "Выход" (or the
// login's "Отмена") ends it. Its exit status is what the test looks at.
//   exit_probe <database file> exit|cancel

#include "core/platform/console_platform.h"
#include "core/platform/platform.h"
#include "core/ui/passw.h"
#include "core/ui/tskfb.h"
#include "program.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: exit_probe <database> exit|cancel\n");
        return 2;
    }
    const QString database = QString::fromLocal8Bit(argv[1]);
    const bool viaExit = QByteArray(argv[2]) == "exit";
    platform::ConsolePlatform desktop(false); // no question is expected: each is answered No
    return RunProgram(argc, argv, [&] { return &desktop; }, [&](tskfb& main) {
        auto* step = new QTimer(&main);
        step->setInterval(20);
        auto* ticks = new int(0);
        QObject::connect(step, &QTimer::timeout, &main, [&main, step, database, viaExit, ticks] {
            // a run that does not get where it should ends with its own status, not a hang
            if (++*ticks > 1500) {
                std::fprintf(stderr, "exit_probe: the journal's \"Выход\" never showed\n");
                std::_Exit(3);
            }
            passw* login = main.loginWindow();
            if (login->isVisible()) {
                if (!viaExit) {
                    login->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
                    return;
                }
                login->serverEdit()->setText(QStringLiteral("127.0.0.1"));
                login->databaseEdit()->setText(database);
                login->findChild<QPushButton*>(QStringLiteral("start"))->click();
                return;
            }
            if (QPushButton* exit = main.findChild<QPushButton*>(QStringLiteral("exit_9")); exit && exit->isVisible()) {
                step->stop();
                exit->click();
            }
        });
        step->start();
    });
}
