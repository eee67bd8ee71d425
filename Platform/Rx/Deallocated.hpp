#pragma once

#include "Platform/Rx/Observable.hpp"

namespace foundation {
class Object;
}

namespace rx {

// One element, then the completion, when `object` is destroyed (on the destroying thread). Holds the
// object neither strongly nor weakly: subscribing never keeps it alive.
Observable<Unit> deallocated(foundation::Object& object);

}  // namespace rx
