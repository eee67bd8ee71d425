#pragma once

// The reactive streams: observables, subjects, relays, traits, schedulers and lifetimes.
#include "Platform/Rx/BehaviorSubject.hpp"
#include "Platform/Rx/Deallocated.hpp"
#include "Platform/Rx/Driver.hpp"
#include "Platform/Rx/FirstValue.hpp"
#include "Platform/Rx/Observable.hpp"
#include "Platform/Rx/PublishSubject.hpp"
#include "Platform/Rx/Relays.hpp"
#include "Platform/Rx/ReplaySubject.hpp"
#include "Platform/Rx/Single.hpp"
