#include "shell/open_queue.h"

#include <utility>

OpenQueue::OpenQueue(PostTurn post) : Post(std::move(post)) {}

void OpenQueue::AddFiles(std::vector<std::string> paths) {
  for (std::string& path : paths)
    Files.push_back(std::move(path));
  PostNextFile();
}

void OpenQueue::AddText(std::string text) {
  Texts.push_back(std::move(text));
  Post(Turn::Text);
}

void OpenQueue::Start() {
  PostNextFile();
}

// Files that arrive while one is being asked about wait for their turn.
void OpenQueue::PostNextFile() {
  if (FileTurnPosted || Files.empty()) return;
  FileTurnPosted = Post(Turn::File);
}

// The file leaves the queue before it is asked about: the dialogs that ask run their own event
// loops, in which more files may come.
void OpenQueue::TakeFile(const std::function<void(std::string)>& ask) {
  if (!Files.empty()) {
    std::string path = std::move(Files.front());
    Files.pop_front();
    ask(std::move(path));
  }
  FileTurnPosted = false;
  PostNextFile();
}

void OpenQueue::TakeText(const std::function<void(std::string)>& ask) {
  if (Texts.empty()) return;
  std::string text = std::move(Texts.front());
  Texts.pop_front();
  ask(std::move(text));
}
