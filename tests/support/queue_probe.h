// Looks into a POSIX message queue by its name, whoever owns it (the tests run as root), and
// opens one to other users, as a careless or hostile one would leave it.
#pragma once

#include <fcntl.h>
#include <mqueue.h>
#include <string>
#include <sys/stat.h>

namespace kestravo::test {

// The attributes of the named queue; false when it cannot be opened.
inline bool QueueAttributes(const std::string& name, mq_attr& attributes) {
  const mqd_t queue = mq_open(name.c_str(), O_RDONLY);
  if (queue == static_cast<mqd_t>(-1)) return false;
  const bool read = mq_getattr(queue, &attributes) == 0;
  mq_close(queue);
  return read;
}

// How many messages wait in the named queue; -1 when it cannot be opened.
inline long WaitingIn(const std::string& name) {
  mq_attr attributes{};
  return QueueAttributes(name, attributes) ? attributes.mq_curmsgs : -1;
}

// How many messages may wait in the named queue; -1 when it cannot be opened.
inline long RoomIn(const std::string& name) {
  mq_attr attributes{};
  return QueueAttributes(name, attributes) ? attributes.mq_maxmsg : -1;
}

// Gives the named queue the permission bits mode; false with errno when that fails.
inline bool ChangeQueueMode(const std::string& name, mode_t mode) {
  const mqd_t queue = mq_open(name.c_str(), O_RDONLY);
  if (queue == static_cast<mqd_t>(-1)) return false;
  const bool changed = fchmod(queue, mode) == 0;
  mq_close(queue);
  return changed;
}

} // namespace kestravo::test
