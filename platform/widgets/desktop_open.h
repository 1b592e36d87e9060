// Handing a file to the desktop: opening it with the program the desktop chooses for its type
// (xdg-open, through Qt), and showing it selected in the file manager, which the freedesktop
// file manager service on the session bus does (org.freedesktop.FileManager1.ShowItems). Where no
// such service answers, or there is no session bus, the file's folder is opened instead. Nothing
// waits for the desktop. Runs on the window thread.
#pragma once

#include <string>

// False when the desktop has no way to open files.
bool OpenWithDesktop(const std::string& path);

// Asks the file manager to show `path` in its folder; the folder is opened when none answers.
void ShowInFileManager(const std::string& path);
