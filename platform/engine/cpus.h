// How many CPUs this process may run on: taskset, cgroups or a container may
// allow fewer than the machine has (std::thread::hardware_concurrency()
// counts the machine's). Sizes worker pools.
#pragma once

namespace engine {

// At least 1.
int allowedCpus();

}  // namespace engine
