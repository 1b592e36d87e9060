// Runs the Qt Test classes of one executable: all of them, or the one named by --class NAME.
// The remaining arguments go to QTest::qExec unchanged.
#include "support/qtest_registry.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kestravo::test {

static std::map<std::string, Factory>& Registry() {
  static std::map<std::string, Factory> registry;
  return registry;
}

bool RegisterTestClass(const char* name, Factory factory) {
  Registry().emplace(name, std::move(factory));
  return true;
}

} // namespace kestravo::test

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::string only;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--class") == 0 && i + 1 < argc) {
      only = argv[++i];
      continue;
    }
    args.push_back(argv[i]);
  }
  auto& registry = kestravo::test::Registry();
  if (!only.empty() && registry.find(only) == registry.end()) {
    std::fprintf(stderr, "no test class named %s\n", only.c_str());
    return 2;
  }
  int failures = 0;
  for (auto& [name, factory] : registry) {
    if (!only.empty() && name != only)
      continue;
    auto object = factory();
    failures += QTest::qExec(object.get(), static_cast<int>(args.size()), args.data());
  }
  return failures == 0 ? 0 : 1;
}
