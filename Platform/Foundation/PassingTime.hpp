#pragma once

namespace foundation {

// While one is alive, the deadlines this thread schedules are time passing rather than work waiting
// for its moment: a playing video's end comes round as the video plays, as a repeating timer's tick
// does. Only a wait for the work under way (the console's idle) reads the difference.
class PassingTime {
public:
    PassingTime();
    ~PassingTime();
    PassingTime(const PassingTime&) = delete;
    PassingTime& operator=(const PassingTime&) = delete;
    // On the calling thread.
    static bool isActive();
};

}  // namespace foundation
