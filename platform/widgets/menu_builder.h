// Turns a menu template into the items of a Qt menu bar. Each command item reports its id
// through `onCommand` when chosen; submenus and separators report nothing. Every action carries
// its item's id as its data.
#pragma once

#include "platform/widgets/menu_template.h"

#include <functional>

class QMenuBar;

void BuildMenuBar(const MenuTemplate& menu, QMenuBar& bar,
                  const std::function<void(int id)>& onCommand);
