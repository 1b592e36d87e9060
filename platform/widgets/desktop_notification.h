// Desktop notifications: a short message that the desktop shows apart from the program's windows,
// sent to the freedesktop notification service on the session bus. Sending never waits for the
// service. Without a session bus or without a service on it nothing is shown and nothing is
// reported: a notification is a courtesy, never needed. Runs on the window thread.
#pragma once

// Sends one notification: `summary` is its first line, `body` (may be empty) the text below it.
// Both are plain text: the body's "&", "<" and ">" are escaped for a service that reads markup.
// True when the message went to the bus, which says nothing of whether a service shows it.
bool SendDesktopNotification(const char* summary, const char* body);
