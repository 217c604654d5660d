#include "kladr_install.h"

#include "core/login/login.h"
#include "core/login/settings.h"
#include "core/ui/passw.h"
#include "core/ui/tskfb.h"
#include "personnel/kladr/kladr.h"

#include <QObject>

namespace personnel {

namespace {
// Closes the classifier with the main window, before the database layer goes.
class ClassifierHolder : public QObject {
public:
    explicit ClassifierHolder(QObject* parent) : QObject(parent) {}
    ~ClassifierHolder() override
    {
        if (kladr::programClassifier() == &c) kladr::setProgramClassifier(nullptr);
        c.close();
    }
    kladr::Classifier c;
};
} // namespace

kladr::Classifier* InstallKladr(tskfb& main, db::Session&)
{
    auto* holder = new ClassifierHolder(&main);
    holder->c.setSource([&main]() {
        db::ConnectParams p;
        const passw* login = main.findChild<passw*>();
        // "server:kladrp", set by the login once it connected; empty before
        const QString name = login ? login->addressDatabaseName() : QString();
        const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
        if (colon <= 0) return p;
        p.server = name.left(colon);
        p.database = name.mid(colon + 1);
        p.password = login::ReadInstallSettings(login::workDir()).serverPassword;
        return p;
    });
    kladr::setProgramClassifier(&holder->c);
    return &holder->c;
}

} // namespace personnel
