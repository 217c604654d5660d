#pragma once
// "Инструкция" of the login window and of the main window: the user manual
// opened with the desktop's program for PDF files.

namespace ui {
// Says so when the manual is missing or no program opens it, instead of
// leaving the press without an answer.
void OpenManual();
} // namespace ui
