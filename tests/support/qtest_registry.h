// Lets several Qt Test classes share one executable. Each test file ends with
// KESTRAVO_QTEST(ClassName) on a line of its own (and #include "name.moc" when it
// declares the class in the .cpp); the build makes one CTest entry per class.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace kestravo::test {

using Factory = std::function<std::unique_ptr<QObject>()>;

// Records a test class under its name; called by the macro before main runs.
bool RegisterTestClass(const char* name, Factory factory);

} // namespace kestravo::test

#define KESTRAVO_QTEST(Class)                                                                      \
  static const bool kRegistered##Class = ::kestravo::test::RegisterTestClass(                      \
      #Class, [] { return std::unique_ptr<QObject>(new Class); });
