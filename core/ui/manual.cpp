/*
 * Opens the file that login::ManualFile() names and, when that fails, puts its full path into the
 * warning so that the user can see where it was expected.
 */
#include "manual.h"

#include "../login/login.h"
#include "../platform/platform.h"

#include <QDir>
#include <QFileInfo>

namespace ui {

void OpenManual()
{
    platform::Platform& ui = platform::current();
    const QString file = login::ManualFile();
    // isFile() is also false for a folder of that name.
    if (!QFileInfo(file).isFile()) {
        ui.warning(QStringLiteral("Файл инструкции не найден\r") + QDir::toNativeSeparators(file));
        return;
    }
    if (!ui.openWithAssociated(file))
        ui.warning(QStringLiteral("Не удалось открыть инструкцию\r") + QDir::toNativeSeparators(file)
                   + QStringLiteral("\rУстановите программу для просмотра файлов PDF"));
}

} // namespace ui
