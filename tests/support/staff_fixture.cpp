/*
 * Prepares the user, the session and the directory rows that staff tests start from. The
 * constructor resets the shared login state, then open() must succeed before rows can be inserted.
 * Ids chain the rows: org() gives the idorg for tt(), whose result is the idtt for pod().
 */
#include "staff_fixture.h"

#include "core/login/login.h"

#include <QDir>
#include <QFile>

namespace testing {

StaffFixture::StaffFixture()
{
    login::state() = login::LoginState();
    login::state().level = 1;
}

bool StaffFixture::open()
{
    return openTarget(s, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok;
}

void StaffFixture::copyForm(const QString& name)
{
    // QFile::copy neither makes folders nor replaces an existing file.
    QDir(wd.path()).mkpath(QStringLiteral("FORM_EXCEL"));
    QFile::copy(QDir(QStringLiteral(TSK_FORMS_DIR)).filePath(name),
                QDir(wd.path()).filePath(QStringLiteral("FORM_EXCEL/") + name));
}

double StaffFixture::org(const QString& name)
{
    // Taken before the insert, so the id can be returned without reading the row back.
    const double id = s.GenId(QStringLiteral("org"));
    s.exec(QStringLiteral("insert into org (id, name, name2) values (?, ?, ?)"), {id, name, db::UpperTwin(name)});
    return id;
}

double StaffFixture::tt(double idorg, const QString& name)
{
    const double id = s.GenId(QStringLiteral("tt"));
    s.exec(QStringLiteral("insert into tt (id, idorg, name, name2) values (?, ?, ?, ?)"),
           {id, idorg, name, db::UpperTwin(name)});
    return id;
}

double StaffFixture::pod(double idtt, const QString& name)
{
    const double id = s.GenId(QStringLiteral("pod"));
    s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, ?, ?, ?)"),
           {id, idtt, name, db::UpperTwin(name)});
    return id;
}

} // namespace testing
