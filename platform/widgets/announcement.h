// Tells screen readers of something that happened in a window, such as a job that has ended, as
// an alert: a message that they speak at once, wherever the user is in the window. Nothing shows
// and the keyboard stays where it is. Window thread.
#pragma once

class TWindow;

// Does nothing while `window` has no window.
void AnnounceToScreenReaders(const TWindow& window, const char* message);
