#pragma once
// Connects the main window's counterparty and organisation-settings entries
// ("Контрагенты" / "Справочник Контрагенты", "Настройки организации" in the
// menu and on the settings page) to their windows.

#include "core/login/login.h"

class tskfb;
namespace db { class Session; }
namespace warehouse { struct Pages; }

namespace partners {
class vyb_kagent;
class org_edit;

struct Installed {
    vyb_kagent* kagent = nullptr;
    org_edit* org = nullptr;
};
Installed Install(tskfb& main, db::Session& s, const warehouse::Pages& pages);

// The organisation's defaults as they stand: reread after every closing of
// the settings window (the main window's copy holds those of the login).
login::OrgDefaults CurrentOrgDefaults(const tskfb& main);

} // namespace partners
