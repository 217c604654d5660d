#pragma once
// The ground of the personnel and payroll tests: a fresh working folder, the
// scripted platform, a session on the database (the local server when one
// answers, the embedded engine otherwise) and a user at level 1.

#include "dbfixture.h"
#include "scripted_platform.h"

#include "core/db/session.h"

#include <QString>

namespace testing {

struct StaffFixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};

    StaffFixture();
    // Opens the session; false when the database cannot be reached.
    bool open();
    // Puts the workbook template `name` into the working folder's FORM_EXCEL.
    void copyForm(const QString& name);

    // Directory rows as the windows write them, with their search twins.
    double org(const QString& name);
    double tt(double idorg, const QString& name);
    double pod(double idtt, const QString& name);
};

} // namespace testing
