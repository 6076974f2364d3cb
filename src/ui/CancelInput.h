// The cancel input shared by the question dialogs, the tutorial, the licence viewer and the
// name entry.
#pragma once

namespace halvenne {

// True in the update in which the pad button bound to Cansel (on the chosen pad's bindings),
// or else the key bound to Cansel, or else the key bound to Cansel2 went down (hold count
// exactly 1, so holding it does not repeat). False while the input objects or the key
// assignments are missing.
bool IsCancelInputPressed();

}  // namespace halvenne
