// The tests of the program's windows build them from the program's templates, which the
// program hands to the layer at start-up; here they are handed over before any test runs.
#include "resources/templates.h"

namespace {

[[maybe_unused]] const bool kHandedOver = (SetTemplates(ProgramTemplates()), true);

} // namespace
