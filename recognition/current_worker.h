// The pad's one current worker: a recognition, or the suggestion request
// after a commit. Both write 按钮1 ... 按钮10 and share one generation count,
// so that only the work started last is ever shown. Main thread only.
#pragma once
#include <cstdint>

// Makes the result of every worker started so far void (a worker still
// waiting learns it and stops waiting), gives back the held handle and
// returns the generation of the work that starts now.
std::uint64_t SupersedeWorkers();
