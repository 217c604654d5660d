#pragma once
// The address classifier in the program: its connection reaches the server
// the user logged in to, by the alias the login window names ("kladrp").

class tskfb;
namespace db { class Session; }

namespace personnel {
namespace kladr { class Classifier; }
// Makes the program's classifier connection (owned by the main window).
kladr::Classifier* InstallKladr(tskfb& main, db::Session& s);
} // namespace personnel
