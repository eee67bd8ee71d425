#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "Platform/Rx/Rx.hpp"

namespace vevizor {

// One run at a time of an action that writes (a save, a merge, a restore, an import...), the way a
// phone shows a button disabled while its work runs: a run asked for while another is in flight is
// dropped (an empty stream, its work never started), so a second tap never writes twice. A run is in
// flight from its start until it ends, fails or is disposed. Copies are the same guard, so the
// buttons of one screen may share theirs. Use it under `flatMap`: `flatMapLatest` would end the run
// in flight when a dropped tap arrives.
class SingleFlight {
    struct State {
        std::mutex mutex;
        bool running = false;
        uint64_t latest = 0;
        std::optional<uint64_t> begin() {
            std::lock_guard lock(mutex);
            if (running) return std::nullopt;
            running = true;
            return ++latest;
        }
        // An earlier run's late end never ends the one in flight.
        void end(uint64_t run) {
            std::lock_guard lock(mutex);
            if (run == latest) running = false;
        }
    };
    struct Ending {
        Ending(std::shared_ptr<State> state, uint64_t run) : state(std::move(state)), run(run) {}
        ~Ending() { end(); }
        void end() const { state->end(run); }
        std::shared_ptr<State> state;
        uint64_t run;
    };

public:
    // A run in flight: it ends on `end()` or when its last copy goes.
    class Run {
    public:
        void end() const { ending_->end(); }

    private:
        friend class SingleFlight;
        explicit Run(std::shared_ptr<Ending> ending) : ending_(std::move(ending)) {}
        std::shared_ptr<Ending> ending_;
    };

    SingleFlight() : state_(std::make_shared<State>()) {}

    // Starts a run, unless one is in flight (for work that is no stream: keep the run until it ends).
    std::optional<Run> begin() const {
        const auto id = state_->begin();
        if (!id) return std::nullopt;
        return Run(std::make_shared<Ending>(state_, *id));
    }

    // Runs the stream `start` makes, unless a run is in flight; `start` is called only for a run that
    // starts.
    template <class F>
    auto run(F start) const -> decltype(start()) {
        using Stream = decltype(start());
        return Stream::deferred([flight = *this, start = std::move(start)]() -> Stream {
            auto run = flight.begin();
            if (!run) return Stream::empty();
            auto end = [run = *run] { run.end(); };
            try {
                return start().doOn({.onError = [end](std::exception_ptr) { end(); }, .onCompleted = end, .onDispose = end});
            } catch (...) {
                end();
                throw;
            }
        });
    }

    // A `flatMap` selector that runs `selector`'s stream under this guard.
    template <class F>
    auto guard(F selector) const {
        return [flight = *this, selector = std::move(selector)](const auto& value) {
            return flight.run([selector, value] { return selector(value); });
        };
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace vevizor
