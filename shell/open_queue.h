// The files and texts given to the main window that wait for their dialogs: files named on the
// command line, dropped on the window or pasted, and text dropped on it. Each is taken at a turn
// of its own, from a message posted to the window, so that no dialog runs inside the drop that
// brought it; the files one after another, so that no two save dialogs show at once. Knows
// nothing of dialogs: the window asks about what it is handed.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class OpenQueue {
public:
  enum class Turn { File, Text };
  // Posts the message that gives the next file or text its turn: false when it could not be
  // posted, as before the window is made.
  using PostTurn = std::function<bool(Turn)>;

  explicit OpenQueue(PostTurn post);

  // The files wait for the one being asked about, and for the window to be made.
  void AddFiles(std::vector<std::string> paths);
  // The text's turn is posted at once: a drop comes to a window that is made.
  void AddText(std::string text);
  // Posts the first file's turn once the window can take messages.
  void Start();

  // At a file's turn: hands the next file to `ask` and, once it returns, posts the turn of the
  // file after it. Nothing is handed when none waits.
  void TakeFile(const std::function<void(std::string)>& ask);
  // At a text's turn: hands the text that has waited longest to `ask`.
  void TakeText(const std::function<void(std::string)>& ask);

  std::size_t WaitingFiles() const { return Files.size(); }
  // Forgets the files that wait (the user skipped them all).
  void DropWaitingFiles() { Files.clear(); }
  std::size_t WaitingTexts() const { return Texts.size(); }

private:
  void PostNextFile();

  PostTurn Post;
  std::deque<std::string> Files;
  std::deque<std::string> Texts;
  bool FileTurnPosted = false; // a file is being asked about, or its turn is posted
};
