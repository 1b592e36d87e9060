// What assistive tools (screen readers) find in a window through Qt's accessibility interfaces,
// which also feed AT-SPI on the desktop: every visible accessible object below the window, depth
// first, one line each, "Role|name|value". The value is the text a value-bearing object gives for
// its value (a progress bar's "42%"), else its current value, else empty.
#pragma once

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace kestravo::test {

inline QString AccessibleLine(QAccessibleInterface& object) {
  const char* role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(object.role());
  QString value = object.text(QAccessible::Value);
  if (value.isEmpty()) {
    if (QAccessibleValueInterface* numbers = object.valueInterface())
      value = numbers->currentValue().toString();
  }
  return QString("%1|%2|%3").arg(role ? role : "?", object.text(QAccessible::Name), value);
}

inline void CollectAccessible(QAccessibleInterface& object, QStringList& lines) {
  for (int i = 0; i < object.childCount(); ++i) {
    QAccessibleInterface* child = object.child(i);
    if (!child || child->state().invisible) continue;
    lines << AccessibleLine(*child);
    CollectAccessible(*child, lines);
  }
}

inline QStringList AccessibleTree(QWidget* window) {
  QStringList lines;
  if (QAccessibleInterface* root = window ? QAccessible::queryAccessibleInterface(window) : nullptr)
    CollectAccessible(*root, lines);
  return lines;
}

// The lines of `tree` for objects of one role.
inline QStringList WithRole(const QStringList& tree, const QString& role) {
  return tree.filter(QRegularExpression("^" + role + "\\|"));
}

} // namespace kestravo::test
