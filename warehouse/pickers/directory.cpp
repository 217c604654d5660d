/*
 * Keeps one process-wide chooser, empty until some code assigns it.
 */
#include "directory.h"

namespace pickers {

DirectoryChooser& smallDirectory()
{
    static DirectoryChooser chooser;
    return chooser;
}

} // namespace pickers
