#pragma once
// Creates the service window and the attachments window once and connects
// "Сервис" → "Сервис" of the main menu to the service window.

#include <functional>

class tskfb;
class service;
class FileSaveLoad;
namespace db { class Session; }

namespace tools {

struct Windows {
    service* svc = nullptr;
    FileSaveLoad* files = nullptr;
    // Run after the service window closes (the goods cards' query, wired by the program).
    std::function<void()>* afterService = nullptr;
};

Windows Install(tskfb& main, db::Session& s);

} // namespace tools
